#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace carrot {

// The mesh an object shows: a primitive described by data, or a mesh set in code (which then wins).
class MeshFilter : public Component {
public:
    PrimitiveType primitive = PrimitiveType::None;
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};  // where the primitive's middle lies in the object's own space
    glm::vec4 color{1.0f};

    // The mesh to draw; nullptr when there is none. Data changes are picked up on the next call.
    std::shared_ptr<const Mesh> sharedMesh();
    // The same, held by this filter until the next call or its data changes (no share taken).
    const Mesh* mesh();
    // A mesh made in code (a combined mesh, say); nullptr goes back to the primitive of the data.
    void setMesh(std::shared_ptr<Mesh> mesh);
    bool hasCodeMesh() const { return code_ != nullptr; }

private:
    std::shared_ptr<const Mesh> code_;
    std::shared_ptr<const Mesh> built_;
    PrimitiveType builtKind_ = PrimitiveType::None;
    glm::vec3 builtSize_{0.0f};
    glm::vec3 builtCenter_{0.0f};
    glm::vec4 builtColor_{0.0f};
};

}  // namespace carrot
