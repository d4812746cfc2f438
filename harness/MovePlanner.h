#pragma once
#include <cstdint>
#include <vector>

#include "harness/RoadSight.h"
#include "game/run/SwipeDirection.h"

namespace game {

// Chooses the next swipe. It plays out, over the next second and a half, every plan of a swipe now and
// at most one more later (the runner's steering, jump, fall and roll as the runner does them, the cars
// driving), and keeps the plan that survives and collects the most; of that plan only the swipe due now
// is made, and the next frame plans again.
class MovePlanner {
public:
    static constexpr float kHorizon = 1.6f;  // seconds looked ahead
    static constexpr float kLatency = 1.0f / 60.0f;  // a swipe's effect starts in the frame after its press

    struct Choice {
        SwipeDirection now = SwipeDirection::Null;
        bool safe = false;      // some plan survives the horizon
        float value = 0.0f;     // what the kept plan collects, less what its swipes cost
    };
    Choice choose(const RoadSight& sight) const;

private:
    // One plan: a swipe `first` after `firstAt` seconds and `second` after `secondAt`, either Null.
    struct Plan {
        SwipeDirection first = SwipeDirection::Null;
        float firstAt = 0.0f;
        SwipeDirection second = SwipeDirection::Null;
        float secondAt = 0.0f;
    };
    struct Outcome {
        bool survives = true;
        int deathStep = 0;  // the physics step of the hit, when it does not survive
        float collected = 0.0f;
        float endTargetx = 0.0f;
        float closest = 1e9f;  // the smallest gap to a hurdle it passes, sideways or in height
    };
    // Plays a plan out against near_.
    Outcome playOut(const Plan& plan) const;
    // Which cars each physics step of the horizon may bring within the runner's reach, whatever the plan.
    void tableCars() const;

    // What the horizon can reach, kept between calls for its storage: the hurdles that stand, by their
    // near end, then the cars; the carrots by their near end.
    mutable RoadSight near_;
    mutable size_t standing_ = 0;
    mutable std::vector<SeenBox> carsSeen_;
    // Per step of the horizon, the indices in near_.hurdles of the cars that may be near the runner then:
    // step j's are carsAt_[carsFrom_[j]] to carsAt_[carsFrom_[j + 1]]. Built once a choice, read by every plan.
    mutable std::vector<size_t> carsFrom_;
    mutable std::vector<uint8_t> carsAt_;
};

}  // namespace game
