/*
 * Signs the renderer in to the render system on enable, creating that system if needed, and out on
 * disable.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace carrot {

void MeshRenderer::onEnable() { world().ensureSystem<RenderSystem>().add(*this); }

void MeshRenderer::onDisable() {
    if (auto* s = world().system<RenderSystem>()) s->remove(*this);
}

}  // namespace carrot
