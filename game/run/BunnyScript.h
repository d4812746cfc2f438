#pragma once
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "game/run/Lanes.h"
#include "game/run/SwipeControls.h"
#include "game/run/SwipeControls2.h"

namespace game {

// The runner: runs forward by itself every physics step, steers into the lane of the last sideways
// swipe, jumps and rolls, turns at direction changers, glides, and reacts to what it touches.
class BunnyScript : public carrot::Component {
public:
    using NoOfLane = game::NoOfLane;

    carrot::Ref<SwipeControls> swpc;
    carrot::Ref<SwipeControls2> swpc2;
    carrot::Ref<carrot::Object> lookAt;
    carrot::Ref<carrot::Object> shadow;
    carrot::Ref<carrot::Animation> anim;
    carrot::Ref<carrot::RigidBody> rigd;
    float targetx = 0.0f;
    float speed = 0.2f;  // forward distance per physics step
    bool oneTime = true;
    NoOfLane noOfLanes = NoOfLane::twoLane;
    carrot::Prefab deathFx;
    carrot::Prefab shieldFx;
    carrot::Ref<carrot::Object> shiledFxParticle;

    // Published for the rest of the run; one copy per process.
    static bool onGround;
    static bool directionChange;
    static float posZ;
    static float deltaTime;  // running time: grows only in physics steps of a live run
    static int carrotCount;
    static carrot::Ref<carrot::Object> lastObj;
    static carrot::Ref<carrot::Object> particleEffect;

    static constexpr float kJumpForce = 330.0f;
    static constexpr float kGliderAltitude = 5.0f;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const carrot::Collision& c) override;
    void onTriggerEnter(carrot::Collider& c) override;
    void onTriggerExit(carrot::Collider& c) override;

    void ShieldOff();
    // Back on the road where it fell, once a revive was paid for: the hurdle and the death effect go and
    // the run clip plays again; the run itself goes on when the screens clear the failed flag.
    void revive();

    static void resetStatics();

private:
    static bool runIsLive();
    void swipeResponses(bool physicsStep);
    void MoveLeft();
    void MoveRight();
    void play(const char* clip);
    const char* sideClip(bool left) const;
    void hitHurdle(carrot::Object& hurdle);
};

}  // namespace game
