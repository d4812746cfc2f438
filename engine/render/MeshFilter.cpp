#include "engine/render/MeshFilter.h"

#include <memory>

namespace carrot {

const Mesh* MeshFilter::mesh() {
    if (code_) return code_.get();
    if (!built_ || builtKind_ != primitive || builtSize_ != size || builtColor_ != color || builtCenter_ != center) {
        built_ = primitives::shared(primitive, size, color);
        if (built_ && center != glm::vec3(0.0f)) {
            // A primitive off the object's origin is this filter's own copy; centred ones stay shared.
            auto moved = std::make_shared<Mesh>(*built_);
            for (glm::vec3& p : moved->positions) p += center;
            built_ = std::move(moved);
        }
        builtKind_ = primitive;
        builtSize_ = size;
        builtColor_ = color;
        builtCenter_ = center;
    }
    return built_.get();
}

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() {
    // Called to bring built_ up to date before it is shared.
    mesh();
    return code_ ? code_ : built_;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) { code_ = std::move(mesh); }

}  // namespace carrot
