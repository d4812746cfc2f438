#include "engine/render/gl/GlMeshCache.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/DrawBatches.h"

namespace carrot {
namespace {
// The interleaved layout behind attributes 0, 1 and 2.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
};
}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [mesh, e] : entries_) release(e);
}

// Zeroes the names afterwards, so an entry can be released again or refilled by upload.
void GlMeshCache::release(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vertices) glDeleteBuffers(1, &e.vertices);
    if (e.indices) glDeleteBuffers(1, &e.indices);
    e.vao = e.vertices = e.indices = 0;
}

const GlMeshCache::Entry* GlMeshCache::get(const Mesh* mesh, const MeshRenderer* renderer, GLuint instanceBuffer) {
    if (!mesh) return nullptr;
    auto it = entries_.find(mesh);
    // A mesh still held cannot share its address with another; sizes guard against one refilled in place.
    if (it != entries_.end() && !it->second.mesh.expired() && it->second.vertexCount == mesh->vertexCount() &&
        it->second.indexCount == static_cast<GLsizei>(mesh->indices.size()))
        return &it->second;
    if (!renderer) return nullptr;
    MeshFilter* filter = renderer->object().getComponent<MeshFilter>();
    // The draw list gives a plain pointer, from which no weak handle can be made; the filter has
    // the shared one.
    std::shared_ptr<const Mesh> held = filter ? filter->sharedMesh() : nullptr;
    // The filter is empty or holds another mesh by now, so nothing would vouch for this pointer's
    // life.
    if (held.get() != mesh) return nullptr;
    Entry& e = entries_[mesh];
    release(e);
    e.mesh = held;
    upload(e, *mesh, instanceBuffer);
    return &e;
}

void GlMeshCache::upload(Entry& e, const Mesh& m, GLuint instanceBuffer) {
    std::vector<Vertex> v(m.vertexCount());
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = {m.positions[i], i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0),
                i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f)};
    Bounds b = m.bounds();
    glm::vec2 half(b.size().x * 0.5f, b.size().z * 0.5f);
    e.halfExtent = glm::max(half, glm::vec2(1e-4f));
    e.middle = glm::vec2(b.center().x, b.center().z);
    e.sphere = {b.center(), glm::length(b.size()) * 0.5f};
    e.vertexCount = m.vertexCount();
    e.indexCount = static_cast<GLsizei>(m.indices.size());

    glGenVertexArrays(1, &e.vao);
    glBindVertexArray(e.vao);
    glGenBuffers(1, &e.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, e.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &e.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    // The instance attributes: a matrix in four columns, then the tint. Their offsets are set per batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint k = 3; k <= 7; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribPointer(k, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(static_cast<uintptr_t>((k - 3) * sizeof(glm::vec4))));
        glVertexAttribDivisor(k, 1);
    }
    glBindVertexArray(0);
}

void GlMeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            release(it->second);
            // erase returns the next entry, so the loop must not advance again.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace carrot
