// Ten minutes of game time, played by the autoplayer from launch, with the sandbox networks failing half
// their loads: the flow never sticks, nothing goes wrong in the log, and the stored best score is the
// best the games record saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/GameSetup.h"
#include "game/RunFixture.h"
#include "game/autoplay/Autoplayer.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"
#include "game/screens/GamesRecord.h"
#include "sdk/Sandbox.h"
#include "support/TestApp.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSoakSeconds = 600.0;
constexpr double kDeathToScreen = 3.0;   // a death shows the revive offer or game over within this
constexpr double kOverToRun = 15.0;      // a game over is followed by a running game within this
constexpr double kOfferAtMost = 20.0;    // the revive offer leads somewhere within this
constexpr float kUnderTheRoad = -0.5f;   // a runner this low has gone through the road: a run without end

// Log lines that tell of a fault, whoever writes them.
const char* const kFaultLines[] = {"resource not found", "resource not readable", "no clip", "no part",
                                   "has no BoxCollider", "has no operation", "is gone", "cannot ",
                                   "could not be", "script line", "not in the scene list", "InstnatiatePath: no",
                                   "not in the registry", "nor moved aside", "no screen"};

struct Soak : ::testing::Test {
    Soak() {
        gametest::resetRunStatics();
        game::GamesRecord::reset();
        carrot::Input::reset();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
        carrot::Log::clear();
    }
    ~Soak() override {
        app.reset();
        gametest::resetRunStatics();
        game::GamesRecord::reset();
        carrot::Input::reset();
    }

    // The program as main starts it, with the given player.
    void launch(const std::string& ads, game::Autoplayer::Settings player) {
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 11;
        o.ads = ads;
        o.autoplay = true;
        o.dataDir = (dir.path / "data").string();
        app = std::make_unique<carrot::App>(o);
        std::string error;
        ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
        game::setupGame(*app);
        game::Autoplayer::attach(*app, player);
        app->scenes().loadList();
        app->scenes().switchTo(0);
    }

    bool shown(carrot::Ref<carrot::Object> game::CanvasController::*panel) const {
        auto* c = app->world().findComponent<game::CanvasController>(true);
        carrot::Object* p = c ? (c->*panel).get() : nullptr;
        return p && p->activeInHierarchy();
    }

    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
};

TEST_F(Soak, TenMinutesWithHalfTheAdLoadsFailing) {
    // A player that lapses after 40 s of running, so that the ten minutes hold many deaths.
    launch("fill=0.5", {40.0f});
    std::vector<std::string> stuck;
    double deathAt = -1.0, overAt = -1.0, offerSince = -1.0;
    bool wasFailed = false, wasOver = false, wasRunning = false;
    int deaths = 0, offers = 0;
    bool fell = false;
    while (app->world().clock().time < kSoakSeconds) {
        app->step(kFrame);
        const double now = app->world().clock().time;
        if (auto* b = app->world().findComponent<game::BunnyScript>(); b && !fell &&
                                                                         b->transform().position().y < kUnderTheRoad) {
            stuck.push_back("the runner fell through the road at " + std::to_string(now) + " s");
            fell = true;
        }
        const bool failed = game::gamemanager::gamefailed && game::gamemanager::runBunny;
        const bool offer = shown(&game::CanvasController::RetrivePanel);
        const bool over = shown(&game::CanvasController::GameOverPanel);
        const bool running = game::gamemanager::runBunny && !game::gamemanager::gamefailed;
        if (failed && !wasFailed) {
            deathAt = now;
            ++deaths;
        }
        if (deathAt >= 0.0 && (offer || over)) deathAt = -1.0;
        if (deathAt >= 0.0 && now - deathAt > kDeathToScreen) {
            stuck.push_back("a death at " + std::to_string(now) + " s showed neither the revive offer nor game over");
            deathAt = -1.0;
        }
        if (over && !wasOver) overAt = now;
        if (running && !wasRunning) overAt = -1.0;
        if (overAt >= 0.0 && now - overAt > kOverToRun) {
            stuck.push_back("the game over at " + std::to_string(overAt) + " s was not followed by a new run");
            overAt = -1.0;
        }
        if (offer && offerSince < 0.0) {
            offerSince = now;
            ++offers;
        }
        if (!offer) offerSince = -1.0;
        if (offerSince >= 0.0 && now - offerSince > kOfferAtMost) {
            stuck.push_back("the revive offer from " + std::to_string(offerSince) + " s stayed up");
            offerSince = -1.0;
        }
        wasFailed = failed;
        wasOver = over;
        wasRunning = running;
    }
    for (const std::string& s : stuck) ADD_FAILURE() << s;

    for (const std::string& line : carrot::Log::lines())
        for (const char* fault : kFaultLines) EXPECT_EQ(line.find(fault), std::string::npos) << line;

    // Every part of the flow was seen, more than once.
    std::printf("soak: %d deaths, %d revive offers, games %d started, %d revives, %d game overs, best %lld\n",
                deaths, offers, game::GamesRecord::started, game::GamesRecord::revives, game::GamesRecord::gameOvers,
                game::GamesRecord::best);
    EXPECT_GE(deaths, 8);
    EXPECT_GE(game::GamesRecord::started, 3);
    EXPECT_GE(game::GamesRecord::revives, 1);
    EXPECT_GE(game::GamesRecord::gameOvers, 2);
    EXPECT_GT(game::GamesRecord::best, 0);
    EXPECT_EQ(app->prefs().getInt("highscore"), game::GamesRecord::best);
    const carrot::Json dump = app->dump();
    EXPECT_EQ(dump["games"]["best"], game::GamesRecord::best);
    EXPECT_EQ(dump["games"]["gameOvers"], game::GamesRecord::gameOvers);
}

}  // namespace
