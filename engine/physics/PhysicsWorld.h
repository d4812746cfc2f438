#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace carrot {

class Collider;
class RigidBody;
namespace physics_detail {
class Engine;
}

// The physics simulation of a world (Bullet inside), created on first use by the components.
//
// Each physicsStep(dt) is exactly one simulation tick of dt. Before it, colliders and bodies are brought
// up to date with their objects (teleports, centre/size/trigger/layer changes, static and kinematic poses);
// after it, dynamic bodies write their poses back and the contact and trigger events of that tick are
// delivered, to the components of both objects (and of the body's object when a collider sits on a child).
//
// Which pairs report: two colliders of which at least one belongs to a rigid body (dynamic or kinematic),
// on layers that collide. Two colliders without a body never report, also when both are triggers moved by
// code. A pair whose party is destroyed or deactivated while touching is dropped without an end or exit.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int kLayers = 32;

    // An enabled collider and the number it got when it was enabled (never given twice).
    struct ColliderEntry {
        Collider* collider = nullptr;
        uint64_t serial = 0;
    };

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g) { gravity_ = g; }

    // The layer collision matrix, symmetric; every pair of layers collides by default.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    void physicsStep(float dt) override;

    // Bookkeeping by the components (onEnable / onDisable).
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);

    size_t touchingPairCount() const;  // pairs touching after the last step
    // Every enabled collider, by serial: what a look at the scene's solids and triggers needs to walk.
    const std::vector<ColliderEntry>& colliders() const;
    uint64_t steps() const { return steps_; }  // physics steps taken
    // The world-axis box the broadphase holds for a collider (its body's, for a body's solid): pairs are
    // looked for only where these meet. False for a collider not placed yet (before its first step).
    bool broadphaseBounds(const Collider& c, glm::vec3& lo, glm::vec3& hi) const;

private:
    friend class physics_detail::Engine;
    std::unique_ptr<physics_detail::Engine> engine_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kLayers> layerMasks_;
    uint64_t steps_ = 0;
};

}  // namespace carrot
