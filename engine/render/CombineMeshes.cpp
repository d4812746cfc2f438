#include "engine/render/CombineMeshes.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace carrot {

Mesh combineMeshes(const std::vector<CombineInstance>& parts) {
    Mesh out;
    size_t vertices = 0, indices = 0;
    for (const auto& p : parts)
        if (p.mesh) {
            vertices += p.mesh->vertexCount();
            indices += p.mesh->indices.size();
        }
    out.positions.reserve(vertices);
    out.normals.reserve(vertices);
    out.colors.reserve(vertices);
    out.indices.reserve(indices);

    for (const auto& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        // Taken before this part's vertices go in: after a first part of 24 vertices, index 2 of
        // the second becomes 26.
        const uint32_t base = static_cast<uint32_t>(out.vertexCount());
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(p.transform));
        const bool mirrored = glm::determinant(glm::mat3(p.transform)) < 0.0f;
        for (size_t i = 0; i < m.vertexCount(); ++i) {
            out.positions.push_back(glm::vec3(p.transform * glm::vec4(m.positions[i], 1.0f)));
            glm::vec3 n = i < m.normals.size() ? normalMatrix * m.normals[i] : glm::vec3(0.0f);
            float len = glm::length(n);
            // A missing or vanishing normal stays as it is, since dividing by its length could
            // give NaN.
            out.normals.push_back(len > 1e-12f ? n / len : n);
            // White stands in for a missing colour, so the part's tint comes through unchanged.
            glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f);
            out.colors.push_back(c * p.color);
        }
        // Leftover indices that form no whole triangle are dropped: 7 indices give two triangles.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = base + m.indices[t], b = base + m.indices[t + 1], c = base + m.indices[t + 2];
            if (mirrored)
                out.addTriangle(a, c, b);
            else
                out.addTriangle(a, b, c);
        }
    }
    out.setSingleSubMesh();
    return out;
}

}  // namespace carrot
