// The first-run hints on the game scene of the content data: each gesture shown before the row that needs
// it until it has been taught, the run held by its pause flag alone, the gesture acting on the resumed run.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "GameSceneFixture.h"
#include "engine/animation/Animation.h"
#include "game/shared/PrefKeys.h"
#include "harness/Autoplayer.h"
#include "game/screens/FirstRunHints.h"

namespace {

using namespace screenstest;
using game::FirstRunHints;
using game::gamemanager;
using Gesture = FirstRunHints::Gesture;

// A player who has started the game before but never run: the hints are still to come.
const std::map<std::string, int32_t> kNew = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                             {"MusicManager", 1}};

class Hints : public GameScene {
protected:
    FirstRunHints* hints() { return world().findComponent<FirstRunHints>(true); }
    Gesture waiting() {
        FirstRunHints* h = hints();
        return h ? h->waitingFor() : Gesture::None;
    }
    carrot::Object* card(Gesture g) {
        FirstRunHints* h = hints();
        carrot::Ref<carrot::Object>& r = g == Gesture::Lane ? h->laneHint : g == Gesture::Jump ? h->jumpHint : h->rollHint;
        return r.get();
    }
    // A drawn swipe of the primary pointer, as a thumb makes it: down, across over two frames, up.
    void swipe(game::SwipeDirection d) {
        const float w = 540.0f, len = w * 0.15f;
        glm::vec2 from(w * 0.5f, 300.0f), by(0.0f);
        if (d == game::SwipeDirection::Left) by = {-len, 0};
        if (d == game::SwipeDirection::Right) by = {len, 0};
        if (d == game::SwipeDirection::Up) by = {0, len};
        if (d == game::SwipeDirection::Down) by = {0, -len};
        carrot::Input::pointerDown(from.x, from.y);
        frames(1);
        carrot::Input::pointerMove(from.x + by.x, from.y + by.y);
        carrot::Input::pointerUp(from.x + by.x, from.y + by.y);
        frames(1);
    }
    game::SwipeDirection answerTo(FirstRunHints& h) {
        for (auto d : {game::SwipeDirection::Left, game::SwipeDirection::Right, game::SwipeDirection::Up,
                       game::SwipeDirection::Down})
            if (h.answers(d)) return d;
        return game::SwipeDirection::Null;
    }
    // The stored key as a new launch would read it from the disk.
    int32_t storedOnDisk(const std::string& key) {
        carrot::PrefStore again(dir.path / "data" / carrot::PrefStore::kFileName, carrot::PrefStore::Access::MemoryOnly);
        return again.getInt(key);
    }
};

// Every hint of the first run, one after another: the run waits for each on its pause flag alone, the
// gesture made then acts on the resumed run, and the row it was shown for is passed.
struct FirstHint {
    const char* name;
    uint64_t seed;  // a road whose first hint is this one
    Gesture gesture;
};

class TheFirstHint : public Hints, public ::testing::WithParamInterface<FirstHint> {};

// The run waits on its pause flag alone, in front of the row, for the gesture the hint shows; a swipe that
// does not answer it is dropped; the answer acts on the resumed run and the row is passed.
TEST_P(TheFirstHint, HoldsTheRunUntilItsGestureWhichThenActs) {
    const FirstHint& c = GetParam();
    launch({.seed = c.seed, .stored = kNew, .hintsSeen = false});
    startRun();
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None || gamemanager::gamefailed; }, 60.0)) << "no hint came";
    ASSERT_FALSE(gamemanager::gamefailed) << "died before being shown how";
    ASSERT_EQ(waiting(), c.gesture);
    EXPECT_EQ(storedOnDisk(game::PrefKeys::HintsTaught), 0) << "shown is not taught";

    // Held by the pause flag alone: the in-game display stays, no pause screen, no ad.
    const size_t adsBefore = app->harness().dump()["ads"].size();
    const float zBefore = runnerZ(), scoreBefore = gamemanager::score;
    seconds(2.0);
    EXPECT_TRUE(gamemanager::gamepaused);
    EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"});
    ASSERT_NE(card(c.gesture), nullptr);
    EXPECT_TRUE(card(c.gesture)->activeInHierarchy());
    EXPECT_EQ(app->harness().dump()["ads"].size(), adsBefore) << "no ad is asked for";
    EXPECT_FLOAT_EQ(runnerZ(), zBefore);
    EXPECT_FLOAT_EQ(gamemanager::score, scoreBefore);

    const game::SwipeDirection answer = answerTo(*hints());
    ASSERT_NE(answer, game::SwipeDirection::Null);
    const game::SwipeDirection wrong = c.gesture == Gesture::Jump ? game::SwipeDirection::Down : game::SwipeDirection::Up;
    const float xBefore = runner().targetx;
    swipe(wrong);
    frames(3);
    EXPECT_EQ(waiting(), c.gesture) << "a swipe that does not answer it";
    EXPECT_TRUE(gamemanager::gamepaused);

    swipe(answer);
    EXPECT_EQ(waiting(), Gesture::None);
    EXPECT_FALSE(gamemanager::gamepaused);
    EXPECT_EQ(storedOnDisk(game::PrefKeys::HintsTaught), static_cast<int>(c.gesture)) << "taught, written at once";
    EXPECT_EQ(storedOnDisk(game::PrefKeys::HintsShown), 0) << "two to go";
    EXPECT_FALSE(card(c.gesture)->activeInHierarchy());
    frames(2);
    if (c.gesture == Gesture::Lane) {
        EXPECT_NE(runner().targetx, xBefore) << "changed lane";
    } else if (c.gesture == Gesture::Jump) {
        EXPECT_FALSE(game::BunnyScript::onGround) << "jumped";
    } else {
        const carrot::AnimationClip* clip = runner().anim.get()->currentClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->name == "Roll_1" || clip->name == "Roll_2") << clip->name;
    }
    const float past = zBefore + FirstRunHints().lead + 3.0f;
    ASSERT_TRUE(until([&] { return runnerZ() > past || gamemanager::gamefailed; }, 10.0));
    EXPECT_FALSE(gamemanager::gamefailed) << "the row it was shown for is passed";
}

INSTANTIATE_TEST_SUITE_P(Hints, TheFirstHint,
                         ::testing::Values(FirstHint{"Lane", 1, Gesture::Lane}, FirstHint{"Jump", 6, Gesture::Jump},
                                           FirstHint{"Roll", 26, Gesture::Roll}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole first run answered as the hints say: each gesture is shown once, the run passes each hinted
// row, and none comes after the three. The player here makes only the gestures shown, so the seed is a
// road on which all three hinted rows come before any row that needs a gesture already taught.
TEST_F(Hints, TheFirstRunShowsEachGestureOnce) {
    launch({.seed = 15, .stored = kNew, .hintsSeen = false});
    startRun();
    std::vector<Gesture> taught;
    while (taught.size() < 3) {
        SCOPED_TRACE(testing::Message() << "hint " << taught.size() + 1);
        ASSERT_TRUE(until([&] { return waiting() != Gesture::None || gamemanager::gamefailed; }, 60.0));
        ASSERT_FALSE(gamemanager::gamefailed) << "died before being shown how";
        const Gesture g = waiting();
        EXPECT_EQ(std::find(taught.begin(), taught.end(), g), taught.end()) << "each gesture once";
        taught.push_back(g);
        const float z = runnerZ();
        swipe(answerTo(*hints()));
        ASSERT_TRUE(until([&] { return runnerZ() > z + 8.0f || gamemanager::gamefailed; }, 10.0));
        EXPECT_FALSE(gamemanager::gamefailed) << "the hinted row is passed";
    }
    std::sort(taught.begin(), taught.end());
    EXPECT_EQ(taught, (std::vector<Gesture>{Gesture::Lane, Gesture::Jump, Gesture::Roll}));
    EXPECT_EQ(storedOnDisk(game::PrefKeys::HintsTaught), FirstRunHints::kAll);
    EXPECT_EQ(storedOnDisk(game::PrefKeys::HintsShown), 1) << "all done";
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None || gamemanager::gamefailed; }, 60.0));
    EXPECT_EQ(waiting(), Gesture::None) << "taught: the run goes on unheld until it ends";
}

// The built-in player reads a hint on the screen and makes its gesture.
TEST_F(Hints, TheAutoplayerAnswersThem) {
    launch({.seed = 2, .stored = kNew, .hintsSeen = false});
    startRun();
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None; }, 60.0));
    game::Autoplayer player(world());
    for (int i = 0; i < 10 && waiting() != Gesture::None; ++i) {
        player.frame();
        frames(1);
    }
    EXPECT_EQ(waiting(), Gesture::None);
    EXPECT_FALSE(gamemanager::gamepaused);
}

// A first run through the harness, fresh data folder, seed 5: the lane hint holds the run from before
// 8 s. What a pause (its button, a lost focus) and the swipes around it leave behind at the end.
struct PauseCase {
    const char* name;
    std::vector<std::string> steps;  // script lines after the start click
    double seconds;
    bool paused;
    const char* panel;  // the one panel shown at the end
    enum Where { AtTheHint, PastTheRow, Anywhere } where;
    float targetx;
    std::optional<bool> airborne = {};
    const char* waiting = nullptr;  // the hint on screen at the end
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

std::string step(double t, const std::string& what) {
    std::ostringstream s;
    s << "{\"t\":" << t << "," << what << "}";
    return s.str();
}
// One press: up by 80 pixels, then right by 100 while still held.
std::vector<std::string> lShaped(double t) {
    return {step(t, R"("pointer":"down","x":270,"y":480)"), step(t + 0.05, R"("pointer":"move","x":270,"y":560)"),
            step(t + 0.1, R"("pointer":"move","x":370,"y":560)"), step(t + 0.15, R"("pointer":"up","x":370,"y":560)")};
}

class PauseAndHints : public Hints, public ::testing::WithParamInterface<PauseCase> {
protected:
    static std::string script(const std::vector<std::string>& steps) {
        std::string s = R"({"t":1.0,"click":"GameStartBtn"})" "\n";
        for (const std::string& l : steps) s += l + "\n";
        return s;
    }
    void play(const std::vector<std::string>& steps, double secs) {
        launch({.ads = "fill=0", .seed = 5, .script = script(steps), .seconds = secs, .hintsSeen = false});
        ASSERT_EQ(run(), 0);
    }
};

TEST_P(PauseAndHints, LeaveTheRunAsTheirOwnRulesSay) {
    const PauseCase& c = GetParam();
    // Where the hint holds the runner, on a fresh folder again.
    play({}, 8.0);
    ASSERT_EQ(dump["hints"]["waiting"], "lane");
    const float heldZ = dump["runner"]["position"][2].get<float>();
    const float heldScore = dump["run"]["score"].get<float>();
    std::filesystem::remove_all(dir.path / "data");

    play(c.steps, c.seconds);
    EXPECT_EQ(dump["run"]["gamepaused"].get<bool>(), c.paused);
    EXPECT_FALSE(dump["run"]["gamefailed"].get<bool>());
    std::vector<std::string> shownNow;
    for (auto& [name, on] : dump["panels"].items())
        if (on.get<bool>()) shownNow.push_back(name);
    EXPECT_EQ(shownNow, std::vector<std::string>{c.panel});
    const float z = dump["runner"]["position"][2].get<float>();
    if (c.where == PauseCase::AtTheHint) {
        EXPECT_FLOAT_EQ(z, heldZ);
        EXPECT_FLOAT_EQ(dump["run"]["score"].get<float>(), heldScore);
    } else if (c.where == PauseCase::PastTheRow) {
        EXPECT_GT(z, heldZ + 8.0f);
    }
    EXPECT_FLOAT_EQ(dump["runner"]["targetx"].get<float>(), c.targetx);
    if (c.airborne) {
        EXPECT_EQ(dump["runner"]["position"][1].get<float>() > 0.2f, *c.airborne) << dump["runner"].dump();
    }
    if (c.waiting)
        EXPECT_EQ(dump["hints"]["waiting"], c.waiting);
    else
        EXPECT_TRUE(dump["hints"]["waiting"].is_null());
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string kPause = R"({"t":8.0,"click":"PauseBtn"})", kLost = R"({"t":8.0,"focus":"lost"})",
                  kRight = R"({"t":8.1,"swipe":"right"})", kLeft = R"({"t":9.0,"swipe":"left"})",
                  kResume = R"({"t":20.0,"click":"ResumeBtn"})";

INSTANTIATE_TEST_SUITE_P(
    Hints, PauseAndHints,
    ::testing::Values(
        PauseCase{"TheHintHolds", {}, 11.0, true, "InGamePanel", PauseCase::AtTheHint, 0.0f, {}, "lane"},
        PauseCase{"PauseButtonTakesTheHoldOver", {kPause, kRight}, 11.0, true, "PausePanel", PauseCase::AtTheHint, 0.0f},
        PauseCase{"NothingDiesBehindThePauseScreen", {kPause, kRight, kLeft}, 11.0, true, "PausePanel", PauseCase::AtTheHint, 0.0f},
        PauseCase{"ResumedTheLastSwipeActs", {kPause, kRight, kLeft, kResume}, 24.0, false, "InGamePanel", PauseCase::PastTheRow, -0.75f},
        PauseCase{"LostFocusTakesTheHoldOver", {kLost, kRight, kLeft}, 11.0, true, "PausePanel", PauseCase::AtTheHint, 0.0f},
        PauseCase{"LostFocusThenResumed",
                  {kLost, kRight, R"({"t":9.0,"focus":"gained"})", R"({"t":10.0,"click":"ResumeBtn"})"},
                  14.0, false, "InGamePanel", PauseCase::PastTheRow, 0.75f},
        // Every swipe waits in its detector: one press up then right answers with both.
        PauseCase{"OnePressUpThenRight", lShaped(8.0), 8.3, false, "InGamePanel", PauseCase::Anywhere, 0.75f, true},
        PauseCase{"UpThenRightApart", {R"({"t":8.0,"swipe":"up"})", kRight}, 8.3, false, "InGamePanel", PauseCase::Anywhere,
                  0.75f, false},
        // The same two gestures through the pause screen.
        PauseCase{"OnePressDuringAPause", std::vector<std::string>{kPause} + lShaped(8.2) + std::vector<std::string>{R"({"t":9.0,"click":"ResumeBtn"})"},
                  9.6, false, "InGamePanel", PauseCase::Anywhere, 0.75f, true},
        PauseCase{"ApartDuringAPause",
                  {kPause, R"({"t":8.2,"swipe":"up"})", R"({"t":8.4,"swipe":"right"})", R"({"t":9.0,"click":"ResumeBtn"})"},
                  9.6, false, "InGamePanel", PauseCase::Anywhere, 0.75f, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Later {
    const char* name;
    std::map<std::string, int32_t> stored;
    bool replayFromSettings;
    bool hints;
};

class HintsOnALaterRun : public Hints, public ::testing::WithParamInterface<Later> {};

// Each gesture hinted until taught (the keys are read from the disk): seed 26's first hinted row is a
// roll, so a store that has the roll taught meets it unheld and dies there. Done (an older store's
// "HintsShown", or all three taught), never again; the settings entry ticked brings them back.
TEST_P(HintsOnALaterRun, FollowTheStoredKeyAndTheSettingsEntry) {
    const Later& c = GetParam();
    launch({.seed = 26, .stored = c.stored, .hintsSeen = false});
    if (c.replayFromSettings) {
        frames(1);
        ASSERT_TRUE(press("SettingBtn"));
        seconds(0.6);
        ASSERT_TRUE(press("HintsBtn"));
        ASSERT_TRUE(press("CancelBtn"));
        seconds(0.6);
    }
    startRun();
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None || gamemanager::gamefailed; }, 60.0));
    EXPECT_EQ(waiting() != Gesture::None, c.hints);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintsOnALaterRun,
    ::testing::Values(Later{"FirstRun", kNew, false, true},
                      Later{"AfterTheyWereShown", {{"NotFirstTime", 1}, {"HintsShown", 1}}, false, false},
                      Later{"AllTaught", {{"NotFirstTime", 1}, {"HintsTaught", 7}}, false, false},
                      Later{"RollTaught", {{"NotFirstTime", 1}, {"HintsTaught", 4}}, false, false},
                      Later{"LaneAndJumpTaught", {{"NotFirstTime", 1}, {"HintsTaught", 3}}, false, true},
                      Later{"AllTaughtReplayedFromSettings", {{"NotFirstTime", 1}, {"HintsTaught", 7}}, true, true},
                      Later{"ReplayedFromSettings", {{"NotFirstTime", 1}, {"HintsShown", 1}}, true, true},
                      Later{"SkippedFromSettings", kNew, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A restart after a death early in the first run: the gesture taught is not hinted again, the ones left are.
TEST_F(Hints, AfterARestartOnlyWhatIsLeft) {
    launch({.ads = "cached.fill=0,video.fill=0", .seed = 2, .stored = kNew, .hintsSeen = false});
    startRun();
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None; }, 60.0));
    // The player answers the first hint and then runs into a hurdle.
    FirstRunHints& h = *hints();
    const Gesture first = waiting();
    swipe(answerTo(h));
    ASSERT_FALSE(gamemanager::gamepaused);
    carrot::Collision hit;
    hit.other = &world().createObject("Hurdle2_Roadblock");
    runner().onCollisionEnter(hit);
    ASSERT_TRUE(gamemanager::gamefailed);
    ASSERT_TRUE(until([&] { return isShown(screens().GameOverPanel); }, 5.0));
    ASSERT_TRUE(press("RestartBtn"));
    seconds(0.5);
    ASSERT_TRUE(until([] { return gamemanager::runBunny; }, 8.0));
    ASSERT_TRUE(until([&] { return waiting() != Gesture::None || gamemanager::gamefailed; }, 60.0));
    EXPECT_NE(waiting(), Gesture::None) << "two gestures are still to be taught";
    EXPECT_NE(waiting(), first);
    EXPECT_TRUE(hints()->taught(first));
}

// The settings entry's checkbox says whether the next run shows them.
TEST_F(Hints, TheSettingsEntryTicksAndStores) {
    launch({.stored = {{"NotFirstTime", 1}, {"HintsShown", 1}, {"HintsTaught", 5}}});
    frames(1);
    ASSERT_TRUE(press("SettingBtn"));
    seconds(0.6);
    carrot::Object* check = world().find("Canvas/Screens/SettingPanel/HintsRow/Check");
    ASSERT_NE(check, nullptr);
    auto sprite = [&] { return check->getComponent<carrot::Image>()->sprite; };
    EXPECT_EQ(sprite(), "Btn/not_checked");
    const int clicksBefore = clicks();
    ASSERT_TRUE(press("HintsBtn"));
    EXPECT_EQ(sprite(), "Btn/checkbox");
    EXPECT_EQ(storedOnDisk("HintsShown"), 0);
    EXPECT_EQ(storedOnDisk("HintsTaught"), 0) << "every gesture again";
    EXPECT_EQ(clicks(), clicksBefore + 1);
    ASSERT_TRUE(press("HintsBtn"));
    EXPECT_EQ(sprite(), "Btn/not_checked");
    EXPECT_EQ(storedOnDisk("HintsShown"), 1);
}

}  // namespace
