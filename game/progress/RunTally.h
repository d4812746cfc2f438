#pragma once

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
// power-ups picked up, revives. One copy per process; the mission board clears it when the game scene
// starts, so a revive goes on counting the same run and a restart begins a new one.
struct RunTally {
    static int hurdlesJumped;
    static int barriersRolled;
    static int magnets;
    static int doublers;
    static int shields;
    static int gliders;
    static int revives;
    static bool ended;
    static int scoreAtFirstPowerUp;  // -1 while no power-up has been picked up

    static int powerUps() { return magnets + doublers + shields + gliders; }
    // Called by the pickup handler before it counts the power-up itself.
    static void pickedUp(int& kind);
    static void revived() { ++revives; }
    // The value of a stat in the current run, from the tally, the runner's carrots and the score.
    static int value(RunStat stat);
    static void reset();
};

}  // namespace game
