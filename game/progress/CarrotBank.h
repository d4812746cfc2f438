#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// The carrots a player has collected over all runs, to spend in the shop. Each time a run stops (the
// runner falls, the game is paused or left) the carrots collected since the last stop are banked; a
// revived run goes on from what was banked at its fall, so no carrot is counted twice.
class CarrotBank : public carrot::Component {
public:
    void update() override;
    void onDestroy() override;

    static int32_t balance();
    // The balance with `carrots` added (taken when negative), kept between 0 and the largest stored value.
    static int32_t plus(int32_t carrots);

private:
    void deposit();
    int banked_ = 0;  // of this run's carrots
    bool wasLive_ = false;
};

}  // namespace game
