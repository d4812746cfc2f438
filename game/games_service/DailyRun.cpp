#include "game/games_service/DailyRun.h"

#include "game/platform/Platform.h"
#include "game/shared/RoadRandom.h"

namespace game {

std::optional<DaySeed> DailyRun::offered() {
    if (replaying_) return replayed_;
    IGamesService* s = Platform::gamesService();
    std::optional<DaySeed> d = s ? s->daySeed() : std::nullopt;
    if (d && d != heard_) {
        heard_ = d;
        if (heard) heard(*d);
    }
    return d;
}

void DailyRun::choose(const DaySeed& d) {
    pending_ = d;
    if (chosen) chosen(d);
}

bool DailyRun::beginScene() {
    current_ = pending_;
    pending_.reset();
    if (!current_) return false;
    roadRandom().seed(current_->seed);
    trafficRandom().seed(current_->seed);
    return true;
}

}  // namespace game
