#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace carrot {

class MeshFilter;
class Object;

// One part of a merge: its mesh, where it goes, and a colour its vertex colours are multiplied by
// (the part's renderer tint, which would otherwise be lost in the merge).
struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};
    MeshFilter* source = nullptr;  // the filter it was gathered from, if any
};

// Merges the parts into one mesh with a single sub-mesh: positions by each matrix, normals by the
// inverse transpose of its upper 3x3 (renormalised), indices offset by the vertices before them.
// A mirroring matrix (negative determinant) has its triangles' winding reversed so they still face out.
// Parts without a mesh are skipped.
Mesh combineMeshes(const std::vector<CombineInstance>& parts);

}  // namespace carrot
