#include "engine/render/Mesh.h"

namespace carrot {

std::uint64_t MeshId::next() {
    static std::uint64_t made = 0;  // the meshes made so far in the process
    return ++made;
}

Bounds Mesh::bounds() const {
    Bounds b;
    if (positions.empty()) return b;
    // Starting from a real vertex keeps the origin out: a lone vertex at x = 5 gives 5 to 5, not 0
    // to 5.
    b.min = b.max = positions.front();
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void Mesh::clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
}

uint32_t Mesh::addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(c);
    return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// The count is fixed here, so triangles added later need another call.
void Mesh::setSingleSubMesh() { subMeshes.assign(1, SubMesh{0, static_cast<uint32_t>(indices.size())}); }

}  // namespace carrot
