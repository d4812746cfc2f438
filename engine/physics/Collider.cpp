#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsEngine.h"
#include "engine/physics/PhysicsWorld.h"

namespace carrot {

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
