// The flow between the screens as the harness plays it: each case is a script of inputs (clicks, keys and
// raw pointer presses) timed from the moments the game itself reaches, and the dump it leaves.
#include <glm/glm.hpp>
#include <sstream>

#include "GameSceneFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace screenstest;
using carrot::Json;

constexpr double kStartAt = 1.0;  // the start button's click
constexpr float kWidth = 540.0f;

// What the cases are timed and placed by, found by playing the same game first: when the runner, left
// to run straight on after a start at kStartAt, dies, and where the buttons of the revive offer and of
// the pause screen are once shown.
struct Facts {
    double launched = 0.0;  // game time when the harness takes over from the launch
    double death = 0.0;
    std::map<std::string, carrot::ScreenRect> buttons;  // by operation
    glm::vec2 centre(const std::string& op) const { return buttons.at(op).center(); }
};

// A script, line by line.
class Script {
public:
    Script& click(double t, const char* op, bool optional = false) {
        line(t) << R"("click":")" << op << '"' << (optional ? R"(,"optional":true)" : "") << "}\n";
        return *this;
    }
    Script& back(double t) {
        line(t) << R"("key":"escape"})" << '\n';
        return *this;
    }
    Script& pointer(double t, const char* phase, glm::vec2 p) {
        line(t) << R"("pointer":")" << phase << R"(","x":)" << p.x << R"(,"y":)" << p.y << "}\n";
        return *this;
    }
    Script& start() { return click(kStartAt, "GameStartBtn"); }
    // A real tap: down and, a frame later, up at the same place.
    Script& tap(double t, glm::vec2 p) { return pointer(t, "down", p).pointer(t + 0.05, "up", p); }
    // A drag by d: down at p, its movement a frame later, the release after another.
    Script& drag(double t, glm::vec2 p, glm::vec2 d) {
        return pointer(t, "down", p).pointer(t + 1.0 / 60.0, "move", p + d).pointer(t + 2.0 / 60.0, "up", p + d);
    }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream& line(double t) {
        out_ << R"({"t":)" << t << ',';
        return out_;
    }
    std::ostringstream out_;
};

struct FlowCase {
    const char* name;
    std::string ads;
    double seconds;  // when the dump is taken: seconds after the death when `fromDeath`, else game time
    bool fromDeath;
    std::function<void(Script&, const Facts&)> script;  // after the start click
    std::function<void(const Json& dump, carrot::World& world, const Facts&)> check;
};

const std::string kAds = "latency=0.5,autoclose=2";

bool shownIn(const Json& dump, const char* panel) { return dump["panels"].value(panel, false); }

// The last answer of the sandbox record that matches, or null.
Json lastAnswer(const Json& dump, const std::string& network, const std::string& answer) {
    Json found;
    for (const Json& e : dump["ads"])
        if (e.value("network", "") == network && e.value("answer", "") == answer) found = e;
    return found;
}
Json lastGamesAnswer(const Json& dump, const std::string& answer) {
    Json found;
    for (const Json& e : dump["gamesService"]["requests"])
        if (e.value("answer", "") == answer) found = e;
    return found;
}

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

class Flow : public GameScene, public ::testing::WithParamInterface<FlowCase> {
protected:
    // The facts for one ads setting, found once.
    const Facts& facts(const std::string& ads) {
        static std::map<std::string, Facts> known;
        if (auto it = known.find(ads); it != known.end()) return it->second;
        Facts f;
        Script start;
        start.click(kStartAt, "GameStartBtn");
        const float dt = 1.0f / 60.0f;
        // The harness's own frame (its step carries out the script's steps first).
        auto runUntil = [&](const std::function<bool()>& done, double limit) {
            while (!done() && now() < limit) app->step(dt);
            return done();
        };
        auto keep = [&](const char* op) {
            for (auto& [name, r] : world().system<carrot::UiSystem>()->pressableButtons())
                if (name == op) f.buttons[op] = r;
        };
        auto inGame = [&] { return isShown(screens().inGamePanel) && !gamemanager::gamefailed; };
        launch({.ads = ads, .script = start.text(), .seconds = 120});
        f.launched = now();
        EXPECT_TRUE(runUntil(inGame, 20.0)) << "the run never started";
        runUntil([] { return false; }, now() + 1.0);  // the in-game panel is still
        keep("PauseBtn");
        EXPECT_TRUE(runUntil([] { return gamemanager::gamefailed; }, 90.0)) << "the runner never died";
        f.death = now();
        runUntil([] { return false; }, f.death + 3.0);  // the revive offer is up and still
        keep("ReviveBtn");
        keep("CancelBtn");
        // A second game for the pause screen.
        launch({.ads = ads, .script = start.text(), .seconds = 120});
        EXPECT_TRUE(runUntil(inGame, 20.0)) << "the run never started";
        EXPECT_TRUE(press("PauseBtn"));
        runUntil([] { return false; }, now() + 1.0);
        keep("ResumeBtn");
        app.reset();
        return known.emplace(ads, f).first->second;
    }
    using gamemanager = game::gamemanager;
};

TEST_P(Flow, Case) {
    const FlowCase& c = GetParam();
    const Facts f = facts(c.ads);
    ASSERT_GT(f.death, kStartAt) << "the unsteered runner never died";
    for (const char* op : {"PauseBtn", "ResumeBtn", "ReviveBtn", "CancelBtn"})
        ASSERT_TRUE(f.buttons.count(op)) << op << " was never on screen";
    Script s;
    c.script(s, f);
    launch({.ads = c.ads, .script = s.text(), .seconds = (c.fromDeath ? f.death : 0.0) + c.seconds - f.launched});
    ASSERT_NEAR(now(), f.launched, 1e-9) << "the launch is the probe's";
    EXPECT_EQ(run(), 0) << s.text();
    c.check(dump, world(), f);
}

// The body's up axis against the world's: 1 upright, 0 lying on its side.
float uprightness(carrot::World& w) {
    carrot::Object* body = w.find("Bunny/BunnyModel/Body");
    if (!body) return -2.0f;
    return glm::dot(glm::normalize(body->transform().rotation() * glm::vec3(0, 1, 0)), glm::vec3(0, 1, 0));
}

const FlowCase kCases[] = {
    {"PauseOnceTheRunHasFailedDoesNothing", kAds, 4.0, true,
     [](Script& s, const Facts& f) {
         // The pause button is still up while the in-game panel hides after the death.
         s.start().click(f.death + 0.1, "PauseBtn").click(f.death + 1.0, "ResumeBtn", true);
     },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(d["run"]["gamefailed"].get<bool>()) << "no revive without a video";
         EXPECT_FALSE(d["run"]["gamepaused"].get<bool>());
         EXPECT_FALSE(shownIn(d, "PausePanel"));
         EXPECT_TRUE(shownIn(d, "RetrivePanel")) << "the revive offer came as ever";
         EXPECT_EQ(d["games"]["revives"], 0);
     }},
    {"NoThanksBeforeTheReviveCameraLeavesTheGameOverCamera", kAds, 4.0, true,
     [](Script& s, const Facts& f) { s.start().click(f.death + 1.95, "CancelBtn"); },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(shownIn(d, "GameOverPanel"));
         EXPECT_FALSE(d["cameras"]["RetriveCamera"].get<bool>()) << "its pending switch-on went with the offer";
         EXPECT_TRUE(d["cameras"]["OverCamera"].get<bool>());
     }},
    {"WatchingBeforeTheReviveCameraKeepsItOff", "latency=0.5,autoclose=30", 4.0, true,
     [](Script& s, const Facts& f) { s.start().click(f.death + 1.95, "ReviveBtn"); },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(shownIn(d, "RetrivePanel")) << "the video is still playing";
         EXPECT_FALSE(d["cameras"]["RetriveCamera"].get<bool>());
     }},
    {"BackDuringTheReviveVideoIsTheVideosAndTheRewardRevives", kAds, 6.0, true,
     [](Script& s, const Facts& f) { s.start().click(f.death + 2.5, "ReviveBtn").back(f.death + 3.0); },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_FALSE(d["run"]["gamefailed"].get<bool>()) << "the watched video revived the runner";
         EXPECT_TRUE(shownIn(d, "InGamePanel"));
         EXPECT_EQ(d["games"]["revives"], 1);
         EXPECT_EQ(d["games"]["gameOvers"], 0) << "the back key never reached the revive panel";
     }},
    {"BackOnAPlayedVideoClosesItWithItsReward", "latency=0.5,autoclose=20", 11.0, true,
     [](Script& s, const Facts& f) {
         // The video plays 5 s; a back key while it plays does nothing, one after it closes it.
         s.start().click(f.death + 2.5, "ReviveBtn").back(f.death + 4.0).back(f.death + 8.5);
     },
     [](const Json& d, carrot::World&, const Facts& f) {
         Json closed = lastAnswer(d, "cached", "finished");
         ASSERT_TRUE(closed.is_object()) << "the video was closed, watched: " << d["ads"].dump();
         EXPECT_NEAR(closed["time"].get<double>(), f.death + 8.5, 0.1) << "by the second back key";
         EXPECT_EQ(d["games"]["revives"], 1);
         EXPECT_EQ(d["games"]["gameOvers"], 0);
     }},
    {"BackOnTheLeaderboardScreenClosesItAndLeavesScores", "latency=0.5,autoclose=off", 6.0, false,
     [](Script& s, const Facts&) {
         s.click(4.0, "LeaderbordBtn").click(5.0, "ShowLeaderboard").back(5.5);
     },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(shownIn(d, "LeaderboardPanel")) << "Scores stays behind the closed screen";
         EXPECT_FALSE(shownIn(d, "GameStartPanel"));
         Json closed = lastGamesAnswer(d, "leaderboard closed");
         ASSERT_TRUE(closed.is_object()) << d["gamesService"].dump();
         EXPECT_NEAR(closed["time"].get<double>(), 5.5, 0.1);
     }},
    {"ARevivedRunnerRunsUpright", kAds, 6.0, true,
     [](Script& s, const Facts& f) { s.start().click(f.death + 2.5, "ReviveBtn"); },
     [](const Json& d, carrot::World& w, const Facts&) {
         ASSERT_FALSE(d["run"]["gamefailed"].get<bool>()) << "revived and still running";
         EXPECT_TRUE(d["runner"]["onGround"].get<bool>()) << "no jump since";
         EXPECT_GT(uprightness(w), 0.99f);
     }},
    {"ASwipeOverNoThanksLeavesTheOfferUp", kAds, 3.2, true,
     [](Script& s, const Facts& f) { s.start().drag(f.death + 2.5, f.centre("CancelBtn") - glm::vec2(40, 0), {80, 0}); },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(shownIn(d, "RetrivePanel"));
         EXPECT_FALSE(shownIn(d, "GameOverPanel"));
     }},
    {"AFlickOverWatchAVideoIsNoPress", kAds, 3.5, true,
     [](Script& s, const Facts& f) { s.start().drag(f.death + 2.5, f.centre("ReviveBtn"), {0, 60}); },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(shownIn(d, "RetrivePanel"));
         for (const Json& e : d["ads"]) EXPECT_NE(e.value("request", ""), "show rewardedVideo") << e.dump();
     }},
    {"ASmallSlipOnAButtonIsStillItsTap", kAds, 3.5, true,
     [](Script& s, const Facts& f) { s.start().drag(f.death + 2.5, f.centre("CancelBtn"), {kWidth * 0.04f, 0}); },
     [](const Json& d, carrot::World&, const Facts&) { EXPECT_TRUE(shownIn(d, "GameOverPanel")); }},
    {"ASwipeEndingOnResumeDoesNotResume", kAds, 7.0, false,
     [](Script& s, const Facts& f) {
         glm::vec2 p = f.centre("ResumeBtn");
         s.start().click(4.0, "PauseBtn").drag(5.0, p + glm::vec2(40, 0), {-80, 0});
     },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_TRUE(d["run"]["gamepaused"].get<bool>());
         EXPECT_TRUE(shownIn(d, "PausePanel"));
         EXPECT_FLOAT_EQ(d["runner"]["targetx"].get<float>(), 0.0f) << "not yet: the run is paused";
     }},
    {"AfterASwipeOnResumeATapResumesInTheSameLane", kAds, 8.0, false,
     [](Script& s, const Facts& f) {
         glm::vec2 p = f.centre("ResumeBtn");
         s.start().click(4.0, "PauseBtn").drag(5.0, p + glm::vec2(40, 0), {-80, 0}).tap(6.0, p);
     },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_FALSE(d["run"]["gamepaused"].get<bool>());
         EXPECT_FLOAT_EQ(d["runner"]["targetx"].get<float>(), 0.0f) << "the tap's press discarded the waiting swipe";
     }},
    {"ASwipeWhilePausedWaitsForTheRun", kAds, 7.0, false,
     [](Script& s, const Facts&) {
         s.start().click(4.0, "PauseBtn").drag(5.0, {270, 880}, {-80, 0}).click(5.5, "ResumeBtn");
     },
     [](const Json& d, carrot::World&, const Facts&) {
         EXPECT_FALSE(d["run"]["gamepaused"].get<bool>());
         EXPECT_FLOAT_EQ(d["runner"]["targetx"].get<float>(), -0.75f);
     }},
    {"AMoveInThePresssOwnFrameIsPartOfTheSwipe", kAds, 6.0, false,
     [](Script& s, const Facts&) {
         s.start().pointer(5.0, "down", {270, 300}).pointer(5.0, "move", {350, 300}).pointer(5.05, "up", {350, 300});
     },
     [](const Json& d, carrot::World&, const Facts&) { EXPECT_FLOAT_EQ(d["runner"]["targetx"].get<float>(), 0.75f); }},
    {"AWholeFlickInOneFrameIsASwipe", kAds, 6.0, false,
     [](Script& s, const Facts&) {
         s.start().pointer(5.0, "down", {270, 300}).pointer(5.0, "move", {230, 310}).pointer(5.0, "move", {190, 320}).pointer(
             5.0, "up", {190, 320});
     },
     [](const Json& d, carrot::World&, const Facts&) { EXPECT_FLOAT_EQ(d["runner"]["targetx"].get<float>(), -0.75f); }},
};

INSTANTIATE_TEST_SUITE_P(, Flow, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
