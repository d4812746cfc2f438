#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderRecord;
class Engine;
}

// A collision volume on an object: solid, or a trigger that only reports overlaps. It belongs to the
// nearest rigid body on its object or an ancestor; without one it is static. It sits on its object's
// layer (a body's solid colliders share the body object's layer). center, size and isTrigger may change
// at run time; the change takes effect at the next physics step.
class Collider : public Component {
public:
    glm::vec3 center{0.0f};  // in the object's local space
    glm::vec3 size{1.0f};    // full extents in the object's local space (scaled by the object)
    bool isTrigger = false;

    // The world-axis box around the collider as its object stands now.
    void worldBounds(glm::vec3& lo, glm::vec3& hi) const;

    // The body this collider moved with at the last physics step, or none (static or not yet stepped).
    RigidBody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;  // concrete shapes derive from it

private:
    friend class physics_detail::Engine;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
};

}  // namespace carrot
