/*
 * Steps a small test world to check road traffic: when a spawner on the runner creates a car,
 * where the car is put, how it drives and when it is removed. A test places the runner by hand,
 * runs a frame and reads the result from the live clones. Spawn tests mostly hold the clock still
 * so that distance alone decides, while car tests advance by the fixed step. Game state lives in
 * statics, so the base fixture resets them before and after each test. The last tests cover a
 * truck and a start gate that each act once.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/MeshCombine.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/track/CarScript.h"
#include "game/track/PassedCarRemover.h"
#include "game/track/SingleLineTraffic.h"
#include "game/track/TruckAnim.h"
#include "game/track/moveToScript.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

namespace {

using game::BunnyScript;
using game::CarScript;
using game::gamemanager;
using game::Line;
using game::NoOfLane;
using game::SingleLineTraffic;

// The name given here matters to the tests: spawned objects are later recognised as "Bus (Clone)"
// or "Car_red (Clone)". The component list is empty by default, so a spawned car stays exactly
// where the spawner put it unless a test asks for scripts.
carrot::Prefab carTemplate(const std::string& name, carrot::Json components = carrot::Json::array()) {
    return carrot::Prefab{"templates/test/" + name,
                          std::make_shared<const carrot::Json>(carrot::Json{{"name", name}, {"components", components}})};
}

// Flags such as gamepaused, gamefailed, runBunny and startGame outlive the world of a single test.
// Without this, a test that ends with gamefailed set would stop the spawner in the next one.
void resetStatics() {
    gamemanager::resetStatics();
    BunnyScript::resetStatics();
}

// Base fixture with one object tagged "Player" as the runner. Derived fixtures add to the state
// this constructor has reset, so a flag they set in their own constructor holds for the test body.
class Traffic : public ::testing::Test {
protected:
    Traffic() {
        resetStatics();
        runner = &world().createObject("Bunny");
        runner->tag = "Player";
    }
    ~Traffic() override { resetStatics(); }

    carrot::World& world() { return app.world(); }

    // A spawner on a runner that stands still unless the test moves it (the run is not released).
    SingleLineTraffic& spawner(std::vector<carrot::Prefab> cars, int duration = 10, Line line = Line::Leftline,
                               NoOfLane lanes = NoOfLane::threeLane) {
        // The fields are filled in between beginBuild and endBuild, so the component is complete
        // before the first frame runs. BunnyScript is added to the runner on the first call only:
        // a later call adds another spawner beside the first, and its lanes argument then has no
        // effect.
        world().beginBuild();
        if (!runner->getComponent<BunnyScript>()) runner->addComponent<BunnyScript>().noOfLanes = lanes;
        auto& s = runner->addComponent<SingleLineTraffic>();
        s.trafficcarobj = std::move(cars);
        s.duration = duration;
        s.CurrentLine = line;
        world().endBuild();
        return s;
    }
    // The position is kept in two places, the transform and the static BunnyScript::posZ. Both are
    // set together so that code reading either one sees the same runner.
    void placeRunner(float z) {
        runner->transform().setPosition({0.0f, 0.0f, z});
        BunnyScript::posZ = z;
    }
    // One frame with the runner at z; the game clock does not move unless asked.
    void frameAt(float z, float dt = 0.0f) {
        placeRunner(z);
        app.frames(1, dt);
    }
    // Clones are told apart from hand-made objects by the "(Clone)" in their name. Objects already
    // marked as destroyed but still listed are left out, so counts drop as soon as a car is
    // destroyed.
    std::vector<carrot::Object*> cars() const {
        std::vector<carrot::Object*> out;
        for (auto& o : app.app->world().objects())
            if (!o->destroyed() && o->name.find("(Clone)") != std::string::npos) out.push_back(o.get());
        return out;
    }

    // One observed spawn. The range is read from the spawner after the frame that created the car,
    // so it is the value that decides the spacing to the next car.
    struct Spawn {
        float runnerZ;
        int range;  // the reduction drawn at this spawn
        carrot::Object* car;
    };
    // Moves the runner from `from` to `to` in steps of `stepZ`, one frame each, noting every spawn.
    std::vector<Spawn> drive(SingleLineTraffic& s, float from, float to, float stepZ = 0.5f) {
        // A spawn is noticed by the number of live cars going up, and the newest car is taken from
        // the end of the world's list. At most one spawn is noted per frame, so this suits a
        // single spawner whose cars are not being removed meanwhile. The end position itself is
        // not visited: 0 to 200 in steps of 0.5 gives 400 frames, the last at 199.5.
        std::vector<Spawn> out;
        size_t seen = cars().size();
        for (float z = from; z < to; z += stepZ) {
            frameAt(z);
            auto now = cars();
            if (now.size() > seen) out.push_back({z, s.range, now.back()});
            seen = now.size();
        }
        return out;
    }

    // The app is declared before the runner pointer, which points into the app's world and is
    // filled in by the constructor. The pointer must not be used once that object is destroyed.
    testing_support::TestApp app;
    carrot::Object* runner = nullptr;
};

struct LaneCase {
    NoOfLane lanes;
    Line line;
    float x;
};

class LaneTable : public Traffic, public ::testing::WithParamInterface<LaneCase> {};

// Checks the lane position twice, from the static function and from a live spawner. Range starts
// at a made-up 30 and the runner stands at 5, outside the spawn window, so the frame must both
// fill in xposition and bring range back to 0 without any spawn.
TEST_P(LaneTable, LaneXByLaneCountAndLine) {
    const LaneCase& k = GetParam();
    EXPECT_EQ(SingleLineTraffic::laneX(k.lanes, k.line), k.x);
    SingleLineTraffic& s = spawner({carTemplate("Bus")}, 10, k.line, k.lanes);
    s.range = 30;
    frameAt(5.0f);
    EXPECT_EQ(s.xposition, k.x);
    EXPECT_EQ(s.range, 0);
}

// The enum values index these arrays directly, so the names must stay in the order of the enums.
// Inserting a lane count or a line in the middle would mislabel the cases or read past the end.
std::string laneCaseName(const ::testing::TestParamInfo<LaneCase>& i) {
    const char* lanes[] = {"twoLane", "threeLane", "FourLane"};
    const char* lines[] = {"Leftline", "Centerline", "Rightline", "RightMostLine"};
    return testing_support::caseName(lanes[static_cast<int>(i.param.lanes)], lines[static_cast<int>(i.param.line)]);
}

// Lines that a narrower road lacks fall back to its rightmost lane: with two lanes, everything
// except Leftline gives 0.375, and with three lanes RightMostLine gives the same 0.75 as
// Rightline. Four lanes are not evenly spaced, since the outer ones lie at 3.75 and the inner ones
// at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Table, LaneTable,
    ::testing::Values(LaneCase{NoOfLane::twoLane, Line::Leftline, -0.375f},
                      LaneCase{NoOfLane::twoLane, Line::Centerline, 0.375f},
                      LaneCase{NoOfLane::twoLane, Line::Rightline, 0.375f},
                      LaneCase{NoOfLane::twoLane, Line::RightMostLine, 0.375f},
                      LaneCase{NoOfLane::threeLane, Line::Leftline, -0.75f},
                      LaneCase{NoOfLane::threeLane, Line::Centerline, 0.0f},
                      LaneCase{NoOfLane::threeLane, Line::Rightline, 0.75f},
                      LaneCase{NoOfLane::threeLane, Line::RightMostLine, 0.75f},
                      LaneCase{NoOfLane::FourLane, Line::Leftline, -3.75f},
                      LaneCase{NoOfLane::FourLane, Line::Centerline, -0.75f},
                      LaneCase{NoOfLane::FourLane, Line::Rightline, 0.75f},
                      LaneCase{NoOfLane::FourLane, Line::RightMostLine, 3.75f}),
    laneCaseName);

// With the clock at its start the reduction stays 0, so the spacing is the full duration. Driving
// 200 units at duration 10 gives 20 spawns, at 0, 10, 20 and so on to 190. The half-unit steps are
// exact in floating point, so the runner meets each multiple precisely.
TEST_F(Traffic, InTheFirstHundredSecondsACarComesEveryDuration) {
    SingleLineTraffic& s = spawner({carTemplate("Bus")});
    std::vector<Spawn> spawns = drive(s, 0.0f, 200.0f);
    ASSERT_EQ(spawns.size(), 20u);
    for (size_t i = 0; i < spawns.size(); ++i) {
        EXPECT_FLOAT_EQ(spawns[i].runnerZ, 10.0f * static_cast<float>(i));
        EXPECT_EQ(spawns[i].range, 0);
        // The distance ahead is measured from where the runner stood at the spawn. It has a fixed
        // part of 100 plus a drawn whole number from 0 to 9.
        const float ahead = spawns[i].car->transform().position().z - spawns[i].runnerZ;
        EXPECT_GE(ahead, 100.0f);
        EXPECT_LE(ahead, 109.0f);
        EXPECT_EQ(ahead, std::floor(ahead)) << "a whole number of units beyond the distance";
    }
}

// The runner's positions, one frame each, and the total number of cars expected after the last of
// them.
struct WindowCase {
    const char* what;
    std::vector<float> zs;
    int spawns;
};

class SpawnWindow : public Traffic, public ::testing::WithParamInterface<WindowCase> {};

// The window is the stretch where z modulo the duration of 10 is below 3. A spawn disarms the
// spawner, and it arms again when the remainder is above 3. For example 1.0 spawns, 3.5 arms and
// 1.0 spawns again, giving two cars, while 1.0, 3.0, 1.0 gives one.
TEST_P(SpawnWindow, OneCarPerWindowUntilTheRemainderPassesThree) {
    SingleLineTraffic& s = spawner({carTemplate("Bus")});
    for (float z : GetParam().zs) frameAt(z);
    EXPECT_EQ(static_cast<int>(cars().size()), GetParam().spawns);
    (void)s;
}

// Negative positions give a negative remainder, for example -5 modulo 10 is -5. That counts as
// inside the window but can never exceed 3, so one car comes and the spawner stays disarmed until
// the runner is back at a position such as 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnWindow,
    ::testing::Values(WindowCase{"standing in the window", {1.0f, 1.0f, 1.0f, 1.0f}, 1},
                      WindowCase{"wandering inside the window", {0.0f, 2.9f, 1.0f, 2.0f, 0.5f}, 1},
                      WindowCase{"exactly three does not re-arm", {1.0f, 3.0f, 1.0f}, 1},
                      WindowCase{"past three re-arms", {1.0f, 3.5f, 1.0f}, 2},
                      WindowCase{"next period", {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}, 3},
                      WindowCase{"outside every window", {4.0f, 5.0f, 9.9f}, 0},
                      WindowCase{"below zero the remainder never passes three", {-1.0f, -5.0f, -9.0f, -10.5f, -20.0f}, 1},
                      WindowCase{"back above zero", {-1.0f, -5.0f, 5.0f, 10.0f}, 2}),
    [](const auto& i) { return testing_support::caseName(i.param.what); });

struct ReductionCase {
    const char* what;
    int duration;
    float seconds;          // since the scene was loaded
    std::set<int> ranges;  // the reductions that can be drawn
};

// Covers how the drawn reduction shortens the spacing as time passes, and which reductions are
// ruled out because the spawner could then no longer arm itself.
class Reduction : public Traffic, public ::testing::WithParamInterface<ReductionCase> {};

TEST_P(Reduction, SpacingShrinksWithTimeButNeverToNothing) {
    const ReductionCase& k = GetParam();
    SingleLineTraffic& s = spawner({carTemplate("Bus")}, k.duration);
    // The first frame runs at time zero and the second carries the whole jump, so the elapsed time
    // is already in place when driving begins. The drive itself adds no time, which keeps the set
    // of possible reductions the same for all its spawns.
    frameAt(5.0f);
    frameAt(5.0f, k.seconds);  // the game clock jumps; the runner is outside every window
    std::vector<Spawn> spawns = drive(s, 5.0f, 3000.0f);
    ASSERT_GT(spawns.size(), 20u);
    std::set<int> seen;
    for (size_t i = 0; i < spawns.size(); ++i) {
        seen.insert(spawns[i].range);
        if (i + 1 == spawns.size()) break;
        // The reduction drawn at one spawn sets the period for the next. With duration 40 and a
        // reduction of 30 the period is 10, so after a spawn at 40 the next one must lie at most
        // 10 units on, with a remainder modulo 10 below 3.
        const float m = static_cast<float>(k.duration - spawns[i].range);
        const float next = spawns[i + 1].runnerZ;
        EXPECT_LT(std::fmod(next, m), 3.0f) << "spawn " << i + 1;
        EXPECT_GT(next, spawns[i].runnerZ);
        EXPECT_LE(next - spawns[i].runnerZ, m) << "spawn " << i + 1;
    }
    // Equality works in both directions: no other reduction may be drawn, and each listed one must
    // turn up at least once. The long drive supplies enough draws for that.
    EXPECT_EQ(seen, k.ranges);
    // Guards against a spawner that stalls partway. For duration 40 the last car must come after
    // 2920, within two full periods of the end.
    EXPECT_GT(spawns.back().runnerZ, 3000.0f - 2.0f * static_cast<float>(k.duration)) << "spawning goes on";
}

// Reductions come in tens, and more of them open up at 100, 150 and 250 seconds. What remains must
// stay above the window of 3: 14 may fall to 4, but 13 would fall to 3, where no remainder ever
// passes 3, so it keeps its full spacing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reduction,
    ::testing::Values(ReductionCase{"first 50 s", 40, 10.0f, {0}}, ReductionCase{"before 100 s", 40, 99.0f, {0}},
                      ReductionCase{"from 100 s", 40, 100.0f, {0, 10}},
                      ReductionCase{"from 150 s", 40, 150.0f, {0, 10, 20}},
                      ReductionCase{"at 250 s down to the least spacing", 40, 250.0f, {0, 10, 20, 30}},
                      ReductionCase{"default duration stays at 10", 10, 300.0f, {0}},
                      ReductionCase{"duration 20 late in the run", 20, 300.0f, {0, 10}},
                      ReductionCase{"the game scene's 19 before 100 s", 19, 99.0f, {0}},
                      ReductionCase{"the game scene's 19 falls to 9 from 100 s", 19, 100.0f, {0, 10}},
                      ReductionCase{"duration 25 falls to 5", 25, 300.0f, {0, 10, 20}},
                      ReductionCase{"duration 14 falls to 4, just above the window", 14, 300.0f, {0, 10}},
                      ReductionCase{"duration 13 keeps 13: 3 would never re-arm", 13, 300.0f, {0}}),
    [](const auto& i) { return testing_support::caseName(i.param.what); });

// A duration of zero or less gives no usable period, so driving 50 units must yield no car. The
// spawner is destroyed and a frame is run before the next value, so the two are not tested side by
// side on the same runner.
TEST_F(Traffic, ABadDurationSpawnsNothingAndDividesByNothing) {
    for (int duration : {0, -10}) {
        SingleLineTraffic& s = spawner({carTemplate("Bus")}, duration);
        drive(s, 0.0f, 50.0f);
        EXPECT_TRUE(cars().empty()) << duration;
        world().destroy(s);
        app.frames(1, 0.0f);
    }
}

// An empty car list still goes through the disarm and arm cycle. At 0 the window is used up
// although nothing can be created, and at 5 the flag comes back.
TEST_F(Traffic, ASpawnerWithoutCarsOnlyRearms) {
    SingleLineTraffic& s = spawner({});
    frameAt(0.0f);
    EXPECT_FALSE(s.cangenerate);
    frameAt(5.0f);
    EXPECT_TRUE(s.cangenerate);
    EXPECT_TRUE(cars().empty());
}

// The frame at 5 leaves a known value in zpoistion. Driving on to 60 while paused, then while
// failed, must leave it at 5, which shows that the spawner's update is skipped rather than just
// its spawning.
TEST_F(Traffic, NothingSpawnsWhilePausedOrFailed) {
    SingleLineTraffic& s = spawner({carTemplate("Bus")});
    frameAt(5.0f);
    for (bool paused : {true, false}) {
        gamemanager::gamepaused = paused;
        gamemanager::gamefailed = !paused;
        drive(s, 10.0f, 60.0f);
        EXPECT_TRUE(cars().empty());
        EXPECT_EQ(s.zpoistion, 5.0f);
    }
    gamemanager::gamepaused = gamemanager::gamefailed = false;
    // With both flags cleared, the frames at 60 and 60.5 fall in one window, so exactly one car
    // appears and the stopped stretch is not made up for.
    drive(s, 60.0f, 61.0f);
    EXPECT_EQ(cars().size(), 1u);
}

// A template with a capital B in its name stays on the lane at 0.75 with no rotation. Another may
// be shifted by 0.74 to either side and turned by a quarter. The 120 spawns come from 1200 units
// at a spacing of 10, enough for the random choices to show all their values.
TEST_F(Traffic, CarsWithBKeepLaneAndHeadingOthersShiftAndTurn) {
    SingleLineTraffic& s = spawner({carTemplate("Bus"), carTemplate("Car_red")}, 10, Line::Rightline);
    std::vector<Spawn> spawns = drive(s, 0.0f, 1200.0f);
    ASSERT_EQ(spawns.size(), 120u);
    std::set<int> shifts, turns;
    int buses = 0;
    for (const Spawn& sp : spawns) {
        const carrot::Transform& t = sp.car->transform();
        const float dx = t.position().x - 0.75f;
        const float yaw = t.eulerAngles().y;
        if (sp.car->name == "Bus (Clone)") {
            ++buses;
            EXPECT_EQ(t.position().x, 0.75f);
            EXPECT_EQ(t.rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            continue;
        }
        ASSERT_EQ(sp.car->name, "Car_red (Clone)");
        // The offset is turned into a whole number of 0.74 shifts and then compared back against
        // the exact multiple, so a shift of a different size fails even when it rounds to an
        // allowed number.
        const int shift = static_cast<int>(std::lround(dx / 0.74f));
        EXPECT_NEAR(dx, 0.74f * static_cast<float>(shift), 1e-5f);
        shifts.insert(shift);
        // Angles run up to 360, so a left turn reads as 270 and gives 3. The modulo by 4 makes a
        // yaw just under 360 count as no turn. A result of 2, a car facing backwards, is not
        // allowed.
        const int turn = static_cast<int>(std::lround(yaw / 90.0f)) % 4;
        // The remainder is folded around zero before the comparison: a yaw of 89.9999 leaves
        // 89.9999, which becomes -0.0001 and passes as a clean quarter turn.
        EXPECT_NEAR(std::fmod(yaw, 90.0f) < 45.0f ? std::fmod(yaw, 90.0f) : std::fmod(yaw, 90.0f) - 90.0f, 0.0f, 1e-3f);
        turns.insert(turn);
        EXPECT_EQ(t.position().y, 0.0f);
    }
    EXPECT_GT(buses, 20);
    EXPECT_EQ(shifts, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(turns, (std::set<int>{0, 1, 3})) << "a quarter turn either way or none";
}

// ---- Cars ----

class Cars : public Traffic {
protected:
    // Runs after the base constructor has reset the statics, so the run counts as released for car
    // tests. Tests that need a car to start without driving clear the flag again for the first
    // step.
    Cars() {
        gamemanager::runBunny = true;
    }
    // Builds a car by hand instead of through the spawner, but gives it the clone name so that
    // cars() finds it. The flag onAnim begins as true so that its clearing at start can be seen,
    // and the animator reference is set before the build ends.
    CarScript& car(glm::vec3 at, float yaw = 0.0f) {
        carrot::Object& o = world().createObject("Car (Clone)");
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0.0f, yaw, 0.0f});
        world().beginBuild();
        auto& animator = o.addComponent<carrot::Animator>();
        animator.booleans.push_back({"onAnim", true});
        auto& c = o.addComponent<CarScript>();
        c.anim = carrot::Ref<carrot::Animator>(&animator);
        world().endBuild();
        return c;
    }
    // Each frame receives exactly one fixed step of time, so n frames give a known number of car
    // moves.
    void step(int n = 1) { app.frames(n, carrot::World::kFixedStep); }
    static bool onAnim(const CarScript& c) { return c.anim->getBool("onAnim"); }
};

// The cars stand at 200 or more, far beyond the driving distance, so only their start is at work.
// Forty draws are plenty for each of the three speeds to come up.
TEST_F(Cars, StartDrawsASpeedFindsTheRunnerAndClearsTheFlag) {
    std::set<int> speeds;
    for (int i = 0; i < 40; ++i) {
        CarScript& c = car({0.0f, 0.0f, 200.0f + static_cast<float>(i)});
        step();
        EXPECT_EQ(c.player.get(), runner);
        EXPECT_FALSE(onAnim(c));
        speeds.insert(c.speedChanger);
    }
    EXPECT_EQ(speeds, (std::set<int>{1, 2, 3}));
}

struct DriveCase {
    const char* what;
    float runnerZ, carZ, yaw;
    bool runBunny, paused, failed;
    bool moves;
};

class Drive : public Cars, public ::testing::WithParamInterface<DriveCase> {};

// The first step runs with the run not released, so the car starts and draws its speed without
// moving. The case's flags are set after that, and the difference over the second step is then
// exactly one move.
TEST_P(Drive, MovesBackwardOnlyWhenNearAndTheRunIsLive) {
    const DriveCase& k = GetParam();
    placeRunner(k.runnerZ);
    CarScript& c = car({0.75f, 0.0f, k.carZ}, k.yaw);
    gamemanager::runBunny = false;
    step();  // start
    gamemanager::runBunny = k.runBunny;
    gamemanager::gamepaused = k.paused;
    gamemanager::gamefailed = k.failed;
    const glm::vec3 before = c.transform().position();
    step();
    const glm::vec3 moved = c.transform().position() - before;
    if (!k.moves) {
        EXPECT_EQ(moved, glm::vec3(0.0f));
        return;
    }
    // The car travels against its own forward direction, so yaw decides the axis: at 0 it comes
    // back along z, and at 90 or -90 it crosses along x. The length is kStep times the drawn
    // speed, which is read from the car because it is random.
    const glm::vec3 back = -(carrot::Transform::fromEuler({0.0f, k.yaw, 0.0f}) * glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 expected = back * (CarScript::kStep * static_cast<float>(c.speedChanger));
    EXPECT_NEAR(moved.x, expected.x, 1e-5f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.z, expected.z, 1e-5f);
}

// A car drives when it is less than 19.5 ahead: 59.4 against 40 moves and 59.5 does not. A car
// already behind the runner keeps driving. A car whose own z is zero or less stands still however
// near the runner is.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drive,
    ::testing::Values(DriveCase{"near", 40.0f, 50.0f, 0.0f, true, false, false, true},
                      DriveCase{"just inside", 40.0f, 59.4f, 0.0f, true, false, false, true},
                      DriveCase{"19.5 ahead", 40.0f, 59.5f, 0.0f, true, false, false, false},
                      DriveCase{"far ahead", 40.0f, 140.0f, 0.0f, true, false, false, false},
                      DriveCase{"already passed", 40.0f, 30.0f, 0.0f, true, false, false, true},
                      DriveCase{"local z zero", -10.0f, 0.0f, 0.0f, true, false, false, false},
                      DriveCase{"local z below zero", -15.0f, -5.0f, 0.0f, true, false, false, false},
                      DriveCase{"turned right crosses", 40.0f, 50.0f, 90.0f, true, false, false, true},
                      DriveCase{"turned left crosses", 40.0f, 50.0f, -90.0f, true, false, false, true},
                      DriveCase{"before the release", 40.0f, 50.0f, 0.0f, false, false, false, false},
                      DriveCase{"paused", 40.0f, 50.0f, 0.0f, true, true, false, false},
                      DriveCase{"failed", 40.0f, 50.0f, 0.0f, true, false, true, false}),
    [](const auto& i) { return testing_support::caseName(i.param.what); });

// The x positions of car and runner, and whether both lie in the same band. Two equal positions
// between bands do not count as sharing one.
struct BandCase {
    float carX, runnerX;
    bool sameBand;
};

class Bands : public Cars, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Bands, OnAnimWhenCarAndRunnerShareALaneBand) {
    const BandCase& k = GetParam();
    runner->transform().setPosition({k.runnerX, 0.0f, 10.0f});
    CarScript& c = car({k.carX, 0.0f, 0.0f});  // at local z 0 it does not drive
    step();
    // The flag is first set to the opposite of the expected value, so the second step must really
    // write it. Without this, a script that never touched the flag would pass half of the cases.
    c.anim->setBool("onAnim", !k.sameBand);
    step();
    EXPECT_EQ(onAnim(c), k.sameBand) << "car " << k.carX << " runner " << k.runnerX;
}

// The table pins the band edges: the centre takes 0.1 but not 0.11, and the left takes -0.5 but
// not -0.49. At 0.3 both stand on the same spot and the answer is still false, since that lies
// between bands.
INSTANTIATE_TEST_SUITE_P(Table, Bands,
                         ::testing::Values(BandCase{0.0f, 0.0f, true}, BandCase{0.1f, -0.1f, true},
                                           BandCase{0.11f, 0.0f, false}, BandCase{0.75f, 0.5f, true},
                                           BandCase{1.49f, 0.75f, true}, BandCase{-0.75f, -0.5f, true},
                                           BandCase{-0.49f, -0.75f, false}, BandCase{0.3f, 0.3f, false},
                                           BandCase{-0.3f, -0.3f, false}, BandCase{0.75f, 0.0f, false},
                                           BandCase{-0.75f, 0.75f, false}, BandCase{0.0f, 0.75f, false}),
                         [](const auto& i) { return testing_support::caseName("car", i.param.carX, "runner", i.param.runnerX); });

// Follows one car across the distance at which it begins to compare lanes. Speed is fixed at 1,
// which moves it 0.05 per step: 15.6, 15.55, 15.5, 15.45. At 15.5 the flag is still untouched, so
// the limit is exclusive, and the check uses the position after the move.
TEST_F(Cars, TheLaneFlagIsOnlyWrittenWithinFifteenAndAHalf) {
    placeRunner(0.0f);
    CarScript& c = car({0.75f, 0.0f, 15.6f});
    gamemanager::runBunny = false;  // the car stays where it is
    step();
    runner->transform().setPosition({0.75f, 0.0f, 0.0f});
    gamemanager::runBunny = true;
    c.speedChanger = 1;
    step();  // drives to 15.55: still too far to look
    EXPECT_FALSE(onAnim(c));
    step();  // 15.5
    EXPECT_FALSE(onAnim(c));
    step();  // 15.45: looks from where the drive has put it
    EXPECT_NEAR(c.transform().position().z, 15.45f, 1e-4f);
    EXPECT_TRUE(onAnim(c));
}

struct PassedCase {
    glm::vec3 offset;  // from the runner
    bool removed;
};

class Removal : public Cars, public ::testing::WithParamInterface<PassedCase> {};

// The weak reference turns empty once the object is gone, so the test can ask about it after the
// step without touching a dead object.
TEST_P(Removal, PassedOrStrayCarsAreRemoved) {
    placeRunner(500.0f);
    carrot::Object& o = world().createObject("Car (Clone)");
    o.transform().setPosition(glm::vec3(0.0f, 0.0f, 500.0f) + GetParam().offset);
    o.addComponent<game::PassedCarRemover>();
    carrot::Ref<carrot::Object> ref = o.ref();
    step();
    EXPECT_EQ(!ref, GetParam().removed);
}

// Removal begins beyond 20 behind, so -20.5 goes and -20.0 stays. The case at 109 is the farthest
// place a spawner puts a car and must survive. Sideways the limit lies between 299 and 301, which
// catches cars that have crossed the road and kept going.
INSTANTIATE_TEST_SUITE_P(Table, Removal,
                         ::testing::Values(PassedCase{{0.0f, 0.0f, -20.5f}, true}, PassedCase{{0.0f, 0.0f, -20.0f}, false},
                                           PassedCase{{0.75f, 0.0f, -5.0f}, false}, PassedCase{{0.0f, 0.0f, 109.0f}, false},
                                           PassedCase{{301.0f, 0.0f, 0.0f}, true}, PassedCase{{-299.0f, 0.0f, 0.0f}, false}),
                         [](const auto& i) {
                             const glm::vec3& o = i.param.offset;
                             return testing_support::caseName("x", o.x, "y", o.y, "z", o.z);
                         });

// Spawning, driving and removal run together for 16000 steps of 0.25, which is 4000 units. At one
// car per 10 units that is about 400 per lane, or 1200 for the three spawners.
TEST_F(Cars, ALongRunDoesNotPileUpCars) {
    carrot::Json parts = carrot::Json::array({{{"type", "CarScript"}}, {{"type", "PassedCarRemover"}}});
    std::vector<carrot::Prefab> kinds = {carTemplate("Bus", parts), carTemplate("Car_red", parts)};
    for (Line line : {Line::Leftline, Line::Centerline, Line::Rightline}) spawner(kinds, 10, line);
    size_t most = 0, spawned = 0, before = 0;
    float z = 0.0f;
    for (int i = 0; i < 16000; ++i, z += 0.25f) {
        placeRunner(z);
        step();
        size_t now = cars().size();
        // Only a net rise is counted, so a frame that removes one car and adds another adds
        // nothing. The total is therefore a lower estimate, and the limit of 1000 leaves room for
        // it.
        if (now > before) spawned += now - before;
        before = now;
        most = std::max(most, now);
    }
    EXPECT_GT(spawned, 1000u);
    // Three lanes, one car per 10 units from 20 behind to 110 ahead.
    EXPECT_LE(most, 3u * 14u);
    // Cars are removed past 20 behind, but z was raised once more by 0.25 after the last frame and
    // a car may have moved a little too. The limit of 21 covers both.
    for (carrot::Object* c : cars()) EXPECT_GE(c->transform().position().z, z - 21.0f);
}

// ---- Scenery ----

TEST_F(Traffic, TheTruckDrivesOffOnceAndIsGoneFiveSecondsLater) {
    // The truck waits while startGame is true and drives off when it turns false. Automatic
    // playing is switched off on the animation, so if it plays, the script has started it.
    gamemanager::startGame = true;
    carrot::Object& truck = world().createObject("Truck");
    world().beginBuild();
    auto& anim = truck.addComponent<carrot::Animation>();
    anim.playAutomatically = false;
    carrot::AnimationClip clip;
    clip.name = "Take 001";
    clip.length = 4.0f;
    anim.clips.push_back(clip);
    anim.defaultClip = "Take 001";
    auto& script = truck.addComponent<game::TruckAnim>();
    world().endBuild();
    carrot::Ref<carrot::Object> ref = truck.ref();

    app.seconds(1.0f);
    EXPECT_EQ(script.anim.get(), &anim);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FALSE(script.oneTime);

    gamemanager::startGame = false;
    app.frames(1);
    // The time is taken right after the frame that started the truck, and the five-second wait
    // below is measured from here.
    const double started = app.world().clock().time;
    EXPECT_TRUE(anim.isPlaying("Take 001"));
    EXPECT_TRUE(script.oneTime);
    script.SpeedUpTruck();
    EXPECT_FLOAT_EQ(anim.clip("Take 001")->speed, 1.75f);

    // The animation is stopped by hand and startGame goes through true and false again. Since
    // oneTime is already set, the second fall must not restart the clip.
    anim.stop();
    gamemanager::startGame = true;  // pressed again after a restart path
    app.frames(1);
    gamemanager::startGame = false;
    app.frames(1);
    EXPECT_FALSE(anim.isPlaying()) << "plays only once";

    while (app.world().clock().time < started + 4.9) app.frames(1);
    // The checks at 4.9 and 5.1 seconds bracket the removal. It is timed from the start of the
    // drive and not from the end of the clip, which was stopped long before.
    EXPECT_TRUE(ref);
    while (app.world().clock().time < started + 5.1) app.frames(1);
    EXPECT_FALSE(ref);
}

// The merge count is a static that resetStatics does not touch, so it is saved here and put back
// afterwards. Otherwise later tests would begin with a count left by these.
class MoveTo : public Traffic {
protected:
    MoveTo() : saved(game::MeshCombine::count) {}
    ~MoveTo() override { game::MeshCombine::count = saved; }
    int saved;
};

// At a count of 5 the gate stays put for five frames, and at 6 it moves on the next one. The move
// replaces the whole position: x and y become 0 and z becomes the distance, so (3, 2, -50) turns
// into (0, 0, 12).
TEST_F(MoveTo, WaitsForSixMergesThenMovesOnceAndRemovesItself) {
    game::MeshCombine::count = 5;
    carrot::Object& gate = world().createObject("StartGate");
    gate.transform().setPosition({3.0f, 2.0f, -50.0f});
    gate.addComponent<game::moveToScript>().distance = 12;
    app.frames(5);
    EXPECT_EQ(gate.transform().position(), glm::vec3(3.0f, 2.0f, -50.0f));

    game::MeshCombine::count = 6;
    app.frames(1);
    EXPECT_EQ(gate.transform().position(), glm::vec3(0.0f, 0.0f, 12.0f));
    EXPECT_EQ(gate.getComponent<game::moveToScript>(), nullptr) << "acts once";
    // Moving the gate by hand and running more frames shows that nothing pulls it back, even
    // though the count still satisfies the condition.
    gate.transform().setPosition({1.0f, 0.0f, 0.0f});
    app.frames(3);
    EXPECT_EQ(gate.transform().position(), glm::vec3(1.0f, 0.0f, 0.0f));
}

// The count carries over from one scene to the next, so a gate loaded when it is already 6 moves
// on its first frame. The merge of the Houses object in the same scene then brings the count to 7.
TEST_F(MoveTo, ALaterSceneFindsTheMergesDoneOnItsFirstFrame) {
    game::MeshCombine::count = 6;
    app.loadSceneJson(R"({ "objects": [
        { "name": "StartGate", "transform": { "position": [0, 5, -40] },
          "components": [ { "type": "moveToScript", "distance": 30 } ] },
        { "name": "Houses", "components": [ { "type": "MeshFilter", "primitive": "Box" }, { "type": "MeshCombine" } ] } ] })");
    carrot::Object* gate = world().find("StartGate");
    ASSERT_NE(gate, nullptr);
    app.frames(1);
    EXPECT_EQ(gate->transform().position(), glm::vec3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(game::MeshCombine::count, 7);
}

}  // namespace
