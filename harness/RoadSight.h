#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "game/run/Lanes.h"

namespace carrot {
class Animation;
class Collider;
class Object;
class PhysicsWorld;
class RigidBody;
class World;
}  // namespace carrot

namespace game {

// A box on the road as the player sees it: where it is now and, for a car, how it may move.
struct SeenBox {
    glm::vec3 min{0.0f}, max{0.0f};
    // A car drives along `dir` at a speed somewhere in [speedMin, speedMax] (units a second); one that
    // stands still starts once the runner's z passes `startAtRunnerZ`.
    glm::vec3 dir{0.0f};
    float speedMin = 0.0f, speedMax = 0.0f;
    bool moving = false;
    float startAtRunnerZ = 0.0f;
    bool car = false;
};

struct SeenRunner {
    glm::vec3 position{0.0f};
    NoOfLane lanes = NoOfLane::threeLane;
    float targetx = 0.0f;
    float speed = 0.2f;      // forward distance per physics step
    float verticalSpeed = 0.0f;
    float mass = 1.0f;  // its rigid body's: a jump's push of one step gives it kJumpForce * step / mass
    bool onGround = false;
    bool glider = false;
    bool canRollClip = true;  // a down swipe plays a roll clip (it does not while gliding alone)
    float lowFrom = 0.0f, lowUntil = 0.0f;  // seconds from now in which the rolled-up collider holds
};

// What the road ahead looks like this frame: the runner, and the hurdles, carrots and pick-ups near it.
struct RoadSight {
    bool runner = false;  // false: no runner to steer
    SeenRunner me;
    std::vector<SeenBox> hurdles;
    std::vector<SeenBox> carrots;
    std::vector<SeenBox> pickups;
};

class BunnyScript;

// Looks at the game scene's colliders. It remembers the cars it saw, so that it can tell one that drives
// from one that stands and measure how fast it goes, as a person watching the road would; and what each
// collider is, told once by its object's name when it first appears.
class RoadEyes {
public:
    static constexpr float kAhead = 45.0f;  // how far up the road it looks
    static constexpr float kBehind = 2.0f;

    void look(carrot::World& world, RoadSight& out);
    void forget() { cars_.clear(); }  // after a pause or a death the cars' past says nothing

private:
    // A collider as told when it first appeared, by the physics world's serial.
    struct Known {
        uint64_t serial = 0;
        const carrot::Collider* collider = nullptr;
        bool hurdle = false, carrot = false, pickup = false;  // by its object's name
        bool car = false;
    };
    void knowColliders(const carrot::PhysicsWorld& physics);
    bool findRunner(carrot::World& world);
    struct CarTrack {
        carrot::Ref<carrot::Object> car;
        const carrot::Object* key = nullptr;
        glm::vec3 stillAt{0.0f};  // where it stood in the last frame it had not moved
        double stillTime = 0.0;
        bool moving = false;
        bool seen = false;
    };
    CarTrack& track(carrot::Object& o, double now);
    std::vector<CarTrack> cars_;
    std::vector<Known> known_, knownBefore_;  // the second keeps its room for the next look
    carrot::PhysicsWorld* physics_ = nullptr;
    carrot::Ref<BunnyScript> bunny_;
    carrot::Ref<carrot::RigidBody> body_;
    carrot::Ref<carrot::Animation> anim_;
};

}  // namespace game
