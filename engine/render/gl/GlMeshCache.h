#pragma once
#include "engine/render/gl/GlApi.h"
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/gl/Culling.h"

namespace carrot {

class MeshRenderer;

// Meshes on the GPU, uploaded once each: shared primitives once for all their users, a combined
// mesh as one buffer. An entry is keyed by the mesh's address and checked against a weak handle, so
// a mesh freed and another made at the same address is never drawn with the old vertices.
class GlMeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0;
        glm::vec2 halfExtent{0.5f};  // of the x-z bounds, for blob shading
        glm::vec2 middle{0.0f};      // of the x-z bounds: where a blob is darkest
        BoundingSphere sphere;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The GPU copy of the mesh that `renderer`'s filter holds (uploaded now if new); the instance
    // attributes of the VAO read from `instanceBuffer`. Null when the renderer has no such mesh.
    const Entry* get(const Mesh* mesh, const MeshRenderer* renderer, GLuint instanceBuffer);
    // Frees the buffers of meshes nobody holds any more.
    void sweep();
    size_t size() const { return entries_.size(); }

private:
    void upload(Entry& e, const Mesh& m, GLuint instanceBuffer);
    static void release(Entry& e);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace carrot
