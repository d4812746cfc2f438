#include "harness/GamesRecord.h"

#include <algorithm>

#include "engine/app/App.h"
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
    app.harness().addDumpSection("games", [&r] {
        return carrot::Json{{"started", r.started}, {"revives", r.revives}, {"gameOvers", r.gameOvers}, {"best", r.best}};
    });
    return r;
}

}  // namespace game
