/*
 * Checks a static merge counter on each update and does nothing below 6, then sets the position
 * and destroys itself.
 */
#include "game/track/moveToScript.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/MeshCombine.h"

namespace game {

void moveToScript::update() {
    if (destroyed() || MeshCombine::count < kMergesNeeded) return;
    transform().setPosition(glm::vec3(0.0f, 0.0f, static_cast<float>(distance)));
    world().destroy(*this);
}

}  // namespace game
