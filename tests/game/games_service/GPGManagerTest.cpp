/*
 * Runs the games service manager against a fake service that records each request and holds its
 * completion until the test answers, so accepted, refused and unanswered requests can be told
 * apart. A scene built from inline JSON creates the manager, and one frame signs it in. The
 * sign-in completion is then at the head of the fake's queue, so it must be answered before a
 * later answer can reach a score or an achievement. Results are read from the fake's records and
 * from the log. The last test instead compares the leaderboard setting with the first scene of the
 * real content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/games_service/GPGManager.h"
#include "game/games_service/GPGSids.h"
#include "game/platform/Platform.h"
#include "support/TestApp.h"

namespace {

using game::GPGManager;
using game::IGamesService;

// A games service that records every call and answers only when the test says so.
struct FakeGamesService : IGamesService {
    int activations = 0, authentications = 0;
    std::vector<int> gravities;
    struct Score {
        int64_t score;
        std::string board;
    };
    std::vector<Score> scores;
    std::vector<std::string> boardScreens;
    int achievementScreens = 0;
    struct Progress {
        std::string id;
        double progress;
    };
    std::vector<Progress> progress;
    std::vector<Completion> waiting;  // answers not yet given, in order

    void activate() override { ++activations; }
    void authenticate(Completion done) override {
        ++authentications;
        waiting.push_back(std::move(done));
    }
    void setGravityForPopups(int g) override { gravities.push_back(g); }
    void reportScore(int64_t s, const std::string& id, Completion done) override {
        scores.push_back({s, id});
        waiting.push_back(std::move(done));
    }
    void showLeaderboardUI(const std::string& id) override { boardScreens.push_back(id); }
    void showAchievementsUI() override { ++achievementScreens; }
    void reportProgress(const std::string& id, double p, Completion done) override {
        progress.push_back({id, p});
        waiting.push_back(std::move(done));
    }
    // Answers the oldest waiting request. The completion leaves the queue before it is called, so
    // one that makes a new request appends to a queue that no longer holds it. An empty queue is a
    // fatal failure, but that returns only from this helper and the calling test goes on.
    void answer(bool ok) {
        ASSERT_FALSE(waiting.empty());
        Completion c = std::move(waiting.front());
        waiting.erase(waiting.begin());
        c(ok);
    }
};

// A single object, not a list: callers put the brackets around it. The ids stand in the order of
// the unlock methods, so the first method reports a1 and the tenth a10.
const char* kManager = R"({"name": "GPGManager", "components": [{"type": "GPGManager", "LeaderboardID": "board-1",
    "AchievementIDs": ["a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"]}]})";

class GPGManagerTest : public ::testing::Test {
protected:
    // The service is declared below but already built here, because members are initialised before
    // the constructor body runs. It is installed before a scene is loaded, since the manager signs
    // in on its first frame.
    GPGManagerTest() {
        game::Platform::reset();
        game::Platform::setGamesService(service);
        app->scenes().setList({{"First", "scenes/first.json"}, {"Game", "scenes/game.json"}});
    }
    // The app goes first, so the world is torn down while the fake is still installed.
    ~GPGManagerTest() override {
        app.app.reset();
        game::Platform::reset();
    }
    void scene(int index, const std::string& objects) {
        carrot::Json j{{"objects", carrot::Json::parse(objects)}};
        app->scenes().switchTo(index, &j);
    }
    // The frame lets the manager start, which sends the sign-in. Its completion is left waiting,
    // so a test that wants to answer anything later has to answer it first.
    GPGManager& start() {
        scene(0, std::string("[") + kManager + "]");
        app.frames(1);
        return *app.world().findComponent<GPGManager>();
    }
    size_t lines(const std::string& text) {
        auto& l = carrot::Log::lines();
        return static_cast<size_t>(std::count(l.begin(), l.end(), text));
    }

    testing_support::TestApp app;
    std::shared_ptr<FakeGamesService> service = std::make_shared<FakeGamesService>();
};

// Accepted, the sign-in sets the popup gravity once and logs no failure; refused, it sets none and
// logs one line.
TEST_F(GPGManagerTest, SignsInAtStart) {
    struct Case {
        bool ok;
        std::vector<int> gravities;
        size_t failedLines;
    };
    for (const Case& c : {Case{true, {80}, 0}, Case{false, {}, 1}}) {
        SCOPED_TRACE(c.ok);
        // A manager outlives a scene load and keeps a second one from signing in, so the one from
        // the previous case must be gone first; otherwise the second case would count no
        // activation. The fake is then overwritten in place, which clears its records without
        // installing it again.
        for (GPGManager* old : app.world().findComponents<GPGManager>(true)) app.world().destroy(old->object());
        app.frames(1);
        *service = FakeGamesService();
        carrot::Log::clear();
        GPGManager& m = start();
        EXPECT_EQ(service->activations, 1);
        EXPECT_EQ(service->authentications, 1);
        service->answer(c.ok);
        EXPECT_EQ(service->gravities, c.gravities);
        EXPECT_EQ(lines("Login Failed"), c.failedLines);
        m.ShowAchievement();  // later operations go through whatever the answer was
        EXPECT_EQ(service->achievementScreens, 1);
    }
}

TEST_F(GPGManagerTest, ScoresAreWidenedWithTheirSign) {
    GPGManager& m = start();
    service->answer(true);
    // The negative values are the telling ones: widened without the sign, -1 would arrive as
    // 4294967295.
    const int32_t scores[] = {0, 1234, -1, -250, INT32_MIN, INT32_MAX};
    for (int32_t s : scores) m.postScore(s);
    ASSERT_EQ(service->scores.size(), std::size(scores));
    for (size_t i = 0; i < std::size(scores); ++i) {
        SCOPED_TRACE(scores[i]);
        EXPECT_EQ(service->scores[i].score, static_cast<int64_t>(scores[i]));
        EXPECT_EQ(service->scores[i].board, "board-1");
    }
    EXPECT_EQ(service->scores[2].score, int64_t{-1});
    // The sign-in was answered above, so these two answers go to the first two scores; the other
    // four stay waiting.
    service->answer(true);
    service->answer(false);
    EXPECT_EQ(lines("Score post Success"), 1u);
    EXPECT_EQ(lines("Score post Failed"), 1u);
}

// The sign-in is still unanswered here, so neither screen waits for it. The log is cleared after
// the start to leave just the two lines of the calls.
TEST_F(GPGManagerTest, Screens) {
    GPGManager& m = start();
    carrot::Log::clear();
    m.ShowLeaderboard();
    m.ShowAchievement();
    EXPECT_EQ(service->boardScreens, std::vector<std::string>{"board-1"});
    EXPECT_EQ(service->achievementScreens, 1);
    EXPECT_EQ(carrot::Log::lines(), (std::vector<std::string>{"learderboard", "Achievements"}));
}

TEST_F(GPGManagerTest, AchievementUnlocks) {
    struct Case {
        void (GPGManager::*unlock)();
        const char* id;
        const char* success;  // nullptr: nothing logged
        const char* failure;
    };
    // The first five unlocks log their outcome and the last five report without logging, whichever
    // way the service answers.
    const Case cases[] = {
        {&GPGManager::UnlockAchievment01, "a1", "1st achievement Success", "1st achievement Failed"},
        {&GPGManager::UnlockAchievment02, "a2", "2nd achievement Success", "2nd achievement Failed"},
        {&GPGManager::UnlockAchievment03, "a3", "3rd achievement Success", "3rd achievement Failed"},
        {&GPGManager::UnlockAchievment04, "a4", "4th achievement Success", "4th achievement Failed"},
        {&GPGManager::UnlockAchievment05, "a5", "5th achievement Success", "5th achievement Failed"},
        {&GPGManager::UnlockAchievment06, "a6", nullptr, nullptr},
        {&GPGManager::UnlockAchievment07, "a7", nullptr, nullptr},
        {&GPGManager::UnlockAchievment08, "a8", nullptr, nullptr},
        {&GPGManager::UnlockAchievment09, "a9", nullptr, nullptr},
        {&GPGManager::UnlockAchievment10, "a10", nullptr, nullptr},
    };
    GPGManager& m = start();
    // With the sign-in out of the queue, each answer in the loop belongs to the unlock just
    // called.
    service->answer(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (bool ok : {true, false}) {
            service->progress.clear();
            carrot::Log::clear();
            (m.*c.unlock)();
            ASSERT_EQ(service->progress.size(), 1u);
            EXPECT_EQ(service->progress[0].id, c.id);
            EXPECT_EQ(service->progress[0].progress, 100.0);
            service->answer(ok);
            const char* expected = ok ? c.success : c.failure;
            if (expected)
                EXPECT_EQ(carrot::Log::lines(), std::vector<std::string>{expected});
            else
                EXPECT_TRUE(carrot::Log::lines().empty());
        }
    }
}

// With two ids configured, the third and tenth unlocks have no entry and must not reach the
// service, while the second uses the last valid entry.
TEST_F(GPGManagerTest, AnUnlockWithoutItsEntryDoesNothing) {
    scene(0, R"([{"name": "GPGManager", "components": [{"type": "GPGManager", "AchievementIDs": ["a1", "a2"]}]}])");
    app.frames(1);
    GPGManager& m = *app.world().findComponent<GPGManager>();
    m.UnlockAchievment03();
    m.UnlockAchievment10();
    EXPECT_TRUE(service->progress.empty());
    m.UnlockAchievment02();
    m.UnlockAchievment02();  // twice: reported twice, the service decides
    EXPECT_EQ(service->progress.size(), 2u);
}

TEST_F(GPGManagerTest, ReloadingLeavesOneManagerSignedInOnce) {
    GPGManager& first = start();
    // Each pass loads a scene that brings its own manager, and the frames give the duplicate time
    // to go. The first one has to be the survivor, as it is the one already signed in.
    for (int i = 0; i < 2; ++i) {
        scene(0, std::string("[") + kManager + "]");
        app.frames(2);
    }
    EXPECT_EQ(app.world().findComponents<GPGManager>(true).size(), 1u);
    EXPECT_EQ(GPGManager::Instance(), &first);
    EXPECT_EQ(service->activations, 1);
    EXPECT_EQ(service->authentications, 1);
    // This scene has no manager of its own, so the instance can only be the one carried over.
    scene(1, "[]");
    EXPECT_EQ(GPGManager::Instance(), &first);
}

// Takes back the service the fixture installed. Reaching the end without a crash is most of the
// check; the leaderboard line shows that the call is logged even with nobody to show the screen.
TEST_F(GPGManagerTest, NoServiceInstalledIsQuiet) {
    game::Platform::reset();
    GPGManager& m = start();
    m.postScore(5);
    m.ShowLeaderboard();
    m.UnlockAchievment01();
    EXPECT_EQ(lines("learderboard"), 1u);
}

TEST(GPGSids, TheLeaderboardSettingMatchesTheManagerOfTheFirstScene) {
    testing_support::TestApp app;
    game::GPGSids::load();
    // Checking the length first keeps two missing values from passing as a match below.
    EXPECT_EQ(game::GPGSids::leaderboard_tulmo_run_tulmo_run.size(), 18u);
    carrot::Json first = carrot::Content::readJson("scenes/first.json");
    std::string board;
    for (auto& o : first["objects"])
        for (auto& c : o.value("components", carrot::Json::array()))
            if (c.value("type", "") == "GPGManager") board = c.value("LeaderboardID", "");
    EXPECT_EQ(board, game::GPGSids::leaderboard_tulmo_run_tulmo_run);
}

}  // namespace
