#include "engine/physics/RigidBody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace carrot {

void RigidBody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    velocitySet_ = true;
}

void RigidBody::onEnable() {
    physics_ = &world().ensureSystem<PhysicsWorld>();
    physics_->addBody(*this);
    velocitySet_ = true;  // a body enabled again starts from what velocity() says
}

void RigidBody::onDisable() {
    if (physics_) physics_->removeBody(*this);
    physics_ = nullptr;
    // A pooled object that comes back starts at rest, with no force left over.
    velocity_ = glm::vec3(0.0f);
    force_ = glm::vec3(0.0f);
    velocitySet_ = false;
}

}  // namespace carrot
