// A long run played by the built-in player piles nothing up: whatever the road lays, collects or passes
// ends, so no kind of object is more numerous late in the run than it ever was early on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Content.h"
#include "game/run/gamemanager.h"
#include "harness/GamesRecord.h"
#include "support/AutoplayedLaunch.h"

namespace {

struct LongPlay : testing_support::AutoplayedLaunch {
    // The dump's count of live objects by name.
    std::map<std::string, int> objects() const {
        std::map<std::string, int> out;
        const carrot::Json dump = app->harness().dump();
        for (const auto& [name, n] : dump["objects"].items()) out[name] = n.get<int>();
        return out;
    }
};

TEST_F(LongPlay, NoKindOfObjectOutnumbersItsEarlyPeak) {
    ASSERT_NO_FATAL_FAILURE(launch(5));
    // The most of each kind seen from minute 2 to minute 5, once traffic and the power-ups are all about,
    // against the fewest seen from minute 18 to 20: what comes and goes stays within its early range,
    // what is left behind climbs out of it.
    std::map<std::string, int> early, late;
    for (double t = 120.0; t <= 300.0; t += 10.0) {
        runTo(t);
        for (const auto& [name, n] : objects()) early[name] = std::max(early[name], n);
    }
    const int gamesBefore = game::GamesRecord::of(app->world())->started;
    bool first = true;
    for (double t = 1080.0; t <= 1200.0; t += 10.0) {
        runTo(t);
        std::map<std::string, int> now = objects();
        for (auto& [name, n] : late) n = std::min(n, now[name]);
        if (first) late = now;
        first = false;
    }
    ASSERT_TRUE(game::gamemanager::runBunny && !game::gamemanager::gamefailed && game::GamesRecord::of(app->world())->started == gamesBefore)
        << "one unbroken run, so that nothing was cleared by a reload";
    EXPECT_EQ(game::GamesRecord::of(app->world())->revives, 0) << "the built-in player at its best does not die in 20 minutes";
    for (const auto& [name, n] : late)
        EXPECT_LE(n, early[name]) << "at least " << n << " \"" << name << "\" from minute 18 to 20, at most " << early[name]
                                  << " from minute 2 to 5";
}

}  // namespace
