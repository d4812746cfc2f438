#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneLookup.h"
#include "harness/MovePlanner.h"
#include "harness/RoadSight.h"
#include "harness/Shopper.h"
#include "game/screens/FirstRunHints.h"

namespace carrot {
class App;
class Button;
class PhysicsWorld;
class World;
}  // namespace carrot

namespace game {

// A player that never tires dies rarely; a soak run wants deaths, revives and game overs to see.
struct AutoplayerSettings {
    float lapseAfter = 0.0f;  // seconds of live running after which it stops steering until a death; 0 never
};

// The built-in player. It has what a person has: it looks at the screen and the road, and it acts only
// through the pointer, by tapping the screen's buttons where they are drawn and by swiping. It presses
// start, steers the runner round hurdles and cars toward carrots and pick-ups, takes every revive offered
// and starts again after game over.
//
// Call frame() at the start of every frame, before the frame reads its input (App::autoplay).
class Autoplayer {
public:
    static constexpr float kSettle = 0.5f;         // a button is pressed once it has been up this long
    static constexpr float kRetapAfter = 3.0f;     // the same button again, when the first tap did nothing
    static constexpr int kReviveTries = 2;         // then the revive offer is declined
    static constexpr int kMenuEvery = 3;           // every third game over goes back through the menu
    // Frames it waits after a gesture before it looks again: by then the runner shows what it did
    // (a frame may hold no physics step), so the same swipe is not made twice.
    static constexpr int kWatchFrames = 2;
    // It looks and plans once a physics step (the road moves only in steps); after a plan that needs no
    // swipe now, the next step is let pass without one: the road changes little in a step and planning
    // is most of the player's cost.
    static constexpr int kRestAfterCalm = 1;

    using Settings = AutoplayerSettings;

    explicit Autoplayer(carrot::World& world, Settings settings = {}) : world_(world), settings_(settings) {}

    void frame();

    // Attaches a player to the app's autoplay hook.
    static void attach(carrot::App& app, Settings settings = {});

private:
    // One frame's pointer action of a gesture.
    struct Touch {
        enum class Kind { Down, MoveUp, Up, Wait } kind;
        glm::vec2 at;
    };
    bool runIsLive() const;
    void pressButtons();
    bool answerHint();  // false when no first-run hint waits
    void steer();
    void swipe(SwipeDirection d);
    void tap(const carrot::Button& b);
    carrot::Button* visible(const char* operation) const;

    carrot::World& world_;
    Settings settings_;
    carrot::PhysicsWorld* physics_ = nullptr;
    double liveFor_ = 0.0;  // running time since the run last went live
    std::vector<Touch> gesture_;  // the rest of the gesture under way, one entry a frame
    int rest_ = 0;                // physics steps to let pass before planning again
    uint64_t lookedAt_ = ~uint64_t{0};  // the physics step count at the last look
    carrot::SceneLookup<FirstRunHints> hints_;
    RoadEyes eyes_;
    RoadSight sight_;
    MovePlanner planner_;
    Shopper shopper_;
    // The button it means to press and since when it has been up.
    std::string waitingFor_;
    double upSince_ = 0.0;
    std::string lastTapped_;
    double lastTapTime_ = -1e9;
    int reviveTaps_ = 0;
    int gameOvers_ = 0;
};

}  // namespace game
