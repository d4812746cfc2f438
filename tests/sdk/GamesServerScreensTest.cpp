// The games server's own leaderboard and achievements screens: the shared board's top with names and
// scores and the player's own place with the scores around it, the server's achievements, a loading
// line until the answer comes and the server's absence said as such; laid out at every screen shape.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/app/App.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/RunFixture.h"
#include "game/platform/Platform.h"
#include "game/screens/CanvasController.h"
#include "harness/GameHarness.h"
#include "sdk/GamesServerScreens.h"
#include "sdk/NetworkGamesService.h"
#include "sdk/Sandbox.h"
#include "server/BoardStore.h"
#include "server/Sql.h"
#include "server/Token.h"
#include "support/BoardProcess.h"
#include "game/screens/ScreenShapeTable.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;
using carrot::ScreenRect;
using sdk::GamesServerScreens;
using Entry = GamesServerScreens::Entry;

namespace {

// --- The lines, from the server's answers ---

struct BoardCase {
    const char* what;
    std::vector<Entry> top;
    std::optional<std::vector<Entry>> around;
    std::vector<std::string> lines;
};

std::vector<Entry> ranks(int from, int to, int meAt = 0) {
    std::vector<Entry> out;
    for (int r = from; r <= to; ++r) out.push_back({r, "P" + std::to_string(r), 1000 - r, r == meAt});
    return out;
}

TEST(GamesServerScreenLines, TheTopAndThePlayersOwnPlace) {
    const std::vector<BoardCase> cases = {
        {"an empty board, signed in", {}, std::vector<Entry>{}, {"No scores yet"}},
        {"an empty board, signed out", {}, std::nullopt, {"No scores yet", "Sign in to see your rank"}},
        {"the player among the top",
         ranks(1, 3),
         ranks(1, 3, 2),
         {"1.  P1   999", "2.  P2   998  (you)", "3.  P3   997"}},
        {"no score of the player's yet", ranks(1, 2), std::vector<Entry>{}, {"1.  P1   999", "2.  P2   998", "No score of yours yet"}},
        {"signed out", ranks(1, 1), std::nullopt, {"1.  P1   999", "Sign in to see your rank"}},
        {"the player far down: the head, a gap, the player's neighbours",
         ranks(1, 10),
         ranks(39, 41, 40),
         {"1.  P1   999", "2.  P2   998", "3.  P3   997", "4.  P4   996", "5.  P5   995", "6.  P6   994", "...",
          "39.  P39   961", "40.  P40   960  (you)", "41.  P41   959"}},
        {"the player tenth of a full top",
         ranks(1, 10),
         ranks(9, 11, 10),
         {"1.  P1   999", "2.  P2   998", "3.  P3   997", "4.  P4   996", "5.  P5   995", "6.  P6   994", "7.  P7   993",
          "8.  P8   992", "9.  P9   991", "10.  P10   990  (you)"}},
        {"the player last: no neighbour below", ranks(1, 10), ranks(11, 12, 12),
         {"1.  P1   999", "2.  P2   998", "3.  P3   997", "4.  P4   996", "5.  P5   995", "6.  P6   994", "...", "11.  P11   989",
          "12.  P12   988  (you)"}},
    };
    for (const BoardCase& c : cases) {
        const auto lines = GamesServerScreens::boardLines(c.top, c.around);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_LE(lines.size(), GamesServerScreens::kShownLines) << c.what;
    }
    // Ten of a full board above the player at eleventh: ten lines at most, the player's among them.
    const auto full = GamesServerScreens::boardLines(ranks(1, 10), ranks(10, 12, 11));
    EXPECT_EQ(full.size(), GamesServerScreens::kShownLines);
    EXPECT_EQ(full[8], "11.  P11   989  (you)");
}

TEST(GamesServerScreenLines, ANameIsShownPrintableAndAtTheServersLength) {
    const auto lines = GamesServerScreens::boardLines({{1, "ab\x01" "c\x7f", 5}, {2, "ABCDEFGHIJKLMNOPQRS", 4}, {3, "Zoë", 3}},
                                                      std::vector<Entry>{});
    EXPECT_EQ(lines[0], "1.  abc   5");
    EXPECT_EQ(lines[1], "2.  ABCDEFGHIJKLMNOP...   4");
    EXPECT_EQ(lines[2], "3.  Zoë   3");
}

TEST(GamesServerScreenLines, AnswersNotTheServersAreNotRead) {
    EXPECT_FALSE(GamesServerScreens::entriesOf(Json::parse(R"({"entries": [{"rank": "1", "name": "a", "score": 1}]})")));
    EXPECT_FALSE(GamesServerScreens::entriesOf(Json::parse(R"({"entries": {}})")));
    EXPECT_FALSE(GamesServerScreens::achievementsOf(Json::parse(R"({"achievements": [{"id": "x", "name": 3, "unlocked": true}]})")));
    const auto ok = GamesServerScreens::achievementsOf(
        Json::parse(R"({"achievements": [{"id": "x", "name": "First", "unlocked": true, "run": 4}, {"id": "y", "name": "", "unlocked": false}]})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(GamesServerScreens::achievementLines(*ok), (std::vector<std::string>{"Unlocked   First", "Locked   y"}));
}

// --- The screens, through a real server, at every shape ---

ScreenRect rectOf(const Json& j) { return {{j[0].get<float>(), j[1].get<float>()}, {j[2].get<float>(), j[3].get<float>()}}; }

bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    const float slack = 0.5f;
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack && inner.max.x <= outer.max.x + slack &&
           inner.max.y <= outer.max.y + slack;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    const float slack = 0.5f;
    return a.min.x < b.max.x - slack && b.min.x < a.max.x - slack && a.min.y < b.max.y - slack && b.min.y < a.max.y - slack;
}

constexpr int kPlayerRank = 20;
const char* const kMe = "Me Myself";

// A board of thirty players with the widest names the server takes, the game's own player twentieth,
// and one achievement of that player's: written into the store as verified runs would leave it.
struct FilledBoard {
    testing_support::TempDir dir;
    std::string token = board::Token::generate();
    std::unique_ptr<testing_support::BoardProcess> process;
    FilledBoard() {
        const std::string db = (dir.path / "board.sqlite").string();
        {
            board::BoardStore store(db, 1);
            board::Player p;
            for (int i = 1; i <= 30; ++i) {
                const bool me = i == kPlayerRank;
                std::string name = me ? kMe : std::string(14, 'W') + char('A' + i / 10) + char('A' + i % 10);
                store.createPlayer(name, board::Token::hash(me ? token : board::Token::generate()), 1, p);
                store.putScore("all-time", "", p.id, 9999000 - i * 1000, i);
                if (me)
                    store.transaction([&](board::SqlConnection& c) {
                        c.run("INSERT INTO achievements (player_id, achievement, run_id) VALUES ($1, $2, $3)",
                              {p.id, std::string("Milestone1"), int64_t{i}});
                    });
            }
        }
        process = std::make_unique<testing_support::BoardProcess>(
            CARROT_BOARD, db, std::vector<std::string>{"--game", CARROT_BINARY, "--requests-per-minute", "60000"}, dir.path);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(process->port()); }
};

class ServerScreens : public ::testing::Test {
protected:
    ServerScreens() {
        gametest::resetRunStatics();
        game::CanvasController::resetStatics();
        carrot::Log::clear();
        testing_support::registerAllTypes();
        carrot::Content::setRoot(fs::path(CARROT_SOURCE_DIR) / "content");
    }
    ~ServerScreens() override {
        app.reset();
        gametest::resetRunStatics();
        carrot::Input::reset();
        carrot::Display::reset();
    }
    // The game as the program runs it against `server`, signed in already as `token`'s player.
    void launch(const std::string& server, const std::string& token, const screenstest::Shape& shape) {
        const fs::path data = dir.path / "data";
        fs::create_directories(data);
        carrot::PrefStore(data / carrot::PrefStore::kFileName).setInt("HintsShown", 1);
        if (!token.empty()) std::ofstream(data / sdk::NetworkGamesService::kTokenFile) << Json{{"server", server}, {"token", token}}.dump();
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 3;
        o.ads = "fill=0,autoclose=0";
        o.seconds = 60;
        o.dataDir = data.string();
        o.width = shape.width;
        o.height = shape.height;
        o.safeArea = shape.safeArea;
        o.dpi = shape.dpi;
        o.record = (data / sdk::kRunRecordingFile).string();
        o.recordIsTheProgramsOwn = true;
        o.gamesServer = server;
        app = std::make_unique<carrot::App>(o);
        std::string error;
        ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
        sdk::useGamesServer(*app);
        service = dynamic_cast<sdk::NetworkGamesService*>(game::Platform::gamesService());
        ASSERT_TRUE(service);
        game::setupGame(*app);
        app->scenes().loadList();
        app->scenes().switchTo(0);
        ASSERT_TRUE(until([&] { return app->scenes().activeIndex() == 1; }, 5.0));
        seconds(1.0);
        ASSERT_TRUE(press("LeaderbordBtn"));
        seconds(0.8);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->step(1.0f / 60.0f);
    }
    void seconds(double s) {
        const double end = app->world().clock().time + s - 1e-9;
        while (app->world().clock().time < end) frames(1);
    }
    bool until(const std::function<bool()>& done, double limit) {
        const double end = app->world().clock().time + limit;
        while (!done()) {
            if (app->world().clock().time >= end) return false;
            frames(1);
        }
        return true;
    }
    bool press(const std::string& op) { return carrot::Button::pressByOperation(app->world(), op); }
    // Every answer to what was asked so far, taken in a frame as the game takes them.
    void answers() {
        service->http().drain();
        frames(2);
    }
    // The lines of the games server's screen now up, as the objects hold them.
    std::vector<std::string> screenLines() {
        std::vector<std::string> out;
        for (auto& o : app->world().objects())
            if (!o->destroyed() && o->activeInHierarchy() && o->name.rfind("Sandbox line ", 0) == 0)
                out.push_back(o->getComponent<carrot::Text>()->text);
        return out;
    }
    // The screen's words, on the layout the dump reports: each inside the safe area and drawn inside its
    // box, none over another or under the close button, the lines all at one size.
    void checkLayout(const std::string& what) {
        SCOPED_TRACE(what);
        const Json layout = app->harness().dump()["layout"];
        const ScreenRect safe = rectOf(layout["safeArea"]);
        std::optional<ScreenRect> close;
        for (const Json& b : layout["buttons"])
            if (b["operation"] == "CloseTestAd" && b["reachable"].get<bool>()) close = rectOf(b["rect"]);
        ASSERT_TRUE(close) << "the screen can be closed";
        EXPECT_TRUE(inside(*close, safe));
        EXPECT_GE(close->size().x, layout["touchTarget"].get<float>() - 0.01f);
        struct Label {
            std::string text;
            ScreenRect box, ink;
            float size;
            bool line;
        };
        std::vector<Label> labels;
        for (const Json& t : layout["texts"]) {
            const std::string name = t["name"];
            if (name.find("/Sandbox backdrop/") == std::string::npos || name.find("/Sandbox close/") != std::string::npos) continue;
            labels.push_back({t["text"], rectOf(t["box"]), rectOf(t["ink"]), t["fontSize"].get<float>(),
                              name.find("/Sandbox line") != std::string::npos});
        }
        ASSERT_GE(labels.size(), 3u);
        float lineSize = 0;
        for (const Label& l : labels)
            if (l.line) lineSize = std::max(lineSize, l.size);
        for (const Label& l : labels) {
            EXPECT_TRUE(inside(l.box, safe)) << "'" << l.text << "' leaves the safe area";
            EXPECT_TRUE(inside(l.ink, l.box)) << "'" << l.text << "' runs out of its box";
            EXPECT_FALSE(overlap(l.ink, *close)) << "'" << l.text << "' lies under the close button";
            // A line of the widest name the server takes is drawn a little smaller, never much.
            if (l.line) {
                EXPECT_GE(l.size, 0.85f * lineSize) << "'" << l.text << "' is shrunk to fit";
            }
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(overlap(labels[i].ink, labels[j].ink)) << "'" << labels[i].text << "' overlaps '" << labels[j].text << "'";
    }
    void closeScreen() {
        for (int i = 0; i < 10 && !screenLines().empty(); ++i) {
            press("CloseTestAd");
            frames(1);
        }
        ASSERT_TRUE(screenLines().empty()) << "the screen never closed";
    }

    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
    sdk::NetworkGamesService* service = nullptr;
};

FilledBoard& filled() {
    static const auto b = std::make_unique<FilledBoard>();  // one server for every shape; stopped at the program's exit
    return *b;
}

class ServerScreensAtShape : public ServerScreens, public ::testing::WithParamInterface<screenstest::Shape> {};

TEST_P(ServerScreensAtShape, TheSharedBoardAndTheAchievementsFit) {
    ASSERT_NO_FATAL_FAILURE(launch(filled().url(), filled().token, GetParam()));
    ASSERT_TRUE(press("ShowLeaderboard"));
    answers();
    const std::vector<std::string> lines = screenLines();
    ASSERT_EQ(lines.size(), GamesServerScreens::kShownLines) << filled().process->errors();
    EXPECT_EQ(lines[0], "1.  WWWWWWWWWWWWWWAB   9998000");
    EXPECT_EQ(lines[6], "...");
    EXPECT_EQ(lines[8], std::to_string(kPlayerRank) + ".  " + kMe + "   " + std::to_string(9999000 - kPlayerRank * 1000) + "  (you)");
    EXPECT_EQ(service->boardLines(), lines) << "the dump says what the screen shows";
    checkLayout("the leaderboard");
    closeScreen();

    ASSERT_TRUE(press("ShowAchievement"));
    answers();
    const std::vector<std::string> achievements = screenLines();
    ASSERT_EQ(achievements.size(), 10u);
    EXPECT_EQ(achievements[0], "Unlocked   First Points");
    EXPECT_EQ(achievements[9], "Locked   Second Chance");
    checkLayout("the achievements");
}

INSTANTIATE_TEST_SUITE_P(, ServerScreensAtShape, ::testing::ValuesIn(screenstest::kShapes),
                         [](const ::testing::TestParamInfo<screenstest::Shape>& i) { return std::string(i.param.name); });

TEST_F(ServerScreens, TheScreensSayTheyAreLoadingThenThatTheServerIsAway) {
    // A port nothing listens on (taken, then let go): every request is refused at once.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(sock);
    const std::string server = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    ASSERT_NO_FATAL_FAILURE(launch(server, board::Token::generate(), screenstest::kShapes[0]));
    for (const char* op : {"ShowLeaderboard", "ShowAchievement"}) {
        SCOPED_TRACE(op);
        ASSERT_TRUE(press(op));
        EXPECT_EQ(screenLines(), std::vector<std::string>{GamesServerScreens::kLoading}) << "up at once, before any answer";
        frames(2);
        checkLayout("loading");
        answers();
        EXPECT_EQ(screenLines(), std::vector<std::string>{GamesServerScreens::kUnreachable});
        checkLayout("unreachable");
        closeScreen();
    }
    const auto& log = carrot::Log::lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "learderboard"), log.end()) << "the manager's own log line stays";
    EXPECT_NE(std::find(log.begin(), log.end(), "Achievements"), log.end());
}

}  // namespace
