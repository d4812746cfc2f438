#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/run/SwipeDirection.h"

namespace carrot {
class BoxCollider;
}

namespace game {

class BunnyScript;

// The first runs teach the three gestures, each just before the first row that needs it: a row that
// blocks the runner's lane (swipe sideways to a free lane), one low enough to jump (swipe up) and one
// high enough to roll under (swipe down). The run waits for the gesture by its pause flag alone (no
// pause screen, no ad): the hint holds the run and lowers only that hold of its own. It reads the
// swipe detectors without consuming anything, so the answer (and any other swipe of the same press)
// acts on the resumed run as the runner reads it. A pause taken while a hint waits ends the hint's hold
// and leaves the run paused as any pause does; the hint comes back once the run goes on.
// A gesture is taught once its hint is answered, and stays taught: "HintsTaught" holds the taught
// gestures as bits, written at the answer, so a run that ends early (a death, a kill) leaves the rest to
// be hinted in later runs. "HintsShown" 1 means all are done (every gesture taught, or the hints turned
// off in the settings; an older store that has it 1 stays done).
class FirstRunHints : public carrot::Component {
public:
    enum class Gesture { None = 0, Lane = 1, Jump = 2, Roll = 4 };
    static constexpr int kAll = 7;

    // The stored state, for the settings entry: whether hints are still to come; to have all of them
    // again, or none.
    static bool allTaught();
    static void teachAgain();
    static void teachNoMore();

    carrot::Ref<carrot::Object> laneHint, jumpHint, rollHint;
    carrot::Ref<carrot::Object> leftArrow, rightArrow;  // on the lane hint: the ways to a free lane
    float lead = 5.0f;  // how far before the row's front the run waits (world units)

    // Collider heights that tell the gestures apart: a hurdle whose bottom is above the rolled runner is
    // rolled under; one whose top a jump clears is jumped; anything else is passed beside.
    static constexpr float kRollUnder = 0.25f;
    static constexpr float kJumpOver = 0.5f;

    void start() override;
    void update() override;

    // A pause taken while a hint waits: the hint goes and the run stays paused by the pause that took it.
    void yieldToPause();

    // The hint on screen and the swipes that answer it (None: no hint waits).
    Gesture waitingFor() const { return waiting_; }
    bool taught(Gesture g) const { return (given_ & static_cast<int>(g)) != 0; }  // in this run or before
    static const char* nameOf(Gesture g);  // "lane", "jump", "roll"; "" for None
    bool answers(SwipeDirection d) const;

private:
    bool watchRoad(BunnyScript& runner);
    void tellHurdles(const std::vector<carrot::PhysicsWorld::ColliderEntry>& live);
    void show(Gesture g, bool left, bool right);
    void hideCards();
    void resume();

    struct Box {
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    static bool inLane(const Box& b, float x);

    // A collider whose object's name holds "Hurdle", told once when it is first seen among the physics
    // world's enabled colliders; whether it is its object's first box is told again only when the
    // object's components change, and its box only when it has moved or changed shape (most stand still).
    struct HurdleCollider {
        uint64_t serial = 0;
        const carrot::Collider* collider = nullptr;
        uint32_t componentsVersion = 0;
        bool firstBox = false;
        uint64_t boxVersion = 0;  // the world version of its transform that `box` was made for
        glm::vec3 boxCenter{0.0f}, boxSize{0.0f};
        Box box;
    };

    carrot::Ref<BunnyScript> runner_;
    std::vector<Box> near_;  // kept: the road is looked at every frame until the hints are given
    std::vector<HurdleCollider> hurdles_;  // by serial, as the physics world lists its colliders
    uint64_t toldUpTo_ = 0;               // every collider up to this serial has been told
    // The runner's own box (runner_ is one object for the component's life), looked for again only when
    // its object's components change.
    const carrot::BoxCollider* selfBox_ = nullptr;
    uint32_t selfComponents_ = 0;
    bool selfBoxTold_ = false;
    bool teaching_ = false;  // this run shows hints
    int given_ = 0;          // the gestures taught, as the bits of Gesture
    Gesture waiting_ = Gesture::None;
    bool leftOk_ = false, rightOk_ = false;
};

}  // namespace game
