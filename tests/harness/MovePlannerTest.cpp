// The planner's choice in small road situations built by hand: what it must do now to live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/MovePlanner.h"

namespace {

using game::SwipeDirection;

game::SeenBox box(glm::vec3 lo, glm::vec3 hi) {
    game::SeenBox b;
    b.min = lo;
    b.max = hi;
    return b;
}
// A hurdle across one lane (x -0.75, 0, 0.75) from z0 to z1 and y0 to y1.
game::SeenBox inLane(float x, float z0, float z1, float y0, float y1) {
    return box({x - 0.33f, y0, z0}, {x + 0.33f, y1, z1});
}

struct Case {
    const char* name;
    std::vector<game::SeenBox> hurdles;
    SwipeDirection want;
    bool safe;
};

game::RoadSight runnerInTheMiddle() {
    game::RoadSight s;
    s.runner = true;
    s.me.position = {0.0f, 0.0f, 0.0f};
    s.me.onGround = true;
    s.me.speed = 0.3f;  // 15 units a second: a hurdle 3 ahead is a fifth of a second away
    return s;
}

class Planner : public ::testing::TestWithParam<Case> {};

TEST_P(Planner, ChoosesTheSwipeThatLives) {
    game::RoadSight s = runnerInTheMiddle();
    s.hurdles = GetParam().hurdles;
    game::MovePlanner p;
    game::MovePlanner::Choice c = p.choose(s);
    EXPECT_EQ(c.safe, GetParam().safe);
    if (GetParam().safe) {
        EXPECT_EQ(c.now, GetParam().want);
    }
}

const float kWall = 3.0f;  // too tall to jump

INSTANTIATE_TEST_SUITE_P(
    Roads, Planner,
    ::testing::Values(
        Case{"NothingAheadNoSwipe", {}, SwipeDirection::Null, true},
        Case{"AHurdleFarAheadCanWait", {inLane(0.0f, 30.0f, 30.1f, 0.0f, 0.35f)}, SwipeDirection::Null, true},
        Case{"LeftIsFree",
             {inLane(0.0f, 3.0f, 6.0f, 0.0f, kWall), inLane(0.75f, 3.0f, 6.0f, 0.0f, kWall)},
             SwipeDirection::Left, true},
        Case{"RightIsFree",
             {inLane(0.0f, 3.0f, 6.0f, 0.0f, kWall), inLane(-0.75f, 3.0f, 6.0f, 0.0f, kWall)},
             SwipeDirection::Right, true},
        Case{"JumpTheLowBarWithTheSidesWalled",
             {inLane(0.0f, 3.0f, 3.1f, 0.0f, 0.35f), inLane(-0.75f, 2.0f, 40.0f, 0.0f, kWall),
              inLane(0.75f, 2.0f, 40.0f, 0.0f, kWall)},
             SwipeDirection::Up, true},
        Case{"RollUnderTheHighBarWhenAJumpWouldMeetTheBeamAbove",
             {inLane(0.0f, 3.0f, 3.1f, 0.44f, 0.8f), box({-0.4f, 0.9f, 1.5f}, {0.4f, 4.0f, 8.0f}),
              inLane(-0.75f, 2.0f, 40.0f, 0.0f, kWall), inLane(0.75f, 2.0f, 40.0f, 0.0f, kWall)},
             SwipeDirection::Down, true},
        Case{"EveryWayWalled",
             {inLane(0.0f, 2.0f, 8.0f, 0.0f, kWall), inLane(-0.75f, 2.0f, 8.0f, 0.0f, kWall),
              inLane(0.75f, 2.0f, 8.0f, 0.0f, kWall)},
             SwipeDirection::Null, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlannerCars, ACarDrivingDownTheLaneIsMetWithinTheHorizon) {
    // 30 ahead: standing, the runner would reach it after the horizon; driving at it, within it.
    game::RoadSight s = runnerInTheMiddle();
    game::SeenBox car = inLane(0.0f, 30.0f, 31.0f, 0.0f, kWall);
    s.hurdles = {car, inLane(0.75f, 2.0f, 60.0f, 0.0f, kWall)};
    game::MovePlanner p;
    EXPECT_EQ(p.choose(s).now, SwipeDirection::Null) << "a box standing there is no matter yet";
    car.car = true;
    car.moving = true;
    car.dir = {0.0f, 0.0f, -1.0f};
    car.speedMin = car.speedMax = 7.5f;
    s.hurdles[0] = car;
    game::MovePlanner::Choice c = p.choose(s);
    EXPECT_TRUE(c.safe);
    EXPECT_EQ(c.now, SwipeDirection::Left);
    // One that stands until the runner is 19.5 from it starts as the runner comes.
    car.moving = false;
    car.startAtRunnerZ = 30.0f - 19.5f;
    s.hurdles[0] = car;
    EXPECT_EQ(p.choose(s).now, SwipeDirection::Left);
}

TEST(PlannerCarrots, ItGoesForTheCarrotsWhenTheRoadIsClear) {
    game::RoadSight s = runnerInTheMiddle();
    for (int i = 0; i < 5; ++i)
        s.carrots.push_back(box({0.55f, 0.05f, 4.0f + 1.5f * i}, {0.95f, 0.55f, 4.4f + 1.5f * i}));
    game::MovePlanner p;
    game::MovePlanner::Choice c = p.choose(s);
    EXPECT_TRUE(c.safe);
    EXPECT_EQ(c.now, SwipeDirection::Right);
    EXPECT_GT(c.value, 3.0f);
}

}  // namespace
