#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace carrot {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
class Engine;
}

// Makes its object move under physics. Its colliders are the Collider components on its object and on its
// children (one compound). A dynamic body writes its pose to the object after every physics step; a pose set
// by code is taken over at the next step (a teleport that keeps the velocity). A kinematic body follows its
// transform and pushes dynamic bodies but is not pushed. mass, useGravity, isKinematic and freezeRotation may
// change at run time.
class RigidBody : public Component {
public:
    float mass = 1.0f;  // kg; values below kMinMass are raised to it
    bool useGravity = true;
    bool isKinematic = false;
    // A runner must not tip over on its own contacts: rotation is left to code by default.
    bool freezeRotation = true;

    static constexpr float kMinMass = 1e-4f;

    glm::vec3 velocity() const { return velocity_; }
    void setVelocity(const glm::vec3& v);
    // A continuous force, applied during the next physics step only: velocity change f * step / mass.
    void addForce(const glm::vec3& f) { force_ += f; }
    glm::vec3 pendingForce() const { return force_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class physics_detail::Engine;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
    glm::vec3 velocity_{0.0f};
    glm::vec3 force_{0.0f};
    bool velocitySet_ = false;
};

}  // namespace carrot
