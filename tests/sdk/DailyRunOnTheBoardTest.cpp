// The daily run against a real games server (carrot-board on SQLite and on PostgreSQL, started here): the game hears the
// server's seed of the day, a harness script presses the start screen's daily-run button once it may,
// and the run the player made on that road is posted, replayed by the server and put on the daily board
// at the score the game had.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "game/RunFixture.h"
#include "game/games_service/DailyRun.h"
#include "game/platform/Platform.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"
#include "harness/GameHarness.h"
#include "sdk/NetworkGamesService.h"
#include "sdk/Sandbox.h"
#include "support/BoardProcess.h"
#include "support/PostgresCluster.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

constexpr double kPressAt = 6.0;  // the script's press of the daily-run button, in game time

enum class Store { Sqlite, Postgres };

class DailyRunOnTheBoard : public ::testing::TestWithParam<Store> {
protected:
    DailyRunOnTheBoard() {
        gametest::resetRunStatics();
        game::CanvasController::resetStatics();
        carrot::Log::clear();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(fs::path(CARROT_SOURCE_DIR) / "content");
    }
    ~DailyRunOnTheBoard() override {
        app.reset();
        gametest::resetRunStatics();
        carrot::Input::reset();
    }
    Json get(int port, const std::string& path) {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get(path.c_str());
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    std::string database() {
        if (GetParam() == Store::Sqlite) return (dir.path / "board.sqlite").string();
        static testing_support::PostgresCluster cluster;  // one for the program, started by the first case
        return cluster.createDatabase("daily" + std::to_string(getpid()));
    }
    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
};

TEST_P(DailyRunOnTheBoard, ARunOnTheServersSeedOfTheDayLandsOnTheDailyBoard) {
    testing_support::BoardProcess board(CARROT_BOARD, database(), {"--game", CARROT_BINARY}, dir.path);
    fs::create_directories(dir.path / "data");
    carrot::PrefStore(dir.path / "data" / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
    std::ofstream(dir.path / "script.jsonl") << R"({"t":)" << kPressAt << R"(,"click":"DailyRunBtn"})" << "\n";
    carrot::AppOptions o;
    o.headless = true;
    o.seed = 21;
    o.ads = "fill=0";
    o.seconds = 600;
    o.script = (dir.path / "script.jsonl").string();
    o.dataDir = (dir.path / "data").string();
    o.record = (dir.path / "data" / sdk::kRunRecordingFile).string();
    o.recordIsTheProgramsOwn = true;
    o.gamesServer = "http://127.0.0.1:" + std::to_string(board.port());
    app = std::make_unique<carrot::App>(o);
    std::string error;
    ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
    sdk::useGamesServer(*app);
    auto* service = dynamic_cast<sdk::NetworkGamesService*>(game::Platform::gamesService());
    ASSERT_TRUE(service);
    game::setupGame(*app);
    app->scenes().loadList();
    app->scenes().switchTo(0);

    // The frames go on while the server is asked; only the script's press waits for its answer here.
    game::DailyRun& daily = app->world().ensureSystem<game::DailyRun>();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        const bool known = service->daySeed().has_value();
        if (known && app->world().clock().time > kPressAt + 1.0 && game::gamemanager::gamefailed) break;
        if (!known && app->world().clock().time > kPressAt - 0.5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            service->http().drain();  // the test's own wait, between frames
            service->http().deliver();
            continue;
        }
        app->step(1.0f / 60.0f);
    }
    const Json day = get(board.port(), "/v1/daily");
    ASSERT_TRUE(daily.current()) << "the press started the daily run";
    EXPECT_EQ(daily.current()->seed, day["seed"].get<uint64_t>()) << "on the server's seed";
    ASSERT_TRUE(game::gamemanager::gamefailed) << "the unsteered runner met a hurdle";
    const int score = static_cast<int>(game::gamemanager::score);
    ASSERT_GT(score, 0);
    // The game over posted the run; its answer comes once the server has replayed it.
    Json top;
    while (std::chrono::steady_clock::now() < end + std::chrono::seconds(30)) {
        service->http().drain();
        service->http().deliver();
        top = get(board.port(), "/v1/boards/daily?top=10");
        if (top.contains("entries") && !top["entries"].empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(top.contains("entries") && top["entries"].size() == 1u) << top.dump() << board.errors();
    EXPECT_EQ(top["entries"][0]["score"], score) << "the server's replay of the daily run scored it as the game did";
}

INSTANTIATE_TEST_SUITE_P(Stores, DailyRunOnTheBoard, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const auto& info) { return info.param == Store::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
