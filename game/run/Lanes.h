#pragma once

namespace game {

enum class NoOfLane { twoLane = 0, threeLane = 1, FourLane = 2 };

// Where a sideways swipe sends the runner's target lane, and whether the side clip plays.
struct LaneChange {
    float targetx = 0.0f;
    bool playClip = false;
};
LaneChange laneAfterLeft(NoOfLane lanes, float targetx);
LaneChange laneAfterRight(NoOfLane lanes, float targetx);

}  // namespace game
