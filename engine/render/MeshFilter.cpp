/*
 * Picks the mesh set in code, or else a primitive fetched again only when its kind, size or colour
 * differs from the last fetch.
 */
#include "engine/render/MeshFilter.h"

namespace carrot {

const Mesh* MeshFilter::mesh() {
    if (code_) return code_.get();
    if (!built_ || builtKind_ != primitive || builtSize_ != size || builtColor_ != color) {
        built_ = primitives::shared(primitive, size, color);
        builtKind_ = primitive;
        builtSize_ = size;
        builtColor_ = color;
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
