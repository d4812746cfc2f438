#include "harness/GamesRecord.h"

#include <algorithm>

#include "engine/app/App.h"
#include "game/games_service/DailyRun.h"
#include "game/screens/GamesPlayed.h"

namespace game {

GamesRecord& GamesRecord::attach(carrot::App& app) {
    carrot::World& world = app.world();
    if (GamesRecord* r = of(world)) return *r;
    GamesRecord& r = world.ensureSystem<GamesRecord>();
    GamesPlayed& played = world.ensureSystem<GamesPlayed>();
    // Both are the world's: the record outlives no event it hears.
    played.started.subscribe([&r] { ++r.started; });
    played.revived.subscribe([&r] { ++r.revives; });
    played.gameOver.subscribe([&r] { ++r.gameOvers; });
    played.ended.subscribe([&r](long long score) { r.best = std::max(r.best, score); });
    DailyRun& daily = world.ensureSystem<DailyRun>();
    app.harness().addDumpSection("games", [&r, &daily] {
        // The game on the screen, when it is the daily run: the day and the seed its road was laid from.
        carrot::Json day = nullptr;
        if (const auto& d = daily.current()) day = {{"date", d->date}, {"seed", d->seed}};
        return carrot::Json{{"started", r.started}, {"revives", r.revives}, {"gameOvers", r.gameOvers}, {"best", r.best},
                            {"daily", day}};
    });
    return r;
}

}  // namespace game
