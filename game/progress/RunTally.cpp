#include "game/progress/RunTally.h"

#include <algorithm>
#include <cmath>

#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"

namespace game {

namespace {
int wholeScore() {
    float s = gamemanager::score;
    // Written as a negation so that NaN gives 0 too.
    if (!(s > 0.0f)) return 0;
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::trunc(std::min(s, kMax)));
}
}  // namespace

void RunTally::pickedUp(int& kind) {
    // Comes before the increment, while powerUps() still reads 0 for a first pick-up.
    if (powerUps() == 0) scoreAtFirstPowerUp = wholeScore();
    ++kind;
}

int RunTally::value(RunStat stat) const {
    switch (stat) {
    case RunStat::Carrots: return BunnyScript::carrotCount;
    case RunStat::Score: return wholeScore();
    case RunStat::ScoreBeforePowerUp: return scoreAtFirstPowerUp >= 0 ? scoreAtFirstPowerUp : wholeScore();
    case RunStat::Jumps: return hurdlesJumped;
    case RunStat::Rolls: return barriersRolled;
    case RunStat::Magnets: return magnets;
    case RunStat::Doublers: return doublers;
    case RunStat::Shields: return shields;
    case RunStat::Gliders: return gliders;
    case RunStat::Revives: return revives;
    case RunStat::Runs: return ended ? 1 : 0;
    }
    return 0;
}

}  // namespace game
