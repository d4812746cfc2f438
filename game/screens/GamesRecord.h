#pragma once

namespace game {

// What the player did over the whole process, for the harness dump: games started (from the start
// button or a restart), revives given, game-over screens reached and the best score seen at an end of run.
struct GamesRecord {
    static int started;
    static int revives;
    static int gameOvers;
    static long long best;  // whole part of the score

    static void reset() {
        started = revives = gameOvers = 0;
        best = 0;
    }
};

}  // namespace game
