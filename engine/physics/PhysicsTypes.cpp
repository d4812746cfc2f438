#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace carrot {

void registerPhysicsTypes(Registry& r) {
    r.component<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("freezeRotation", &RigidBody::freezeRotation);
    // The fields live on the Collider base; the registry binds them through the concrete type.
    r.component<BoxCollider>("BoxCollider")
        .field("center", static_cast<glm::vec3 BoxCollider::*>(&Collider::center))
        .field("size", static_cast<glm::vec3 BoxCollider::*>(&Collider::size))
        .field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger));
}

}  // namespace carrot
