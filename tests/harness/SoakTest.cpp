// Ten minutes of game time, played by the autoplayer from launch, with the sandbox networks failing half
// their loads: the flow never sticks, nothing goes wrong in the log, and the stored best score is the
// best the games record saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"
#include "game/shared/PrefKeys.h"
#include "harness/GamesRecord.h"
#include "harness/SoakWatch.h"
#include "support/AutoplayedLaunch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSoakSeconds = 600.0;

using Soak = testing_support::AutoplayedLaunch;

TEST_F(Soak, TenMinutesWithHalfTheAdLoadsFailing) {
    // A player that lapses after 40 s of running, so that the ten minutes hold many deaths.
    ASSERT_NO_FATAL_FAILURE(launch(11, "fill=0.5", {40.0f}));
    game::SoakWatch watch(app->world());
    while (app->world().clock().time < kSoakSeconds) {
        app->step(kFrame);
        watch.afterFrame();
    }
    for (const std::string& s : watch.problems()) ADD_FAILURE() << s;
    for (const std::string& line : game::SoakWatch::faultLines(carrot::Log::lines())) ADD_FAILURE() << line;

    // Every part of the flow was seen, more than once.
    const game::GamesRecord& games = *game::GamesRecord::of(app->world());
    std::printf("soak: %d deaths, %d revive offers, games %d started, %d revives, %d game overs, best %lld\n",
                watch.deaths(), watch.offers(), games.started, games.revives,
                games.gameOvers, games.best);
    EXPECT_GE(watch.deaths(), 8);
    EXPECT_GE(watch.offers(), 4);
    EXPECT_GE(games.started, 3);
    EXPECT_GE(games.revives, 1);
    EXPECT_GE(games.gameOvers, 2);
    EXPECT_GT(games.best, 0);
    EXPECT_EQ(app->prefs().getInt(game::PrefKeys::highscore), games.best);
    const carrot::Json dump = app->harness().dump();
    EXPECT_EQ(dump["games"]["best"], games.best);
    EXPECT_EQ(dump["games"]["gameOvers"], games.gameOvers);
}

// The watch catches a flow that sticks: with the screen controller gone deaf, a death shows nothing.
TEST_F(Soak, TheWatchTellsADeathThatShowsNoScreen) {
    ASSERT_NO_FATAL_FAILURE(launch(11, "", {2.0f}));
    game::SoakWatch watch(app->world());
    while (!game::gamemanager::runBunny && app->world().clock().time < 20.0) app->step(kFrame);
    ASSERT_TRUE(game::gamemanager::runBunny);
    app->world().findComponent<game::CanvasController>()->setEnabled(false);
    while (watch.deaths() == 0 && app->world().clock().time < 60.0) {
        app->step(kFrame);
        watch.afterFrame();
    }
    ASSERT_EQ(watch.deaths(), 1) << "the lapsing player runs into something";
    for (int i = 0; i < 60 * 4; ++i) {
        app->step(kFrame);
        watch.afterFrame();
    }
    ASSERT_EQ(watch.problems().size(), 1u);
    EXPECT_NE(watch.problems()[0].find("showed neither the revive offer nor game over"), std::string::npos)
        << watch.problems()[0];
}

// The watch itself: a fault line is told from the ad networks' ordinary failures.
TEST(SoakWatchLog, FaultLinesAreTheEnginesAndGamesNotTheAdNetworks) {
    const std::vector<std::string> log = {"Interstitial ad failed to load with error: no fill",
                                          "HandleFailedToReceiveAd event received with message: No fill",
                                          "resource not found: Sound/Missing",
                                          "Button ReviveBtn: Canvas has no operation 'ReviveBtn'",
                                          "Ad skipped. Son, I am dissapointed in you"};
    const std::vector<std::string> want = {log[2], log[3]};
    EXPECT_EQ(game::SoakWatch::faultLines(log), want);
}

}  // namespace
