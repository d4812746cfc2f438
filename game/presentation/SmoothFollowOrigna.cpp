/*
 * Sets x to 0 and z to a fixed distance behind the target, easing only y.
 */
#include "game/presentation/SmoothFollowOrigna.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void SmoothFollowOrigna::lateUpdate() {
    carrot::Object* t = target.get();
    if (!t) return;
    glm::vec3 targetPos = t->transform().position();
    carrot::Transform& cam = transform();
    // With heightDamping 2 and a 0.02 s frame, 4% of the gap closes.
    float y = carrot::math::lerp(cam.position().y, targetPos.y + height, heightDamping * carrot::Time::deltaTime());
    cam.setPosition(glm::vec3(0.0f, y, targetPos.z - distance));
}

}  // namespace game
