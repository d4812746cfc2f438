/*
 * Computes a collider's world box, and keeps the collider registered with its world's PhysicsWorld
 * from onEnable, which creates that system if there is none yet, to onDisable.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsEngine.h"
#include "engine/physics/PhysicsWorld.h"

namespace carrot {

void Collider::worldBounds(glm::vec3& lo, glm::vec3& hi) const {
    const glm::mat4 m = transform().localToWorld();
    lo = glm::vec3(INFINITY);
    hi = glm::vec3(-INFINITY);
    // Bits 0, 1 and 2 of i pick the side on x, y and z: 5 is (+, -, +). Under rotation any corner
    // may be the outermost.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner = center + 0.5f * size * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

RigidBody* Collider::attachedRigidbody() const {
    return record_ && record_->body ? record_->body->body : nullptr;
}

void Collider::onEnable() {
    physics_ = &world().ensureSystem<PhysicsWorld>();
    physics_->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
    physics_ = nullptr;
}

}  // namespace carrot
