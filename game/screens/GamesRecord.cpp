/*
 * Defines the process-wide counts, each zero when the process begins.
 */
#include "game/screens/GamesRecord.h"

namespace game {

int GamesRecord::started = 0;
int GamesRecord::revives = 0;
int GamesRecord::gameOvers = 0;
long long GamesRecord::best = 0;

}  // namespace game
