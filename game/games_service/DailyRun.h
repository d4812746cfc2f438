#pragma once
#include <functional>
#include <optional>

#include "engine/core/World.h"
#include "game/platform/DaySeed.h"

namespace game {

// The daily run: the same road for everyone on a day, from the games service's seed of the day. The
// start screen's button chooses it; the game scene loaded next lays its road from that seed (the road's
// and the traffic's streams, so the runner's own draws leave it alone) and is the day's run until the
// next scene load. One per world (World::ensureSystem): it outlives the scene loads between.
class DailyRun : public carrot::WorldSystem {
public:
    // The seed the button may start on now: the games service's answer, or in a replay the one the
    // recording says the game was given. None while it is not known.
    std::optional<DaySeed> offered();
    // A replay's word for what the service answered; from then on the service is not asked.
    void replayGiven(const DaySeed& d) { replayed_ = d; replaying_ = true; }
    void replaying() { replaying_ = true; }

    // The player chose the day's run on `d`: the next scene to start plays it.
    void choose(const DaySeed& d);
    // As a game scene starts: true when it is the chosen daily run, its road streams seeded from the day.
    bool beginScene();
    // The day of the run on the screen; none when it is not the daily run.
    const std::optional<DaySeed>& current() const { return current_; }

    // Told of each answer of the service as the game first sees it (the harness writes it into the
    // recording, so that a replay's button knows the seed from the same frame on).
    std::function<void(const DaySeed&)> heard;
    // Told of each daily run chosen (the recording says which board its run is for).
    std::function<void(const DaySeed&)> chosen;

private:
    std::optional<DaySeed> replayed_, heard_;
    bool replaying_ = false;
    std::optional<DaySeed> pending_, current_;
};

}  // namespace game
