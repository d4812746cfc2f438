/*
 * Switches between the object's own renderer and its first child each frame, following the shared
 * magnet flag.
 */
#include "game/presentation/ShadowScript.h"

#include "engine/core/Transform.h"
#include "game/shared/PowerUpFlags.h"

namespace game {

void ShadowScript::start() { meshRendrer = carrot::Ref<carrot::MeshRenderer>(getComponent<carrot::MeshRenderer>()); }

void ShadowScript::update() {
    // Read once, so both switches agree within a frame.
    const bool magnet = PowerUpFlags::magnet;
    if (carrot::MeshRenderer* r = meshRendrer.get()) r->setEnabled(!magnet);
    const auto& children = transform().children();
    if (!children.empty()) children.front()->object().setActive(magnet);
}

}  // namespace game
