#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/platform/Platform.h"
#include "sdk/Sandbox.h"
#include "sdk/SandboxGamesService.h"
#include "sdk/TestAdView.h"
#include "support/TestApp.h"

using game::IGamesService;
using game::Platform;
using sdk::SandboxGamesService;

namespace {

namespace fs = std::filesystem;

// One run of the game on a data folder that outlives it.
struct Session {
    std::unique_ptr<carrot::App> app;
    sdk::Sandbox* sandbox = nullptr;
    // The defaults give an accepted sign-in and no custom flush. A test can pass its own disk
    // flush to observe or delay the moment when data is forced to the disk.
    Session(const fs::path& dir, bool signIn = true, carrot::FlushQueue::Sync diskFlush = {}) {
        testing_support::registerAllTypes();
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = dir.string();
        app = std::make_unique<carrot::App>(o);
        sdk::SandboxSettings s;
        s.latency = 0.5;
        s.signIn = signIn;
        s.diskFlush = std::move(diskFlush);
        sandbox = &sdk::setupSandbox(*app, s);
    }
    // This accessor is global and takes no session, so with two sessions alive it cannot tell them
    // apart. In that case games() must be used, which goes through this session's own sandbox.
    IGamesService& service() { return *Platform::gamesService(); }
    SandboxGamesService& games() { return sandbox->games(); }
    void seconds(double s) {
        // Time is turned into whole frames, rounded up: 0.6 seconds is 36 frames. The tiny
        // subtraction keeps a product that lands just above a whole number from costing an extra
        // frame.
        for (int i = 0, n = static_cast<int>(std::ceil(s * 60.0 - 1e-6)); i < n; ++i) app->step(1.0f / 60.0f);
    }
    bool signIn() {
        // The result lives in shared storage that the callback also holds, so an answer that comes
        // after this function has returned still writes to valid memory. It starts at -1, which
        // keeps no answer apart from a refusal, though both return false here.
        auto ok = std::make_shared<int>(-1);
        service().authenticate([ok](bool r) { *ok = r; });
        seconds(0.6);
        return *ok == 1;
    }
    // Reports and waits for the answer: 1 accepted, 0 refused, -1 no answer.
    int score(int64_t s, const std::string& board = "board") {
        auto ok = std::make_shared<int>(-1);
        service().reportScore(s, board, [ok](bool r) { *ok = r; });
        seconds(0.6);
        return *ok;
    }
    // Uses the same codes as score(): 1 accepted, 0 refused, -1 no answer within 0.6 seconds.
    int progress(const std::string& id, double p) {
        auto ok = std::make_shared<int>(-1);
        service().reportProgress(id, p, [ok](bool r) { *ok = r; });
        seconds(0.6);
        return *ok;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto& it : app->world().ensureSystem<carrot::UiSystem>().collectDrawItems())
            if (it.kind == carrot::UiDrawItem::Kind::Text) out.push_back(it.text);
        return out;
    }
    // The text must match a drawn item completely. Looking for "Achievement unlocked" therefore
    // does not find "Achievement unlocked: " followed by a name.
    bool showing(const std::string& t) {
        auto all = texts();
        return std::find(all.begin(), all.end(), t) != all.end();
    }
    // Where the notices' strips are drawn.
    std::vector<carrot::ScreenRect> strips() {
        std::vector<carrot::ScreenRect> out;
        for (auto& it : app->world().ensureSystem<carrot::UiSystem>().collectDrawItems())
            if (it.kind == carrot::UiDrawItem::Kind::Image && it.source && it.source->name == "Sandbox strip") out.push_back(it.rect);
        return out;
    }
};

TEST(GamesService, ARefusedSignInIsAnsweredFalseAndNothingIsStored) {
    testing_support::TempDir dir;
    Session s(dir.path, false);
    auto ok = std::make_shared<int>(-1);
    s.service().activate();
    s.service().authenticate([ok](bool r) { *ok = r; });
    EXPECT_EQ(*ok, -1) << "never inside the call";
    s.seconds(0.4);
    EXPECT_EQ(*ok, -1) << "not before the latency";
    s.seconds(0.2);
    EXPECT_EQ(*ok, 0);
    EXPECT_FALSE(s.games().signedIn());
    EXPECT_EQ(s.score(10), 0) << "the service refuses scores of a player who is not signed in";
    EXPECT_EQ(s.progress("ach", 100.0), 0);
    EXPECT_TRUE(s.games().scores("board").empty());
    EXPECT_FALSE(s.games().unlocked("ach"));
    s.service().showLeaderboardUI("board");
    EXPECT_TRUE(s.showing("Sign in to see the leaderboard"));
}

// Refused while the player is not signed in, the reports are kept (in the file) and delivered after the
// client's next sign-in, in a later launch: once, with the unlock's notice after the greeting.
TEST(GamesService, ARefusedReportIsDeliveredAfterTheNextSignIn) {
    testing_support::TempDir dir;
    {
        Session s(dir.path, false);
        EXPECT_FALSE(s.signIn());
        EXPECT_EQ(s.score(10), 0);
        EXPECT_EQ(s.score(30), 0);
        EXPECT_EQ(s.progress("ach", 100.0), 0);
        const carrot::Json pending = s.app->harness().dump()["gamesService"]["pending"];
        EXPECT_EQ(pending["scores"]["board"], (carrot::Json{30, 10}));
        EXPECT_EQ(pending["achievements"]["ach"].get<double>(), 100.0);
    }
    {
        Session s(dir.path);
        EXPECT_TRUE(s.games().scores("board").empty()) << "not before the sign-in";
        ASSERT_TRUE(s.signIn());
        EXPECT_EQ(s.games().scores("board"), (std::vector<int64_t>{30, 10}));
        EXPECT_TRUE(s.games().unlocked("ach"));
        EXPECT_TRUE(s.app->harness().dump()["gamesService"]["pending"]["scores"].empty());
        EXPECT_TRUE(s.showing("Signed in as Sandbox Player"));
        EXPECT_FALSE(s.showing("Achievement unlocked"));
        s.seconds(SandboxGamesService::kPopupSeconds);
        EXPECT_TRUE(s.showing("Achievement unlocked")) << "after the greeting";
    }
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    EXPECT_EQ(s.games().scores("board"), (std::vector<int64_t>{30, 10})) << "delivered once";
}

// A report the game made but whose answer never came (the game ended within the latency) is owed too.
TEST(GamesService, AReportCutOffBeforeItsAnswerIsDeliveredNextLaunch) {
    testing_support::TempDir dir;
    {
        Session s(dir.path);
        ASSERT_TRUE(s.signIn());
        s.service().reportScore(70, "board", [](bool) {});
        s.service().reportProgress("ach", 100.0, [](bool) {});
        s.seconds(0.1);
    }
    Session s(dir.path);
    EXPECT_TRUE(s.games().scores("board").empty());
    ASSERT_TRUE(s.signIn());
    EXPECT_EQ(s.games().scores("board"), std::vector<int64_t>{70});
    EXPECT_TRUE(s.games().unlocked("ach"));
    EXPECT_EQ(s.score(80), 1);
    EXPECT_EQ(s.games().scores("board"), (std::vector<int64_t>{80, 70})) << "an answered report is not owed again";
}

// The popup appears with the answer at 0.5 seconds and signIn() waits until 0.6, so it has just
// come up when it is checked. The vertical axis starts at the bottom, so a strip with its lower
// edge at 0 touches the bottom of the screen.
TEST(GamesService, ASignInIsGreetedByAPopupThatGoesByItself) {
    testing_support::TempDir dir;
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    EXPECT_TRUE(s.showing("Signed in as Sandbox Player"));
    const auto strips = s.strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].min.y, 0.0f) << "before the game says where: at the bottom edge, clear of the start screen's title";
    s.seconds(SandboxGamesService::kPopupSeconds + 0.1);
    EXPECT_FALSE(s.showing("Signed in as Sandbox Player"));
}

// The inner block ends the first session before the second opens the folder, since two at once
// would leave the second without write access to it. The lowest 32-bit value must come back
// unchanged and last, and the second board must not mix with the first.
TEST(GamesService, ScoresSurviveARestartBestFirstAndNegativesStayNegative) {
    testing_support::TempDir dir;
    {
        Session s(dir.path);
        ASSERT_TRUE(s.signIn());
        EXPECT_EQ(s.score(100), 1);
        EXPECT_EQ(s.score(-5), 1);
        EXPECT_EQ(s.score(INT64_C(-2147483648)), 1);
        EXPECT_EQ(s.score(300), 1);
        EXPECT_EQ(s.score(7, "other board"), 1);
    }
    // The scores are read without signing in, so the stored data is loaded when the service is set
    // up.
    Session again(dir.path);
    EXPECT_EQ(again.games().scores("board"), (std::vector<int64_t>{300, 100, -5, INT64_C(-2147483648)}));
    EXPECT_EQ(again.games().scores("other board"), std::vector<int64_t>{7});
}

// Twelve scores from 10 to 120 are reported in rising order. Ten are kept, so 10 and 20 drop out
// and the lowest left is 30. Each report is still answered as accepted, whatever falls off the
// end.
TEST(GamesService, ALeaderboardKeepsItsTenBest) {
    testing_support::TempDir dir;
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    for (int i = 1; i <= 12; ++i) ASSERT_EQ(s.score(i * 10), 1);
    auto kept = s.games().scores("board");
    ASSERT_EQ(kept.size(), SandboxGamesService::kKeptScores);
    EXPECT_EQ(kept.front(), 120);
    EXPECT_EQ(kept.back(), 30);
}

// Progress only rises: after 40, a report of 10 is accepted but leaves 40 in place. Values that
// are not a number or are negative are refused and leave no progress behind. A repeated full
// report succeeds and keeps the achievement unlocked.
TEST(GamesService, AchievementsSurviveARestartAndNeverGoBack) {
    testing_support::TempDir dir;
    {
        Session s(dir.path);
        ASSERT_TRUE(s.signIn());
        EXPECT_EQ(s.progress("first", 100.0), 1);
        EXPECT_EQ(s.progress("second", 40.0), 1);
        EXPECT_EQ(s.progress("second", 10.0), 1) << "accepted; the progress stays where it was";
        EXPECT_EQ(s.progress("bad", std::nan("")), 0);
        EXPECT_EQ(s.progress("bad", -1.0), 0);
    }
    Session again(dir.path);
    ASSERT_TRUE(again.signIn());
    EXPECT_TRUE(again.games().unlocked("first"));
    EXPECT_FALSE(again.games().unlocked("second"));
    EXPECT_DOUBLE_EQ(again.games().progress("second"), 40.0);
    EXPECT_DOUBLE_EQ(again.games().progress("bad"), 0.0);
    EXPECT_EQ(again.progress("first", 100.0), 1) << "unlocking twice is answered like the first time";
    EXPECT_TRUE(again.games().unlocked("first"));
}

// The achievement ids the shipped game unlocks, as its games-service manager holds them.
std::vector<std::string> shippedAchievementIds() {
    std::vector<std::string> ids;
    // The ids are read from the scene itself, so the test follows the game's data. Objects without
    // components are treated as having an empty list, and if no GPGManager is found the result is
    // empty, which the caller's check on ten ids catches.
    const carrot::Json scene = carrot::Content::readJson("scenes/first.json");
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", carrot::Json::array()))
            if (c.value("type", "") == "GPGManager") ids = c["AchievementIDs"].get<std::vector<std::string>>();
    return ids;
}

TEST(GamesService, AFirstUnlockPopsUpWhereTheGameAsked) {
    // Gravity 80 is the bottom edge, 48 the top (of the 540x960 screen).
    for (auto [gravity, bottom] : {std::pair{IGamesService::kGravityBottom, true}, std::pair{SandboxGamesService::kGravityTop, false}}) {
        SCOPED_TRACE(gravity);
        testing_support::TempDir dir;
        Session s(dir.path);
        ASSERT_TRUE(s.signIn());
        // The greeting from the sign-in must be gone first, or two strips would be drawn and the
        // count of one would fail.
        s.seconds(SandboxGamesService::kPopupSeconds + 0.1);
        s.service().setGravityForPopups(gravity);
        s.service().reportProgress("first", 100.0, nullptr);
        s.seconds(0.6);
        EXPECT_TRUE(s.showing("Achievement unlocked")) << "an id the service does not list is not shown";
        const auto strips = s.strips();
        ASSERT_EQ(strips.size(), 1u);
        // The edge to compare depends on the placement: the lower edge at 0 for the bottom, the
        // upper edge at 960 for the top.
        EXPECT_EQ(bottom ? strips[0].min.y : strips[0].max.y, bottom ? 0.0f : 960.0f);
        s.seconds(SandboxGamesService::kPopupSeconds);
        // The first popup has timed out by now, so anything shown after this second report would
        // be a new one. The callback is null in these reports, which the service accepts.
        s.service().reportProgress("first", 100.0, nullptr);
        s.seconds(0.6);
        EXPECT_FALSE(s.showing("Achievement unlocked")) << "only the first unlock is news";
    }
}

// Each achievement the game unlocks is news under its name, on the popup and on the achievements screen;
// its id, which means nothing to the player, is shown nowhere.
TEST(GamesService, AnUnlockedAchievementIsShownByItsName) {
    testing_support::TempDir dir;
    Session s(dir.path);
    const std::vector<std::string> ids = shippedAchievementIds();
    ASSERT_EQ(ids.size(), 10u);
    ASSERT_TRUE(s.signIn());
    s.seconds(SandboxGamesService::kPopupSeconds + 0.1);
    // A set drops duplicates, so comparing its size with the number of ids shows that no two
    // achievements share a name.
    std::set<std::string> names;
    for (const std::string& id : ids) {
        const std::string name = s.games().achievementName(id);
        EXPECT_FALSE(name.empty()) << id << " has no name";
        names.insert(name);
        s.service().reportProgress(id, 100.0, nullptr);
        s.seconds(0.6);
        EXPECT_TRUE(s.showing("Achievement unlocked: " + name)) << id;
        // Every drawn text is searched for the id as a part, so an id inside a longer line is
        // found as well.
        for (const std::string& t : s.texts()) EXPECT_EQ(t.find(id), std::string::npos) << t;
        // Waits for the popup to go, so the next achievement is checked on its own popup.
        s.seconds(SandboxGamesService::kPopupSeconds);
    }
    EXPECT_EQ(names.size(), ids.size()) << "each achievement a name of its own";
    s.service().showAchievementsUI();
    for (const std::string& id : ids) EXPECT_TRUE(s.showing("Unlocked   " + s.games().achievementName(id))) << id;
    for (const std::string& t : s.texts())
        for (const std::string& id : ids) EXPECT_EQ(t.find(id), std::string::npos) << t;
}

// Two scores and two achievements, one of them partial, are stored first. The leaderboard numbers
// its lines from the best score down, and the achievements screen shows either the word for
// unlocked or the percentage.
TEST(GamesService, ItsScreensShowWhatItKeeps) {
    testing_support::TempDir dir;
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    s.score(300);
    s.score(100);
    s.progress("first", 100.0);
    s.progress("second", 40.0);
    s.seconds(SandboxGamesService::kPopupSeconds);
    s.service().showLeaderboardUI("board");
    EXPECT_TRUE(s.showing("Leaderboard"));
    EXPECT_TRUE(s.showing("1.  Sandbox Player   300"));
    EXPECT_TRUE(s.showing("2.  Sandbox Player   100"));
    // The screen is closed through its button's operation, the same one the test ads use, and a
    // few frames are run before checking that it has gone.
    ASSERT_TRUE(carrot::Button::pressByOperation(s.app->world(), sdk::TestAdView::kClose));
    s.seconds(0.1);
    EXPECT_FALSE(s.showing("Leaderboard"));
    s.service().showAchievementsUI();
    EXPECT_TRUE(s.showing("Unlocked   first"));
    EXPECT_TRUE(s.showing("40 %   second"));
}

// However much a stored file lists, its screen shows a screenful of lines, the last saying how many more;
// a long id is shown cut short; a file listing more than the service ever keeps is set aside.
TEST(GamesService, ItsScreensShowAScreenfulOfWhatItKeeps) {
    auto achievements = [](size_t n, const std::string& id) {
        carrot::Json a = carrot::Json::object();
        for (size_t i = 0; i < n; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%05zu", i);
            a[id + number] = {{"progress", 10.0}, {"unlocked", false}};
        }
        return carrot::Json{{"leaderboards", carrot::Json::object()}, {"achievements", a}};
    };
    const std::string longId(100000, 'x');
    struct Case {
        const char* what;
        carrot::Json stored;
        std::vector<std::string> shown;  // the lines, in order
    };
    std::vector<std::string> nine;
    for (int i = 0; i < 9; ++i) nine.push_back("10 %   a0000" + std::to_string(i));
    auto plus = [](std::vector<std::string> v, const std::string& last) {
        v.push_back(last);
        return v;
    };
    const Case cases[] = {
        {"ten", achievements(10, "a"), plus(nine, "10 %   a00009")},
        {"eleven", achievements(11, "a"), plus(nine, "and 2 more")},
        {"as many as it keeps", achievements(SandboxGamesService::kMaxEntries, "a"),
         plus(nine, "and " + std::to_string(SandboxGamesService::kMaxEntries - 9) + " more")},
        {"an id of 100,000 bytes", achievements(1, longId), {"10 %   " + std::string(48, 'x') + "..."}},
        {"more than it ever keeps", achievements(SandboxGamesService::kMaxEntries + 1, "a"), {"No achievements yet"}},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::ofstream(dir.path / SandboxGamesService::kFileName) << c.stored.dump();
        carrot::Log::clear();
        Session s(dir.path);
        ASSERT_TRUE(s.signIn()) << c.what;
        s.seconds(SandboxGamesService::kPopupSeconds + 0.1);
        s.service().showAchievementsUI();
        s.seconds(0.1);
        std::vector<std::string> lines;
        for (const std::string& t : s.texts())
            if (t.find(" %   ") != std::string::npos || t.rfind("and ", 0) == 0 || t == "No achievements yet") lines.push_back(t);
        EXPECT_EQ(lines, c.shown) << c.what;
        const bool setAside = c.stored["achievements"].size() > SandboxGamesService::kMaxEntries;
        EXPECT_EQ(carrot::Log::contains("more than 10000 entries in a list"), setAside) << c.what;
    }
}

// After each report the file is read at once, and it must parse completely and hold one more score
// than before. The folder is also searched for a temporary file, so writing to a side file must
// end with it moved into place.
TEST(GamesService, EveryChangeLeavesAWholeFileAndNoTemporary) {
    testing_support::TempDir dir;
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    fs::path file = dir.path / SandboxGamesService::kFileName;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.score(i), 1);
        std::ifstream in(file);
        carrot::Json j = carrot::Json::parse(in);
        EXPECT_EQ(j["leaderboards"]["board"].size(), static_cast<size_t>(i + 1));
        for (auto& e : fs::directory_iterator(dir.path))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
    }
}

// A score is in the file in the frame that reports it; the flush to the disk, which may take a phone's flash
// tens of milliseconds, comes after on a thread of its own.
TEST(GamesService, AScoreIsInPlaceAtOnceAndFlushedOffTheGamesThread) {
    testing_support::TempDir dir;
    std::mutex m;
    std::condition_variable cv;
    bool held = true;
    std::atomic<int> flushes{0};
    std::atomic<bool> onGameThread{false};
    const std::thread::id game = std::this_thread::get_id();
    {
        Session s(dir.path, true, [&](int) {
            if (std::this_thread::get_id() == game) onGameThread = true;
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return !held; });
            ++flushes;
            return 0;
        });
        ASSERT_TRUE(s.signIn());
        ASSERT_EQ(s.score(42), 1) << "answered while the disk is held";
        std::ifstream in(dir.path / SandboxGamesService::kFileName);
        EXPECT_EQ(carrot::Json::parse(in)["leaderboards"]["board"][0]["score"], 42);
        EXPECT_EQ(flushes.load(), 0);
        {
            std::lock_guard<std::mutex> lock(m);
            held = false;
        }
        cv.notify_all();
    }
    EXPECT_FALSE(onGameThread.load());
    // The report is written when made (owed) and again when answered (on the board); a version still
    // waiting when the next comes is dropped, the last one never.
    EXPECT_GE(flushes.load(), 2) << "the file, then its folder, before the service is gone";
    EXPECT_LE(flushes.load(), 4);
    EXPECT_EQ(flushes.load() % 2, 0) << "each version's file and its folder";
}

// Losing the focus (going to the background, perhaps the last the process sees) puts the games data on
// the disk before the frame goes on, as it does the preferences.
TEST(GamesService, LosingTheFocusPutsTheDataOnTheDisk) {
    testing_support::TempDir dir;
    std::atomic<int> flushes{0};
    int atFrameEnd = 0;
    {
        Session s(dir.path, true, [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a slow disk
            ++flushes;
            return 0;
        });
        ASSERT_TRUE(s.signIn());
        ASSERT_EQ(s.score(42), 1);
        carrot::Input::setFocus(false);
        s.app->step(1.0f / 60.0f);
        atFrameEnd = flushes.load();
        carrot::Input::setFocus(true);
    }
    // The report is written when made and again when answered: one or both versions reach the disk, each
    // as its file and its folder, and the last of them before the frame went on.
    EXPECT_GE(atFrameEnd, 2) << "the file, then its folder, before the frame went on";
    EXPECT_EQ(atFrameEnd % 2, 0) << "each version's file and its folder";
    EXPECT_EQ(flushes.load(), atFrameEnd) << "nothing was left to flush once the frame went on";
}

// The second copy of the game on one data folder answers as usual but writes nothing there, so the first
// copy's file is never overwritten with what the second one kept.
TEST(GamesService, ASecondCopyOnOneDataFolderKeepsItsDataInMemory) {
    testing_support::TempDir dir;
    fs::path file = dir.path / SandboxGamesService::kFileName;
    // These local helpers go through the given session's own service, because two sessions are
    // alive at once and the global accessor serves only one.
    auto report = [](Session& s, int64_t score) {
        auto ok = std::make_shared<int>(-1);
        s.games().reportScore(score, "board", [ok](bool r) { *ok = r; });
        s.seconds(0.6);
        return *ok;
    };
    auto signIn = [](Session& s) {
        s.games().authenticate([](bool) {});
        s.seconds(0.6);
        return s.games().signedIn();
    };
    Session first(dir.path);
    ASSERT_TRUE(signIn(first));
    ASSERT_EQ(report(first, 100), 1);
    // Reads the file directly, so it shows what is on the disk and not what either copy holds in
    // memory.
    auto stored = [&] {
        std::ifstream in(file);
        carrot::Json j = carrot::Json::parse(in);
        std::vector<int64_t> out;
        for (auto& e : j["leaderboards"]["board"]) out.push_back(e["score"].get<int64_t>());
        return out;
    };
    {
        Session second(dir.path);
        EXPECT_TRUE(second.app->dataInMemoryOnly());
        EXPECT_EQ(second.games().scores("board"), std::vector<int64_t>{100}) << "it reads what the first stored";
        ASSERT_TRUE(signIn(second));
        EXPECT_EQ(report(second, 500), 1) << "kept in memory, so the game carries on as usual";
        EXPECT_EQ(second.games().scores("board"), (std::vector<int64_t>{500, 100}));
        // The second copy ranks 500 above 100 in its own list while the file still holds 100
        // alone.
        EXPECT_EQ(stored(), std::vector<int64_t>{100});
    }
    EXPECT_FALSE(first.app->dataInMemoryOnly());
    ASSERT_EQ(report(first, 200), 1);
    // After the second copy has closed, the first writes again. The file then holds 200 and 100,
    // so the 500 never reached it.
    EXPECT_EQ(stored(), (std::vector<int64_t>{200, 100}));
}

// A copy whose data folder is removed under it keeps the games data in memory and never makes the folder again.
TEST(GamesService, ACopyThatLosesItsDataFolderKeepsItsDataInMemory) {
    testing_support::TempDir dir;
    const fs::path data = dir.path / "data";
    Session first(data);
    ASSERT_TRUE(first.signIn());
    ASSERT_EQ(first.score(100), 1);
    ASSERT_TRUE(fs::exists(data / SandboxGamesService::kFileName));
    fs::remove_all(data);
    EXPECT_EQ(first.score(300), 1) << "kept in memory, so the game carries on as usual";
    EXPECT_EQ(first.games().scores("board"), (std::vector<int64_t>{300, 100}));
    EXPECT_FALSE(fs::exists(data)) << "the folder is not made again";
    EXPECT_TRUE(first.app->dataInMemoryOnly());
}

// Only the finished file is read at startup. The half-written temporary beside it is not taken for
// data, so the score of 42 from the first session is still there.
TEST(GamesService, AWriteCutShortLeavesTheStoredDataAsItWas) {
    testing_support::TempDir dir;
    fs::path file = dir.path / SandboxGamesService::kFileName;
    {
        Session s(dir.path);
        ASSERT_TRUE(s.signIn());
        ASSERT_EQ(s.score(42), 1);
    }
    // A crash in the middle of the next write leaves only a half temporary file behind.
    std::ofstream(file.string() + ".tmp") << R"({"leaderboards": {"board": [{"player": "Sand)";
    Session again(dir.path);
    EXPECT_EQ(again.games().scores("board"), std::vector<int64_t>{42});
}

// Tries two kinds of bad file: text that is not JSON, and valid JSON whose score is a word instead
// of a number. In both cases the service logs the file, starts with an empty board and goes on
// accepting scores.
TEST(GamesService, AnUnreadableFileIsKeptAsideAndTheServiceStartsAfresh) {
    testing_support::TempDir dir;
    fs::path file = dir.path / SandboxGamesService::kFileName;
    for (const char* text : {"{ broken", R"({"leaderboards": {"board": [{"score": "high"}]}, "achievements": {}})"}) {
        // The log is cleared on each pass, so the message must come from this pass and not from
        // the one before.
        carrot::Log::clear();
        std::ofstream(file) << text;
        Session s(dir.path);
        EXPECT_TRUE(carrot::Log::contains("games service data " + file.string() + " could not be read")) << text;
        EXPECT_TRUE(s.games().scores("board").empty());
        std::vector<fs::path> kept;
        for (auto& e : fs::directory_iterator(dir.path))
            if (e.path().filename().string().rfind(std::string(SandboxGamesService::kFileName) + ".unreadable-", 0) == 0)
                kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u) << text;
        std::ifstream in(kept[0]);
        // The file set aside must hold exactly the text that was written, so nothing of the
        // player's data is changed or cut.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
        ASSERT_TRUE(s.signIn());
        EXPECT_EQ(s.score(5), 1);
        // Removing it lets the next pass count one kept file again. The file stored by this pass
        // is overwritten when the next text is written.
        fs::remove(kept[0]);
    }
}

TEST(GamesService, TheDumpSaysWhatItKeeps) {
    testing_support::TempDir dir;
    Session s(dir.path);
    ASSERT_TRUE(s.signIn());
    s.score(-3);
    carrot::Json d = s.app->harness().dump()["gamesService"];
    EXPECT_TRUE(d["signedIn"].get<bool>());
    EXPECT_EQ(d["leaderboards"]["board"][0]["score"].get<int64_t>(), -3);
    ASSERT_GE(d["requests"].size(), 3u);
    EXPECT_EQ(d["requests"][0]["request"], "authenticate");
    EXPECT_EQ(d["requests"][1]["answer"], "signed in");
    EXPECT_EQ(d["requests"][2]["request"], "report score");
    EXPECT_EQ(d["requests"][2]["score"].get<int64_t>(), -3);
}

}  // namespace
