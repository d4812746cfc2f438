// The games service of a real games server (carrot-board on SQLite, started here): a run played by the
// game is signed in for, posted as its recording, replayed by the server and put on the shared board at
// the score the game had; what the server could not be reached for is delivered after the next sign-in.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <fstream>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameSetup.h"
#include "game/RunFixture.h"
#include "game/platform/Platform.h"
#include "game/screens/CanvasController.h"
#include "harness/Autoplayer.h"
#include "harness/GameHarness.h"
#include "sdk/GamesServerQueue.h"
#include "sdk/NetworkGamesService.h"
#include "sdk/Sandbox.h"
#include "support/BoardProcess.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

bool logHas(const std::string& line) {
    for (const std::string& l : carrot::Log::lines())
        if (l == line) return true;
    return false;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class NetworkGames : public ::testing::Test {
protected:
    NetworkGames() {
        gametest::resetRunStatics();
        game::CanvasController::resetStatics();
        carrot::Log::clear();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(fs::path(CARROT_SOURCE_DIR) / "content");
    }
    ~NetworkGames() override {
        app.reset();
        gametest::resetRunStatics();
        carrot::Input::reset();
    }
    std::unique_ptr<testing_support::BoardProcess> startBoard(int port = 0) {
        std::vector<std::string> args = {"--game", CARROT_BINARY};
        if (port) args.insert(args.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        return std::make_unique<testing_support::BoardProcess>(CARROT_BOARD, (dir.path / "board.sqlite").string(), args,
                                                               dir.path);
    }
    // The game as the program runs it against `server`, with the autoplayer playing until it lapses.
    void launch(const std::string& server, bool autoplay = true) {
        fs::create_directories(dir.path / "data");
        carrot::PrefStore(dir.path / "data" / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 21;
        o.ads = "fill=0";
        o.autoplay = autoplay;
        o.seconds = 600;
        o.dataDir = (dir.path / "data").string();
        o.record = (dir.path / "data" / sdk::kRunRecordingFile).string();
        o.recordIsTheProgramsOwn = true;  // as the program records a run played against a server
        o.gamesServer = server;
        app = std::make_unique<carrot::App>(o);
        std::string error;
        ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
        sdk::useGamesServer(*app);
        service = dynamic_cast<sdk::NetworkGamesService*>(game::Platform::gamesService());
        ASSERT_TRUE(service);
        game::setupGame(*app);
        if (autoplay) game::Autoplayer::attach(*app, {20.0f});
        app->scenes().loadList();
        app->scenes().switchTo(0);
    }
    // Frames of game time until `done`, giving the server's thread real time once the game has run a while.
    bool until(const std::function<bool()>& done, double gameSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end || app->world().clock().time > gameSeconds) return false;
            app->step(1.0f / 60.0f);
            if (app->world().clock().time > 20.0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The answers of what was sent so far, without another frame of the game.
    void answers() {
        service->http().drain();
        service->http().deliver();
    }
    int best() const { return carrot::PrefStore::current()->getInt("highscore"); }
    Json achievementsOf(int port, const std::string& token) {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get("/v1/achievements", {{"Authorization", "Bearer " + token}});
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    std::string keptToken() {
        return Json::parse(readText(dir.path / "data" / sdk::NetworkGamesService::kTokenFile))["token"].get<std::string>();
    }
    Json topOfTheBoard(int port) {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get("/v1/boards/all-time?top=10");
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
    sdk::NetworkGamesService* service = nullptr;
};

TEST_F(NetworkGames, ARunIsPostedAsItsRecordingAndVerifiedToItsExactScore) {
    auto board = startBoard();
    ASSERT_NO_FATAL_FAILURE(launch("http://127.0.0.1:" + std::to_string(board->port())));
    ASSERT_TRUE(until([&] { return service->signedIn(); }, 30.0)) << board->errors();
    // The first game over posts its best score: the run's recording up to that frame goes.
    ASSERT_TRUE(until([&] { return best() > 0; }, 400.0));
    answers();
    EXPECT_TRUE(logHas("Score post Success")) << board->errors();
    const Json top = topOfTheBoard(board->port());
    ASSERT_TRUE(top.contains("entries") && !top["entries"].empty()) << top.dump();
    EXPECT_EQ(top["entries"][0]["score"], best()) << "the server's replay scored the run as the game did";
    // The token is the player's alone: kept readable by the player only, and never in the log.
    const fs::path kept = dir.path / "data" / sdk::NetworkGamesService::kTokenFile;
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string token = keptToken();
    ASSERT_GE(token.size(), 16u);
    for (const std::string& l : carrot::Log::lines()) EXPECT_EQ(l.find(token), std::string::npos) << l;
    // The shared board, with the player's rank, is what the leaderboard shows.
    answers();
    ASSERT_FALSE(service->boardLines().empty());
    EXPECT_EQ(service->boardLines()[0].rfind("1. ", 0), 0u) << service->boardLines()[0];
    EXPECT_NE(service->boardLines()[0].find(" " + std::to_string(best())), std::string::npos) << service->boardLines()[0];
    // The run's first points unlocked their achievement through the server, which replayed the run up to
    // the frame that reached them; its achievements screen lists it so.
    EXPECT_TRUE(logHas("1st achievement Success")) << board->errors();
    const Json held = achievementsOf(board->port(), token);
    ASSERT_TRUE(held.contains("achievements")) << held.dump();
    EXPECT_EQ(held["achievements"][0]["name"], "First Points");
    EXPECT_EQ(held["achievements"][0]["unlocked"], true);
    service->showAchievementsUI();
    answers();
    ASSERT_FALSE(service->achievementLines().empty());
    EXPECT_EQ(service->achievementLines()[0], "Unlocked   First Points");
    EXPECT_EQ(service->owedUnlocks(), 0u) << "every unlock was settled";
}

TEST_F(NetworkGames, AnAchievementNoVerifiedRunReachedIsRefused) {
    auto board = startBoard();
    ASSERT_NO_FATAL_FAILURE(launch("http://127.0.0.1:" + std::to_string(board->port())));
    ASSERT_TRUE(until([&] { return service->signedIn(); }, 30.0)) << board->errors();
    ASSERT_TRUE(until([&] { return logHas("1st achievement Success"); }, 60.0)) << board->errors();
    // A revive's achievement, claimed in a run that had none (no video is ever ready here): the run so
    // far goes as the proof, its replay reaches no revive, and the server says no.
    std::optional<bool> answer;
    service->reportProgress("CgkIcarrotlaneEAIQCg", 100.0, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(until([&] {
        answers();
        return answer.has_value();
    }, 120.0)) << board->errors();
    EXPECT_FALSE(*answer);
    const Json held = achievementsOf(board->port(), keptToken());
    ASSERT_TRUE(held.contains("achievements")) << held.dump();
    EXPECT_EQ(held["achievements"][9]["name"], "Second Chance");
    EXPECT_EQ(held["achievements"][9]["unlocked"], false);
    EXPECT_EQ(held["achievements"][0]["unlocked"], true);
    EXPECT_EQ(service->owedUnlocks(), 0u) << "the server's no is final: nothing is owed";
    // An id that is not a plain id never goes into a request.
    answer.reset();
    service->reportProgress("../players/me", 100.0, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
    EXPECT_EQ(service->owedUnlocks(), 0u);
}

TEST_F(NetworkGames, ARunKeptAcrossAQuitIsDeliveredAfterTheNextLaunchSignsIn) {
    auto board = startBoard();
    const int port = board->port();
    const std::string server = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_NO_FATAL_FAILURE(launch(server));
    ASSERT_TRUE(until([&] { return service->signedIn(); }, 30.0)) << board->errors();
    board.reset();  // the server goes away
    ASSERT_TRUE(until([&] { return best() > 0; }, 400.0));
    answers();
    EXPECT_TRUE(logHas("Score post Failed"));
    ASSERT_EQ(service->undelivered(), 1u);
    const int32_t scored = best();
    // The run is in the data folder, the player's alone, before the game quits.
    const fs::path queue = dir.path / "data" / sdk::GamesServerQueue::kFileName;
    struct stat st {};
    ASSERT_EQ(::stat(queue.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Json::parse(readText(queue))[server]["runs"].size(), 1u);
    app.reset();  // quit
    gametest::resetRunStatics();
    game::CanvasController::resetStatics();

    board = startBoard(port);  // back, on the same store
    ASSERT_TRUE(topOfTheBoard(port)["entries"].empty());
    ASSERT_NO_FATAL_FAILURE(launch(server, false));
    ASSERT_TRUE(until([&] { return service->signedIn(); }, 30.0));
    answers();
    EXPECT_EQ(service->undelivered(), 0u) << board->errors();
    const Json top = topOfTheBoard(port);
    ASSERT_TRUE(top.contains("entries") && !top["entries"].empty()) << top.dump() << board->errors();
    EXPECT_EQ(top["entries"][0]["score"], scored) << "the last launch's run, verified to its score";
    // The unlocks the server was away for went once that run was verified: granted from its replay.
    answers();
    EXPECT_EQ(service->owedUnlocks(), 0u);
    EXPECT_EQ(achievementsOf(port, keptToken())["achievements"][0]["unlocked"], true);
    EXPECT_FALSE(Json::parse(readText(queue)).contains(server)) << "nothing is owed any more: " << readText(queue).substr(0, 300);
}

TEST_F(NetworkGames, WhatTheServerCouldNotBeReachedForIsDeliveredAfterTheNextSignIn) {
    auto board = startBoard();
    const int port = board->port();
    ASSERT_NO_FATAL_FAILURE(launch("http://127.0.0.1:" + std::to_string(port)));
    ASSERT_TRUE(until([&] { return service->signedIn(); }, 30.0)) << board->errors();
    board.reset();  // the server goes away
    ASSERT_TRUE(until([&] { return best() > 0; }, 400.0));
    answers();
    EXPECT_TRUE(logHas("Score post Failed")) << "an unreachable server is the service refusing";
    EXPECT_EQ(service->undelivered(), 1u) << "the refused run is kept";

    board = startBoard(port);  // back, on the same store
    bool signedIn = false;
    service->authenticate([&](bool ok) { signedIn = ok; });
    EXPECT_TRUE(signedIn) << "signed in with the kept token";
    answers();
    EXPECT_EQ(service->undelivered(), 0u) << board->errors();
    const Json top = topOfTheBoard(port);
    ASSERT_TRUE(top.contains("entries") && !top["entries"].empty()) << top.dump() << board->errors();
    EXPECT_EQ(top["entries"][0]["score"], best());
}

}  // namespace
