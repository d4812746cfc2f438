#include "engine/render/DrawOrder.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace carrot {

bool isTranslucent(const DrawItem& item) {
    Shading s = item.renderer ? item.renderer->shading : Shading::Lit;
    // Alpha 0.9995 still passes as solid.
    return s == Shading::Blob || item.tint.a < 0.999f;
}

DrawKey drawKey(const DrawItem& item) {
    Shading s = item.renderer ? item.renderer->shading : Shading::Lit;
    return DrawKey{isTranslucent(item) ? 1 : 0, static_cast<int>(s), item.mesh ? item.mesh->id.value() : 0};
}

}  // namespace carrot
