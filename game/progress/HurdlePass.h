#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// How a runner gets past an obstacle in its lane.
enum class HurdleMove { Jump, Roll };

// On an obstacle: counts it in the run's tally as jumped over or rolled under once the runner has got
// past it in its own lane with the run still going (a hurdle that ends the run is never passed).
class HurdlePass : public carrot::Component {
public:
    HurdleMove move = HurdleMove::Jump;

    static constexpr float kSameLane = 0.45f;  // sideways distance under which the runner was in its way
    static constexpr float kPast = 0.5f;       // how far beyond it the runner is clear of it

    void start() override;
    void update() override;

private:
    carrot::Ref<carrot::Object> player;
    bool passed_ = false;
};

}  // namespace game
