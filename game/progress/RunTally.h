#pragma once
#include "engine/core/World.h"

namespace game {

// What a run can be counted by, for missions and achievements.
enum class RunStat {
    Carrots,             // carrots collected
    Score,               // points, whole
    ScoreBeforePowerUp,  // points reached before the first power-up of the run was picked up
    Jumps,               // hurdles jumped over
    Rolls,               // barriers rolled under
    Magnets,
    Doublers,
    Shields,
    Gliders,             // power-ups picked up, each kind
    Revives,
    Runs,                // 1 once the run has ended
};

// What the current run has done beyond its score and carrots: hurdles jumped and barriers rolled under,
// power-ups picked up, revives. One per world, outliving its scene reloads; the mission board clears it
// when the game scene starts, so a revive goes on counting the same run and a restart begins a new one.
class RunTally : public carrot::WorldSystem {
public:
    // The world's tally, made on first use: components look it up once, at their start.
    static RunTally& of(carrot::World& w) { return w.ensureSystem<RunTally>(); }

    int hurdlesJumped = 0;
    int barriersRolled = 0;
    int magnets = 0;
    int doublers = 0;
    int shields = 0;
    int gliders = 0;
    int revives = 0;
    bool ended = false;
    int scoreAtFirstPowerUp = -1;  // -1 while no power-up has been picked up

    int powerUps() const { return magnets + doublers + shields + gliders; }
    // Called by the pickup handler before it counts the power-up itself.
    void pickedUp(int& kind);
    void revived() { ++revives; }
    // The value of a stat in the current run, from the tally, the runner's carrots and the score.
    int value(RunStat stat) const;
    void reset() { *this = RunTally{}; }
};

}  // namespace game
