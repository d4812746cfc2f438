#pragma once
#include "engine/core/Random.h"

namespace game {

// The road's draws (the track pieces, the floor piece moved ahead, the rows of hurdles and carrots, where
// power-ups lie) come from a stream of their own, and the traffic's from another: the runner draws from
// the game's generator on every jump and roll, so without them one seed would give another road to
// every player who jumps otherwise.
carrot::RandomStream& roadRandom();
carrot::RandomStream& trafficRandom();

}  // namespace game
