// A long run played by the built-in player piles nothing up: whatever the road lays, collects or passes
// ends, so no kind of object is more numerous late in the run than it ever was early on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/RunFixture.h"
#include "game/run/gamemanager.h"
#include "harness/Autoplayer.h"
#include "harness/GameHarness.h"
#include "harness/GamesRecord.h"
#include "sdk/Sandbox.h"
#include "support/TestApp.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LongPlay : ::testing::Test {
    LongPlay() {
        gametest::resetRunStatics();
        carrot::Input::reset();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
        carrot::Log::clear();
    }
    ~LongPlay() override {
        app.reset();
        gametest::resetRunStatics();
        carrot::Input::reset();
    }

    void launch() {
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 5;
        o.autoplay = true;
        o.dataDir = (dir.path / "data").string();
        app = std::make_unique<carrot::App>(o);
        std::string error;
        ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
        game::setupGame(*app);
        game::Autoplayer::attach(*app);
        app->scenes().loadList();
        app->scenes().switchTo(0);
    }
    void runTo(double seconds) {
        while (app->world().clock().time < seconds) app->step(kFrame);
    }
    // The dump's count of live objects by name.
    std::map<std::string, int> objects() const {
        std::map<std::string, int> out;
        const carrot::Json dump = app->harness().dump();
        for (const auto& [name, n] : dump["objects"].items()) out[name] = n.get<int>();
        return out;
    }

    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
};

TEST_F(LongPlay, NoKindOfObjectOutnumbersItsEarlyPeak) {
    ASSERT_NO_FATAL_FAILURE(launch());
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
