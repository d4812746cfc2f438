/*
 * Drives the runner through physics steps and frames and checks how it moves, steers, animates,
 * jumps and glides. A test builds a runner, lets one frame start it, releases it with goLive, and
 * then writes a swipe into a detector or sets static flags before advancing. Physics steps carry
 * the movement and its running time, while swipes may be consumed by a step or a frame, whichever
 * comes first. Ground contact, running time and power-up flags are static, so tests that build
 * several runners unload the scene between rounds, and flags meant to hold must be set after the
 * starting frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/RunFixture.h"

namespace {

using game::BunnyScript;
using game::gamemanager;
using game::NoOfLane;
using game::PowerUpsTrigger;
using game::SwipeDirection;

// This fixture hides the helper struct of the same name, hence the gametest:: qualification inside
// it.
class Runner : public gametest::RunFixture {
protected:
    // The added frame runs the start code, which overwrites fields and statics. Values a test
    // wants to keep must be set after this returns.
    gametest::Runner make(gametest::RunnerOptions o = {}) {
        gametest::Runner r = makeRunner(o);
        frameOnly();  // start
        return r;
    }
    // deltaTime is the accumulated running time, not the length of a frame. The result may
    // overshoot the target by up to one step, and the guard ends the loop when the time does not
    // advance, as while paused.
    void runUntil(float runningTime) {
        for (int guard = 0; BunnyScript::deltaTime < runningTime && guard < 100000; ++guard) step();
    }
};

// Calls makeRunner directly because the wrong values have to be in place before the starting
// frame.
TEST_F(Runner, StartResetsTheRunnerState) {
    BunnyScript::onGround = BunnyScript::directionChange = true;
    BunnyScript::deltaTime = 33.0f;
    BunnyScript::carrotCount = 12;
    gametest::Runner r = makeRunner();
    r.bunny->speed = 0.4f;
    r.bunny->targetx = 0.75f;
    r.bunny->oneTime = false;
    frameOnly();
    EXPECT_FALSE(BunnyScript::onGround);
    EXPECT_FALSE(BunnyScript::directionChange);
    EXPECT_EQ(BunnyScript::deltaTime, 0.0f);
    EXPECT_EQ(BunnyScript::carrotCount, 0);
    EXPECT_FLOAT_EQ(r.bunny->speed, 0.2f);
    EXPECT_EQ(r.bunny->targetx, 0.0f);
    EXPECT_TRUE(r.bunny->oneTime);
    EXPECT_EQ(r.bunny->swpc.get(), r.vertical);
    EXPECT_EQ(r.bunny->swpc2.get(), r.horizontal);
    EXPECT_EQ(r.bunny->anim.get(), r.anim);
    EXPECT_FLOAT_EQ(r.anim->clip("Take 001")->speed, 1.5f);
    EXPECT_FLOAT_EQ(r.anim->clip("ShieldRight")->speed, 1.5f);
    EXPECT_FLOAT_EQ(r.anim->clip("Jump_2")->speed, 1.2f);
    EXPECT_FLOAT_EQ(r.anim->clip("GliderStart")->speed, 1.0f);
    EXPECT_FLOAT_EQ(r.anim->clip("Roll_1")->speed, 1.0f) << "left as the data gives it";
}

TEST_F(Runner, StandsStillUntilReleasedAndWhilePausedOrFailed) {
    gametest::Runner r = make();
    struct Gate {
        const char* what;
        bool runBunny, paused, failed;
    };
    // The intro case must come first: each round ends by going live and taking a step, so the
    // later gates stop a runner that was already moving.
    for (const Gate& g : {Gate{"intro", false, false, false}, Gate{"paused", true, true, false},
                          Gate{"failed", true, false, true}}) {
        SCOPED_TRACE(g.what);
        gamemanager::runBunny = g.runBunny;
        gamemanager::gamepaused = g.paused;
        gamemanager::gamefailed = g.failed;
        glm::vec3 before = r.position();
        float time = BunnyScript::deltaTime;
        for (int i = 0; i < 50; ++i) step();
        // Exact equality is meant: a held runner must not be nudged at all, not even by a rounding
        // error.
        EXPECT_EQ(r.position(), before);
        EXPECT_EQ(BunnyScript::deltaTime, time);
        goLive();
        step();
    }
}

// Speed starts at 0.2 and gains 0.005 on the first running step of each window: 0.205 from 0 s,
// 0.21 from 10 s, 0.215 from 20 s. The checks sit on both sides of those borders.
TEST_F(Runner, SpeedGrowsAtTheStartOfEachTenSecondWindowOfRunningTime) {
    gametest::Runner r = make();
    gamemanager::runBunny = false;
    for (int i = 0; i < 150; ++i) step();  // three seconds of intro do not count
    goLive();
    step();
    EXPECT_FLOAT_EQ(r.bunny->speed, 0.205f) << "the first running step grows the speed";
    struct Check {
        float runningTime, speed;
    };
    bool paused = false;
    for (Check c : {Check{5.0f, 0.205f}, Check{9.9f, 0.205f}, Check{10.1f, 0.21f}, Check{15.0f, 0.21f},
                    Check{19.9f, 0.21f}, Check{20.1f, 0.215f}, Check{29.5f, 0.215f}}) {
        runUntil(c.runningTime);
        EXPECT_NEAR(r.bunny->speed, c.speed, 1e-5f) << "at " << c.runningTime << " s of running time";
        if (!paused) {  // a long pause in the first window changes nothing
            paused = true;
            gamemanager::gamepaused = true;
            // 600 steps of 0.02 are 12 seconds, longer than a window, so a pause that counted
            // would trigger a second growth.
            for (int i = 0; i < 600; ++i) step();
            gamemanager::gamepaused = false;
            // The tolerance covers one step of overshoot from runUntil plus accumulated rounding.
            EXPECT_NEAR(BunnyScript::deltaTime, c.runningTime, 0.03f);
        }
    }
}

// The limit decides whether to grow and does not clamp the result: 0.498 is below 0.5 and becomes
// 0.503, which then stays when the next window opens at 10 s.
TEST_F(Runner, SpeedStopsGrowingAtTheFirstValueNotBelowHalf) {
    gametest::Runner r = make();
    goLive();
    r.bunny->speed = 0.498f;
    step();
    EXPECT_NEAR(r.bunny->speed, 0.503f, 1e-6f);
    runUntil(10.1f);
    EXPECT_NEAR(r.bunny->speed, 0.503f, 1e-6f);
}

TEST_F(Runner, MovesAFixedDistancePerPhysicsStepWhateverTheFrameRate) {
    for (float frame : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(frame);
        // The second round needs a fresh runner and cleared statics, or it would inherit the first
        // round's running time.
        world().unloadScene();
        gametest::resetRunStatics();
        gametest::Runner r = make();
        goLive();
        float z0 = r.position().z;
        int steps = 0;
        while (steps < 50) {
            float before = BunnyScript::deltaTime;
            app.frames(1, frame);
            // Counts the physics steps hidden in a frame from the growth in running time: a frame
            // of 0.1 holds five, one of 1/60 holds one or none. Rounding is needed because the
            // float difference is not an exact multiple of the step.
            steps += static_cast<int>(std::lround((BunnyScript::deltaTime - before) / carrot::World::kFixedStep));
        }
        // The first step moves 0.2, then the speed is 0.205 for the rest of the window.
        EXPECT_NEAR(r.position().z - z0, 0.2f + (steps - 1) * 0.205f, 1e-3f);
        // Fifty steps cover 0.2 + 49 * 0.205 = 10.245, and posZ trails the final position by the
        // last step's 0.205.
        EXPECT_NEAR(BunnyScript::posZ, r.position().z - 0.205f, 1e-4f) << "taken before the step's forward move";
        EXPECT_NEAR(r.position().x, 0.0f, 1e-6f);
    }
}

TEST_F(Runner, SteersIntoTheChosenLaneAndStaysThere) {
    gametest::Runner r = make({.lanes = NoOfLane::threeLane});
    goLive();
    r.horizontal->sSwipeDirection = SwipeDirection::Right;
    step();
    EXPECT_EQ(r.bunny->targetx, 0.75f);
    EXPECT_STREQ(r.clip(), "Right");
    // Four seconds are enough to settle, and still within the first speed window, so speed is
    // 0.205 below.
    for (int i = 0; i < 200; ++i) step();
    EXPECT_NEAR(r.position().x, 0.75f, 0.02f);
    glm::vec3 p = r.position();
    // The look-at sits on the target lane itself, while the runner only approaches it within the
    // looser tolerance above.
    EXPECT_NEAR(r.lookAt->transform().localPosition().x, 0.75f, 1e-6f);
    // The look-at is placed 0.85 ahead of the old position and the runner then advances by its
    // speed, leaving 0.85 - 0.205 = 0.645.
    EXPECT_NEAR(r.lookAt->transform().localPosition().z - p.z, 0.85f - r.bunny->speed, 1e-4f)
        << "placed before the step's forward move";
}

TEST_F(Runner, ShadowShrinksWithHeight) {
    gametest::Runner r = make();
    goLive();
    // The expected scales follow 0.025 + 0.075 * cos(a). Height 0 gives 0.1; 0.9 gives 90 degrees
    // and nearly 0.025; 1.8 gives 180 degrees and nearly -0.05. The cosine makes -0.5 equal to
    // 0.5, and 0.199 counts as 19 degrees, where rounding to 20 would give about 0.0955.
    struct Height {
        float y, scale;
    };
    // a = whole hundredths of the height, as degrees with pi taken as 3.14.
    for (Height h : {Height{0.0f, 0.1f}, Height{0.9f, 0.0250597f}, Height{0.5f, 0.0732345f},
                     Height{-0.5f, 0.0732345f}, Height{0.199f, 0.0959180f}, Height{1.8f, -0.0499999f}}) {
        SCOPED_TRACE(h.y);
        // Repeated for each height because the step moves the runner on.
        r.object->transform().setPosition(glm::vec3(0.3f, h.y, 4.0f));
        step();
        glm::vec3 s = r.shadow->transform().localScale();
        // Tight enough to tell 3.14 from a more exact pi, which would change the 0.9 case by about
        // 0.00006.
        EXPECT_NEAR(s.x, h.scale, 2e-6f);
        EXPECT_EQ(s.x, s.z);
        EXPECT_FLOAT_EQ(s.y, 0.075f);
        // The shadow keeps z 4 although the runner advances in the same step, so it is placed
        // before the forward move.
        glm::vec3 at = r.shadow->transform().position();
        EXPECT_FLOAT_EQ(at.y, 0.0001f);
        EXPECT_NEAR(at.x, 0.3f, 1e-6f);
        EXPECT_NEAR(at.z, 4.0f, 1e-6f);
    }
}

TEST_F(Runner, SwipeBeforeReleaseWaitsForTheRun) {
    gametest::Runner r = make();
    r.horizontal->sSwipeDirection = SwipeDirection::Left;
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(r.bunny->targetx, 0.0f);
    // Reading a swipe clears it, so a value still present shows that the held runner did not even
    // read it.
    EXPECT_EQ(r.horizontal->sSwipeDirection, SwipeDirection::Left);
    goLive();
    frameOnly();
    EXPECT_EQ(r.bunny->targetx, -0.75f);
}

// Four lanes are used because a swipe acted on twice would be visible: the first left goes to
// -0.375 and a second one would go on to -0.75.
TEST_F(Runner, EachSwipeIsActedOnOnceByStepOrFrame) {
    for (bool inStep : {true, false}) {
        SCOPED_TRACE(inStep ? "physics step reads first" : "frame reads");
        world().unloadScene();
        gametest::Runner r = make({.lanes = NoOfLane::FourLane});
        goLive();
        r.horizontal->sSwipeDirection = SwipeDirection::Left;
        if (inStep)
            app.frames(1, 0.1f);  // five steps and a frame
        else
            frameOnly();
        EXPECT_EQ(r.bunny->targetx, -0.375f);
    }
}

struct ClipCase {
    const char* what;
    bool magnet, shield, glider;
    SwipeDirection swipe;
    std::vector<std::string> clips;  // any of these; "Take 001" = nothing new was played
};

// Where several power-ups are active, the magnet's clip wins over the shield's and the shield's
// over the glider's. Gliding alone suppresses the jump and roll clips but has its own sideways
// clip.
TEST_F(Runner, ClipFitsTheActionAndThePowerUp) {
    const SwipeDirection Up = SwipeDirection::Up, Down = SwipeDirection::Down, Left = SwipeDirection::Left;
    const ClipCase cases[] = {
        {"jump", false, false, false, Up, {"Jump_1", "Jump_2"}},
        {"jump, magnet", true, false, false, Up, {"Magnetjump"}},
        {"jump, shield", false, true, false, Up, {"ShieldJump"}},
        {"jump, magnet and shield", true, true, false, Up, {"Magnetjump"}},
        {"jump, gliding", false, false, true, Up, {"Take 001"}},
        {"roll", false, false, false, Down, {"Roll_1", "Roll_2"}},
        {"roll, magnet", true, false, false, Down, {"MagnetSlide"}},
        {"roll, shield", false, true, false, Down, {"ShieldSlide"}},
        {"roll, gliding", false, false, true, Down, {"Take 001"}},
        {"roll, gliding with magnet", true, false, true, Down, {"MagnetSlide"}},
        {"side", false, false, false, Left, {"Left"}},
        {"side, magnet", true, false, false, Left, {"MagnetLeft"}},
        {"side, shield", false, true, false, Left, {"ShieldLeft"}},
        {"side, gliding", false, false, true, Left, {"GliderLeft"}},
        {"side, gliding with shield", false, true, true, Left, {"ShieldLeft"}},
        {"side, magnet and shield", true, true, false, Left, {"MagnetLeft"}},
    };
    gametest::Runner r = make();
    goLive();
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        PowerUpsTrigger::magnet = c.magnet;
        PowerUpsTrigger::shield = c.shield;
        PowerUpsTrigger::glider = c.glider;
        // Restored for each case, since a jump clears the ground flag and an earlier swipe leaves
        // the runner at an edge lane.
        BunnyScript::onGround = true;
        r.bunny->targetx = 0.0f;
        // Gives a known clip to compare with, so an ignored action can be told from a played one.
        r.anim->play("Take 001");
        (c.swipe == Left ? static_cast<game::SwipeDetector*>(r.horizontal) : r.vertical)->sSwipeDirection = c.swipe;
        frameOnly();
        EXPECT_NE(std::find(c.clips.begin(), c.clips.end(), std::string(r.clip())), c.clips.end())
            << "played " << r.clip();
    }
}

TEST_F(Runner, BothJumpClipsAreChosen) {
    gametest::Runner r = make();
    goLive();
    std::set<std::string> seen;
    // The choice varies between jumps. If both clips are equally likely, forty tries miss one of
    // them with a chance of 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        BunnyScript::onGround = true;
        r.anim->play("Take 001");
        r.vertical->sSwipeDirection = SwipeDirection::Up;
        frameOnly();
        seen.insert(r.clip());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Jump_1", "Jump_2"}));
}

TEST_F(Runner, ThreeLaneEdgeSwipePlaysNoClip) {
    gametest::Runner r = make({.lanes = NoOfLane::threeLane});
    goLive();
    // Already in the leftmost of three lanes, so the target cannot change and the running clip
    // must go on.
    r.bunny->targetx = -0.75f;
    r.anim->play("Take 001");
    r.horizontal->sSwipeDirection = SwipeDirection::Left;
    frameOnly();
    EXPECT_EQ(r.bunny->targetx, -0.75f);
    EXPECT_STREQ(r.clip(), "Take 001");
}

// The magnet again outranks the shield. The glider clip plays on the ground or off it, whereas
// without a power-up an airborne runner gets no run clip, so nothing cuts in during a jump.
TEST_F(Runner, RunClipWhenNothingPlays) {
    struct Case {
        bool magnet, shield, glider, onGround;
        const char* clip;  // "" = none
    };
    gametest::Runner r = make({.clipLength = 0.01f});
    goLive();
    for (Case c : {Case{false, false, false, true, "Take 001"}, Case{true, false, false, true, "Magnet_run"},
                   Case{false, true, false, true, "ShieldRun"}, Case{true, true, false, true, "Magnet_run"},
                   Case{false, false, true, false, "GliderRun"}, Case{false, false, true, true, "GliderRun"},
                   Case{false, false, false, false, ""}}) {
        SCOPED_TRACE(c.clip);
        PowerUpsTrigger::magnet = c.magnet;
        PowerUpsTrigger::shield = c.shield;
        PowerUpsTrigger::glider = c.glider;
        BunnyScript::onGround = c.onGround;
        r.anim->stop();
        frameOnly();
        EXPECT_STREQ(r.clip(), c.clip);
    }
}

TEST_F(Runner, DirectionChangerTurnsTheLookAtInsteadOfChangingLane) {
    gametest::Runner r = make();
    goLive();
    r.anim->play("Take 001");
    // The turns add up: left takes 0 to 270 degrees, and right brings 270 back to 0, so the order
    // of the pairs matters.
    for (auto [swipe, yaw] : {std::pair{SwipeDirection::Left, 270.0f}, std::pair{SwipeDirection::Right, 0.0f}}) {
        // Set again in each round because a turn uses the flag up.
        BunnyScript::directionChange = true;
        r.horizontal->sSwipeDirection = swipe;
        frameOnly();
        // Shifting by half a degree around the wrap makes 359.9999 read as -0.0001, so an angle
        // just below a full turn still compares equal to 0.
        EXPECT_NEAR(std::fmod(r.lookAt->transform().localEulerAngles().y + 0.5f, 360.0f) - 0.5f, yaw, 1e-3f);
        EXPECT_FALSE(BunnyScript::directionChange);
        EXPECT_EQ(r.bunny->targetx, 0.0f);
        EXPECT_STREQ(r.clip(), "Take 001") << "a turn plays no clip";
    }
    r.horizontal->sSwipeDirection = SwipeDirection::Left;
    frameOnly();
    EXPECT_EQ(r.bunny->targetx, -0.75f) << "the next swipe changes lane";
}

TEST_F(Runner, GliderClimbsToItsAltitudeAndFliesFaster) {
    gametest::Runner r = make();
    goLive();
    PowerUpsTrigger::glider = true;
    for (float z : {20.0f, 1000.0f}) {  // far down the road too, where the angle to the altitude is tiny
        SCOPED_TRACE(z);
        r.object->transform().setPosition(glm::vec3(0.0f, 0.0f, z));
        float lastY = 0.0f;
        for (int i = 0; i < 400; ++i) {
            step();
            // The climb must never dip by more than rounding; the last height is kept from step to
            // step.
            ASSERT_GE(r.position().y, lastY - 1e-4f) << "step " << i;
            lastY = r.position().y;
        }
        EXPECT_NEAR(r.position().y, 5.0f, 0.15f);
        EXPECT_STREQ(r.clip(), "GliderRun");
    }

    r.object->transform().setPosition(glm::vec3(0.0f, 5.0f, 100.0f));
    // Taken before the step for the expected distance. About 16 seconds have been run by now, so
    // no growth window opens in this step, and gliding adds 0.05 to the normal advance.
    float speed = r.bunny->speed;
    step();
    EXPECT_NEAR(r.position().z, 100.0f + speed + 0.05f, 1e-3f);
}

// A sideways glider clip lasts only until the next physics step, which plays the run clip without
// asking whether another is still playing.
TEST_F(Runner, GliderPlaysItsRunClipEveryPhysicsStep) {
    gametest::Runner r = make();
    goLive();
    PowerUpsTrigger::glider = true;
    r.anim->play("GliderLeft");
    frameOnly();
    EXPECT_STREQ(r.clip(), "GliderLeft") << "the frame's responses leave a playing clip alone";
    step();
    EXPECT_STREQ(r.clip(), "GliderRun");
}

}  // namespace

namespace {

using game::BunnyScript;
using game::NoOfLane;
using game::PowerUpsTrigger;
using game::SwipeDirection;

// A jump needs the ground and clears the flag at once, before the force has moved the body. A roll
// pushes down only in the air, and gliding cancels both forces.
TEST_F(Runner, JumpAndRollForcesDependOnTheGroundAndTheGlider) {
    struct Case {
        const char* what;
        SwipeDirection swipe;
        bool onGround, glider;
        float force;  // along world up, applied in the next physics step
        bool groundAfter;
    };
    const Case cases[] = {
        {"jump from the ground", SwipeDirection::Up, true, false, 330.0f, false},
        {"jump in the air", SwipeDirection::Up, false, false, 0.0f, false},
        {"roll on the ground", SwipeDirection::Down, true, false, 0.0f, true},
        {"roll in the air pushes down", SwipeDirection::Down, false, false, -330.0f, false},
        {"jump while gliding", SwipeDirection::Up, true, true, 0.0f, true},
        {"roll while gliding", SwipeDirection::Down, false, true, 0.0f, false},
    };
    gametest::Runner r = make({.physics = true});
    goLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step();  // whatever was pending is applied
        // The flags are set after the step, so contacts found during it cannot change what this
        // frame sees.
        PowerUpsTrigger::glider = c.glider;
        BunnyScript::onGround = c.onGround;
        r.vertical->sSwipeDirection = c.swipe;
        frameOnly();
        // Read before another step, because the force is only pending until physics applies it.
        EXPECT_EQ(r.body->pendingForce(), glm::vec3(0.0f, c.force, 0.0f));
        EXPECT_EQ(BunnyScript::onGround, c.groundAfter);
    }
}

TEST_F(Runner, AJumpLiftsTheRunnerOffThePhysicsWorld) {
    gametest::Runner r = make({.physics = true});
    box("Floor_Plane", glm::vec3(0.0f, -0.5f, 50.0f), glm::vec3(3.0f, 1.0f, 120.0f), false);
    r.object->transform().setPosition(glm::vec3(0.0f, 0.05f, 0.0f));
    // Lets the body settle before release: the ground flag comes from contact with the floor, and
    // without it the jump would give no force.
    for (int i = 0; i < 30; ++i) step();
    ASSERT_TRUE(BunnyScript::onGround);
    goLive();
    r.vertical->sSwipeDirection = SwipeDirection::Up;
    frameOnly();
    float top = 0.0f;
    // The rise takes 6.6 / 9.81, about 0.67 s, so one second of steps contains the peak; the two
    // seconds after it cover the landing.
    for (int i = 0; i < 50; ++i) {
        step();
        top = std::max(top, r.position().y);
    }
    // One step of 330 on a 1 kg body: 6.6 up, about 2.2 high under a gravity of 9.81.
    EXPECT_GT(top, 1.9f);
    EXPECT_LT(top, 2.4f);
    for (int i = 0; i < 100; ++i) step();
    EXPECT_TRUE(BunnyScript::onGround) << "landed again";
}

// Real drags of the pointer, read by whichever of the runner's handlers comes first.
TEST_F(Runner, SwipedLaneSequencesForEachLaneCount) {
    struct Case {
        NoOfLane lanes;
        std::vector<SwipeDirection> swipes;
        std::vector<float> targets;
        std::vector<bool> clips;
    };
    const SwipeDirection L = SwipeDirection::Left, R = SwipeDirection::Right;
    // A swipe at the edge differs by lane count. With two lanes the target stays and the clip
    // plays again; with three the target stays and no clip plays; with four a left from -0.75 goes
    // back to -0.375, still playing Left.
    const Case cases[] = {
        {NoOfLane::twoLane, {L, L, R, R}, {-0.375f, -0.375f, 0.375f, 0.375f}, {true, true, true, true}},
        {NoOfLane::threeLane, {L, L, R, R, R}, {-0.75f, -0.75f, 0.0f, 0.75f, 0.75f}, {true, false, true, true, false}},
        {NoOfLane::FourLane, {R, R, L, L, L, L, L}, {0.375f, 0.75f, 0.375f, -0.375f, -0.75f, -0.375f, -0.75f},
         {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lanes));
        world().unloadScene();
        gametest::resetRunStatics();
        gametest::Runner r = make({.lanes = c.lanes});
        goLive();
        for (size_t i = 0; i < c.swipes.size(); ++i) {
            SCOPED_TRACE(i);
            r.anim->play("Take 001");
            float dx = c.swipes[i] == L ? -120.0f : 120.0f;
            // Press, movement and release each get a frame of their own, so the detector sees the
            // drag grow from the press position.
            carrot::Input::pointerDown(500, 900);
            app.frames(1);
            carrot::Input::pointerMove(500 + dx, 900);
            app.frames(1);
            carrot::Input::pointerUp(500 + dx, 900);
            app.frames(1);
            EXPECT_EQ(r.bunny->targetx, c.targets[i]);
            EXPECT_STREQ(r.clip(), c.clips[i] ? (dx < 0 ? "Left" : "Right") : "Take 001");
        }
    }
}

}  // namespace
