#include "game/run/Lanes.h"

namespace game {

// Lane x values are assigned from these constants only, so exact comparison is safe.
LaneChange laneAfterLeft(NoOfLane lanes, float x) {
    switch (lanes) {
        case NoOfLane::twoLane:
            return {-0.375f, true};
        case NoOfLane::threeLane:
            if (x == 0.0f) return {-0.75f, true};
            if (x > 0.0f) return {0.0f, true};
            return {x, false};  // already in the leftmost lane
        case NoOfLane::FourLane:
            // From an edge lane a swipe toward the edge moves one lane inward.
            if (x == 0.75f) return {0.375f, true};
            if (x == -0.375f) return {-0.75f, true};
            return {-0.375f, true};
    }
    return {x, false};
}

LaneChange laneAfterRight(NoOfLane lanes, float x) {
    switch (lanes) {
        case NoOfLane::twoLane:
            return {0.375f, true};
        case NoOfLane::threeLane:
            if (x == 0.0f) return {0.75f, true};
            if (x < 0.0f) return {0.0f, true};
            return {x, false};
        case NoOfLane::FourLane:
            if (x == -0.75f) return {-0.375f, true};
            if (x == 0.375f) return {0.75f, true};
            return {0.375f, true};
    }
    return {x, false};
}

}  // namespace game
