#pragma once
#include "engine/core/World.h"

namespace carrot {
class App;
}

namespace game {

// What the player did in the app's run, for the dump's "games" section: games started (from the start
// button or a restart), revives given, game-over screens reached and the best score seen at an end of run.
class GamesRecord : public carrot::WorldSystem {
public:
    int started = 0;
    int revives = 0;
    int gameOvers = 0;
    long long best = 0;  // whole part of the score

    // The record of the app's world, counting from now on, and its dump section.
    static GamesRecord& attach(carrot::App& app);
    // The record attached to this world; null when none was.
    static GamesRecord* of(const carrot::World& world) { return world.system<GamesRecord>(); }
};

}  // namespace game
