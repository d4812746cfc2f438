#include "engine/render/MeshFilter.h"

namespace carrot {

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() {
    if (code_) return code_;
    if (!built_ || builtKind_ != primitive || builtSize_ != size || builtColor_ != color) {
        built_ = primitives::shared(primitive, size, color);
        builtKind_ = primitive;
        builtSize_ = size;
        builtColor_ = color;
    }
    return built_;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) { code_ = std::move(mesh); }

}  // namespace carrot
