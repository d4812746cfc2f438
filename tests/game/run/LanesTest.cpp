/*
 * Checks the rules that turn a left or right swipe into the next lane position, and whether the
 * lane-change clip plays. The table tests single swipes for each number of lanes; the two tests
 * after it feed each result back in as the next start, as repeated swipes would. Positions are
 * compared exactly, which works because 0, 0.375 and 0.75 have exact float values.
 */
#include <gtest/gtest.h>

#include "game/run/Lanes.h"

namespace {

using game::NoOfLane;

struct LaneCase {
    NoOfLane lanes;
    float from;
    bool left;
    float to;
    bool clip;
};

// With two or four lanes, 0 is no lane but a place between them, which a swipe leaves for 0.375 on
// its side and which no row returns to. With three lanes it is the middle lane.
const LaneCase kLaneTable[] = {
    // Two lanes: straight to the side lane from anywhere, the clip every time.
    {NoOfLane::twoLane, 0.0f, true, -0.375f, true},
    {NoOfLane::twoLane, 0.0f, false, 0.375f, true},
    {NoOfLane::twoLane, -0.375f, true, -0.375f, true},
    {NoOfLane::twoLane, 0.375f, true, -0.375f, true},
    {NoOfLane::twoLane, -0.375f, false, 0.375f, true},
    {NoOfLane::twoLane, 0.375f, false, 0.375f, true},
    // Three lanes: one lane at a time; nothing (and no clip) beyond an edge.
    {NoOfLane::threeLane, 0.0f, true, -0.75f, true},
    {NoOfLane::threeLane, 0.75f, true, 0.0f, true},
    {NoOfLane::threeLane, -0.75f, true, -0.75f, false},
    {NoOfLane::threeLane, 0.0f, false, 0.75f, true},
    {NoOfLane::threeLane, -0.75f, false, 0.0f, true},
    {NoOfLane::threeLane, 0.75f, false, 0.75f, false},
    // Four lanes: toward the edge from an edge lane goes one lane inward.
    {NoOfLane::FourLane, 0.75f, true, 0.375f, true},
    {NoOfLane::FourLane, 0.375f, true, -0.375f, true},
    {NoOfLane::FourLane, 0.0f, true, -0.375f, true},
    {NoOfLane::FourLane, -0.375f, true, -0.75f, true},
    {NoOfLane::FourLane, -0.75f, true, -0.375f, true},
    {NoOfLane::FourLane, -0.75f, false, -0.375f, true},
    {NoOfLane::FourLane, -0.375f, false, 0.375f, true},
    {NoOfLane::FourLane, 0.0f, false, 0.375f, true},
    {NoOfLane::FourLane, 0.375f, false, 0.75f, true},
    {NoOfLane::FourLane, 0.75f, false, 0.375f, true},
};

TEST(Lanes, Table) {
    for (const LaneCase& c : kLaneTable) {
        SCOPED_TRACE(testing::Message() << "lanes " << static_cast<int>(c.lanes) << " from " << c.from
                                        << (c.left ? " left" : " right"));
        game::LaneChange r = c.left ? game::laneAfterLeft(c.lanes, c.from) : game::laneAfterRight(c.lanes, c.from);
        EXPECT_EQ(r.targetx, c.to);
        EXPECT_EQ(r.playClip, c.clip);
    }
}

// The fourth swipe starts at the left edge, -0.75, and comes back to -0.375.
TEST(Lanes, FourLaneLeftSwipesFromTheRightEdge) {
    float x = 0.75f;
    std::vector<float> visited;
    for (int i = 0; i < 4; ++i) visited.push_back(x = game::laneAfterLeft(NoOfLane::FourLane, x).targetx);
    EXPECT_EQ(visited, (std::vector<float>{0.375f, -0.375f, -0.75f, -0.375f}));
}

TEST(Lanes, ThreeLaneNeverLeavesTheRoad) {
    for (bool left : {true, false}) {
        // The first swipe from the middle reaches the edge, and the other four must leave x there.
        float x = 0.0f;
        for (int i = 0; i < 5; ++i)
            x = (left ? game::laneAfterLeft : game::laneAfterRight)(NoOfLane::threeLane, x).targetx;
        EXPECT_EQ(x, left ? -0.75f : 0.75f);
    }
}

}  // namespace
