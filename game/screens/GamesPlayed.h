#pragma once
#include "engine/core/World.h"
#include "game/platform/Event.h"

namespace game {

// What the screens tell of the games played, for whoever keeps count of them (the harness's record); the
// game itself counts nothing here. One per world (World::ensureSystem).
class GamesPlayed : public carrot::WorldSystem {
public:
    Event<> started;          // from the start button or a restart
    Event<> revived;          // a revive given
    Event<> gameOver;         // the game-over screen shown
    Event<long long> ended;   // a run's end reached, with its score's whole part
};

}  // namespace game
