#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace carrot {

// A range of the index list drawn as one batch (one material).
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 size() const { return max - min; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
};

// A number each mesh gets when it is made, counting up: a copy is a new mesh with a new number, a move
// carries the number along. Meshes are ordered by it, never by address, so that nothing depends on
// where the heap put them.
class MeshId {
public:
    MeshId() : value_(next()) {}
    MeshId(const MeshId&) : value_(next()) {}
    MeshId(MeshId&& from) noexcept : value_(from.value_) { from.value_ = next(); }
    MeshId& operator=(const MeshId&) { return *this; }  // a mesh given other contents stays itself
    MeshId& operator=(MeshId&&) noexcept { return *this; }
    std::uint64_t value() const { return value_; }

private:
    static std::uint64_t next();
    std::uint64_t value_;
};

// Triangle mesh: one position, normal and colour per vertex; counter-clockwise triangles face outward.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    MeshId id;

    size_t vertexCount() const { return positions.size(); }
    size_t subMeshCount() const { return subMeshes.size(); }
    bool empty() const { return indices.empty(); }
    Bounds bounds() const;  // zero box when empty
    void clear();

    // Appends one vertex; returns its index.
    uint32_t addVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c);
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    // One sub-mesh spanning every index (what primitives and combined meshes carry).
    void setSingleSubMesh();
};

}  // namespace carrot
