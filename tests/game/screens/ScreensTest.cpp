// The screen controller's buttons, back key, settings and screenshot key on the game scene of the
// content data.
#include "GameSceneFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Sprite.h"
#include "engine/render/Screen.h"
#include "engine/ui/BusyIndicator.h"
#include "engine/ui/UiRect.h"
#include "game/pickups/PowerUpsTrigger.h"

namespace {

using namespace screenstest;
using game::gamemanager;

// Drives the game scene from outside: a test launches it with chosen stored preferences and ad
// settings, presses button operations or keys, lets time pass, then compares the panels shown, the
// run flags, the clicks and the preferences with what it expects. Tables of rows cover the back
// key, the menu paths and the checkboxes, while single tests cover timing, pausing, rewards,
// screenshots and layout. A panel switch takes just under half a second, because the next panel
// waits for the old one to hide, so the waits between a press and its check are part of what is
// tested.
const std::map<std::string, int32_t> kReturning = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                                   {"MusicManager", 1}};

// Sends both key events with no frame between them, so the caller has to run a frame afterwards
// for the game to react.
void escape() {
    carrot::Input::keyDown(carrot::Key::Escape);
    carrot::Input::keyUp(carrot::Key::Escape);
}

class Screens : public GameScene {};

// ---- The back key on each screen ----

struct BackKey {
    const char* screen;
    std::string ads;
    // Takes the base fixture because BackKeyOn is declared after this struct; the adapter `on`
    // below casts it back.
    std::function<void(GameScene&)> reach;
    std::vector<std::string> after;  // the panels shown a second after the key
    bool paused, failed;
};

// The steps are public because the table's lambdas call them from outside the class.
class BackKeyOn : public GameScene, public ::testing::WithParamInterface<BackKey> {
public:
    // Fixture steps the table's rows use.
    void open(const char* op) {
        ASSERT_TRUE(press(op));
        // Half a second covers the old panel's hiding and the switch to the next, so another press
        // can follow directly.
        seconds(0.5);
    }
    void play() { startRun(); }
    void pauseRun() {
        startRun();
        open("PauseBtn");
    }
    void endRun() {
        startRun();
        die();
        // Waits past the end of the run until the closing screen is up: the revive offer under
        // kAds, the game over panel under kNoVideo.
        seconds(2.4);
    }
};

TEST_P(BackKeyOn, LeavesOnlyTheMenusPanels) {
    const BackKey& c = GetParam();
    launch({.ads = c.ads, .stored = kReturning});
    frames(1);
    // The launch's test splash owns the back key while it is up: these are the game's own screens.
    auto splashUp = [&] {
        // Looks at the destroyed flag as well as the active state, so a splash that is destroyed
        // but still listed does not count as up.
        for (auto& o : world().objects())
            if (o->name == "Sandbox Test splash" && !o->destroyed() && o->activeInHierarchy()) return true;
        return false;
    };
    ASSERT_TRUE(until([&] { return !splashUp(); }, 5.0)) << "the splash never closed";
    c.reach(*this);
    // Sampled after the steps, since the button presses that reach a screen play clicks of their
    // own.
    const int clicksBefore = clicks();
    const bool cameraBefore = cameraOn(screens().overCamera);
    escape();
    frames(1);
    // One second is twice the time of a panel switch, so a panel change caused by the key would be
    // complete by the check.
    seconds(1.0);
    EXPECT_EQ(shown(), c.after);
    EXPECT_EQ(gamemanager::gamepaused, c.paused);
    EXPECT_EQ(gamemanager::gamefailed, c.failed);
    EXPECT_EQ(clicks(), clicksBefore) << "the back key plays no click";
    // The camera checks pick their rows by screen name, so renaming "ReviveOffer" or "GameOver" in
    // the table would silently drop them.
    if (std::string(c.screen) == "ReviveOffer") {
        EXPECT_TRUE(cameraOn(screens().overCamera)) << "declined: game over";
    }
    if (std::string(c.screen) == "GameOver") {
        EXPECT_EQ(cameraOn(screens().overCamera), cameraBefore);
    }
}

// Wraps a step written for BackKeyOn as a function of GameScene. The static_cast holds because
// reach is called only with the running BackKeyOn test itself.
auto on = [](auto step) { return std::function<void(GameScene&)>([step](GameScene& g) { step(static_cast<BackKeyOn&>(g)); }); };
// The ad settings decide how a run ends: the same endRun() step reaches the revive offer with kAds
// and goes straight to game over with kNoVideo, where both fills are 0.
const std::string kAds = "latency=0.5,autoclose=2", kNoVideo = "cached.fill=0,video.fill=0";

// The menu rows all return to the start panel, while the in-game and pause rows stay where they
// are. The revive offer counts as declined and becomes game over. Each screen name also becomes
// the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , BackKeyOn,
    ::testing::Values(
        BackKey{"StartScreen", kAds, on([](BackKeyOn&) {}), {"GameStartPanel"}, false, false},
        BackKey{"Settings", kAds, on([](BackKeyOn& g) { g.open("SettingBtn"); }), {"GameStartPanel"}, false, false},
        BackKey{"Leaderboard", kAds, on([](BackKeyOn& g) { g.open("LeaderbordBtn"); }), {"GameStartPanel"}, false, false},
        BackKey{"BestScore", kAds,
                on([](BackKeyOn& g) {
                    g.open("LeaderbordBtn");
                    g.open("GPGLeaderboard");
                }),
                {"GameStartPanel"}, false, false},
        BackKey{"InGame", kAds, on([](BackKeyOn& g) { g.play(); }), {"InGamePanel"}, false, false},
        BackKey{"Pause", kAds, on([](BackKeyOn& g) { g.pauseRun(); }), {"PausePanel"}, true, false},
        BackKey{"ReviveOffer", kAds, on([](BackKeyOn& g) { g.endRun(); }), {"GameOverPanel"}, false, true},
        BackKey{"GameOver", kNoVideo, on([](BackKeyOn& g) { g.endRun(); }), {"GameOverPanel"}, false, true}),
    [](const auto& info) { return std::string(info.param.screen); });

// ---- The menu's panels ----

struct Navigation {
    const char* name;
    std::vector<const char*> presses;  // 0.5 s apart, from the start screen
    std::vector<std::string> after;
};

class Navigate : public GameScene, public ::testing::WithParamInterface<Navigation> {};

// Checks at 0.4 s that two panels never overlap, then at 0.5 s makes the next press. Having no
// panel at 0.4 s is also accepted, as the old one may be gone before the new one appears. A path
// of three presses must give three clicks.
TEST_P(Navigate, ShowsTheNextPanelAfterTheHidingOne) {
    launch({.stored = kReturning});
    frames(1);
    for (const char* op : GetParam().presses) {
        ASSERT_TRUE(press(op)) << op;
        seconds(0.4);
        EXPECT_LE(shown().size(), 1u) << "the next panel waits for the hiding one";
        seconds(0.1);
    }
    EXPECT_EQ(shown(), GetParam().after);
    EXPECT_EQ(clicks(), static_cast<int>(GetParam().presses.size())) << "one click a press";
}

// The "AndBack" rows show that CancelBtn leads to the start panel even from two levels down, not
// to the panel before.
INSTANTIATE_TEST_SUITE_P(
    , Navigate,
    ::testing::Values(Navigation{"Settings", {"SettingBtn"}, {"SettingPanel"}},
                      Navigation{"Leaderboard", {"LeaderbordBtn"}, {"LeaderboardPanel"}},
                      Navigation{"BestScore", {"LeaderbordBtn", "GPGLeaderboard"}, {"HighestScorePanel"}},
                      Navigation{"SettingsAndBack", {"SettingBtn", "CancelBtn"}, {"GameStartPanel"}},
                      Navigation{"BestScoreAndBack", {"LeaderbordBtn", "GPGLeaderboard", "CancelBtn"}, {"GameStartPanel"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one panel through a full cycle. "Anim" drops to 0 to play the hiding, and it must be 1
// again once the panel is inactive, or the panel would come back in its hiding state.
TEST_F(Screens, AHiddenPanelPlaysItsHideAnimationThenGoesAway) {
    launch({.stored = kReturning});
    frames(1);
    carrot::Object& start = *screens().gameStartPanel;
    carrot::Animator& anim = *start.getComponent<carrot::Animator>();
    EXPECT_EQ(anim.getInteger("Anim"), 1) << "shown when it starts";
    ASSERT_TRUE(press("SettingBtn"));
    // Two frames let the animator take up the new value; the 0.45 s below then carries the hiding
    // to its end, about 0.48 s after the press.
    frames(2);
    EXPECT_EQ(anim.getInteger("Anim"), 0);
    EXPECT_TRUE(anim.isInState("Hide"));
    EXPECT_TRUE(start.activeSelf()) << "on screen while it hides";
    seconds(0.45);
    EXPECT_FALSE(start.activeSelf());
    EXPECT_EQ(anim.getInteger("Anim"), 1) << "ready to show again";
    ASSERT_TRUE(press("CancelBtn"));
    seconds(0.5);
    EXPECT_TRUE(start.activeSelf());
    EXPECT_TRUE(anim.isInState("Shown"));
}

TEST_F(Screens, OverlappingSwitchesAllShowTheLastStoredPanel) {
    launch({.stored = kReturning});
    frames(1);
    ASSERT_TRUE(press("SettingBtn"));
    seconds(0.2);
    ASSERT_TRUE(press("LeaderbordBtn"));  // the start panel is still on its way out
    seconds(0.3);
    EXPECT_EQ(shown(), std::vector<std::string>{"LeaderboardPanel"}) << "the settings switch fired with the new slot";
    seconds(0.5);
    EXPECT_EQ(shown(), std::vector<std::string>{"LeaderboardPanel"});
}

// The policy and its button swap places, with exactly one of them visible. press() returns false
// for a button that is not there, which is how the test proves the policy cannot be opened twice.
TEST_F(Screens, ThePrivacyPolicyOpensAndClosesWithoutAClick) {
    launch({.stored = kReturning});
    frames(1);
    ASSERT_TRUE(press("showPolicy"));
    frames(1);
    EXPECT_TRUE(isShown(screens().policy));
    EXPECT_FALSE(isShown(screens().policyBtn));
    EXPECT_FALSE(press("showPolicy")) << "its button is gone while the policy is up";
    ASSERT_TRUE(press("hidePolicy"));
    frames(1);
    EXPECT_FALSE(isShown(screens().policy));
    EXPECT_TRUE(isShown(screens().policyBtn));
    EXPECT_EQ(clicks(), 0);
}

// ---- Settings checkboxes ----

struct Checkbox {
    const char* name;
    const char* operation;
    const char* key;
    // The value in the store before launch. Any value but 0 counts as ticked, so the row with 5
    // flips to 0 rather than to 1.
    int32_t stored;
    int32_t after;
    const char* picture;  // after the press
    // The level the click is expected to play at; 0 means that a click is still logged, but
    // silent.
    int clickVolume;      // -1: no click
};

class Checkboxes : public GameScene, public ::testing::WithParamInterface<Checkbox> {
public:
    carrot::Image& box(const std::string& key) {
        game::CanvasController& c = screens();
        // Any key other than the sound and music ones falls through to the games service box, so a
        // new kind of checkbox needs its own case here.
        return key == "SoundManager" ? *c.soundBtn : key == "MusicManager" ? *c.musicBtn : *c.GPGSBtn;
    }
};

// Covers one press from the stored value to the picture. For SoundOff, 1 is stored and the box
// starts ticked; the press stores 0, clears the tick, sets the effects volume to 0 and logs one
// click at volume 0.
TEST_P(Checkboxes, FlipTheStoredValueThePictureAndTheLevel) {
    const Checkbox& c = GetParam();
    std::map<std::string, int32_t> stored = kReturning;
    // Replaces the sound or music value of a returning player, or adds the games service key,
    // which that set lacks.
    stored[c.key] = c.stored;
    launch({.stored = stored});
    frames(1);
    // A press always flips the box, so the picture before it is the opposite of the one that
    // `after` stands for.
    EXPECT_EQ(box(c.key).sprite, c.after ? "Btn/not_checked" : "Btn/checkbox") << "the picture at the scene start";
    ASSERT_TRUE(press("SettingBtn"));
    seconds(0.5);
    // Drops the click made by opening the settings, so that only the checkbox's own click is
    // counted.
    carrot::AudioLog::clear();
    ASSERT_TRUE(press(c.operation));
    EXPECT_EQ(pref(c.key), c.after);
    EXPECT_EQ(box(c.key).sprite, c.picture);
    if (std::string(c.key) == "SoundManager") {
        EXPECT_FLOAT_EQ(game::AudioMangaer::sfxManager->volume, float(c.after));
    }
    if (std::string(c.key) == "MusicManager") {
        EXPECT_FLOAT_EQ(screens().MusicMgr->volume, float(c.after));
    }
    const auto& plays = carrot::AudioLog::plays();
    if (c.clickVolume < 0) {
        EXPECT_EQ(clicks(), 0);
    } else {
        ASSERT_EQ(clicks(), 1);
        EXPECT_FLOAT_EQ(plays.back().volume, float(c.clickVolume)) << "the click comes after the level changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , Checkboxes,
    ::testing::Values(Checkbox{"SoundOff", "SoundBtn", "SoundManager", 1, 0, "Btn/not_checked", 0},
                      Checkbox{"SoundOn", "SoundBtn", "SoundManager", 0, 1, "Btn/checkbox", 1},
                      Checkbox{"MusicOff", "MusicBtn", "MusicManager", 1, 0, "Btn/not_checked", -1},
                      Checkbox{"MusicOn", "MusicBtn", "MusicManager", 0, 1, "Btn/checkbox", -1},
                      Checkbox{"GamesServiceOn", "GPGSBtnPress", "GPGS", 0, 1, "Btn/checkbox", 1},
                      Checkbox{"GamesServiceOff", "GPGSBtnPress", "GPGS", 5, 0, "Btn/not_checked", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Loads the real files through the controller's own constants; the checkbox tests compare only the
// path strings and would pass with a picture missing.
TEST_F(Screens, TheCheckboxPicturesAreInTheContent) {
    for (const char* path : {game::CanvasController::kTicked, game::CanvasController::kNotTicked}) {
        auto s = carrot::Resources::loadSprite(path);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_GE(s->width, 48) << "big enough to read on a phone";
        EXPECT_EQ(s->width, s->height);
    }
}

// ---- Pause and resume ----

TEST_F(Screens, PauseFreezesTheRunAndResumeGoesOnWhenTheInGamePanelIsBack) {
    launch();
    startRun();
    seconds(0.3);
    ASSERT_TRUE(press("PauseBtn"));
    // Checked before any frame runs: the flag is set by the press itself, not by the panel switch
    // that follows.
    EXPECT_TRUE(gamemanager::gamepaused) << "at once";
    EXPECT_FALSE(screens().anim->enabled());
    EXPECT_EQ(ads().currentSequence(), 1);
    EXPECT_EQ(requests("banner", "show"), 1);
    // Taken right after the press, so that any movement or score gained while the pause panel
    // comes in would show.
    const float z = runnerZ(), score = gamemanager::score;
    seconds(0.5);
    EXPECT_EQ(shown(), std::vector<std::string>{"PausePanel"});
    EXPECT_FLOAT_EQ(runnerZ(), z);
    EXPECT_FLOAT_EQ(gamemanager::score, score);
    ASSERT_TRUE(press("ResumeBtn"));
    // The animation resumes with the press, but the run stays paused until the switch is done:
    // still paused at 0.4 s, running by 0.5 s.
    EXPECT_TRUE(screens().anim->enabled());
    EXPECT_EQ(requests("banner", "hide"), 1);
    seconds(0.4);
    EXPECT_TRUE(gamemanager::gamepaused) << "until the in-game panel is shown";
    EXPECT_FLOAT_EQ(runnerZ(), z);
    seconds(0.1);
    EXPECT_FALSE(gamemanager::gamepaused);
    EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"});
    seconds(0.3);
    EXPECT_GT(runnerZ(), z);
}

TEST_F(Screens, TheInGameDisplayCountsAndShowsTheDoubler) {
    launch();
    startRun();
    seconds(1.0);
    // The label shows the score cut to a whole number, not rounded: 12.9 would read "12".
    EXPECT_EQ(screens().InGameScoreText->text, std::to_string(static_cast<int>(gamemanager::score)));
    EXPECT_EQ(screens().InGameCarrotText->text, std::to_string(game::BunnyScript::carrotCount));
    carrot::Object& icon = *world().find("Canvas/Screens/InGamePanel/Carrots/CarrotIcon");
    // The icon holds its two forms as children, 0 plain and 1 doubled, so their order in the scene
    // data matters.
    auto form = [&](int i) { return icon.transform().children()[static_cast<size_t>(i)]->object().activeSelf(); };
    EXPECT_TRUE(form(0));
    EXPECT_FALSE(form(1));
    game::PowerUpsTrigger::coinDoubler = true;
    frames(1);
    EXPECT_FALSE(form(0));
    EXPECT_TRUE(form(1)) << "the doubled carrot";
    // The flag is static and not part of the scene, so the test puts it back itself. The checks
    // above are EXPECT, which lets this line run even after a failure.
    game::PowerUpsTrigger::coinDoubler = false;
}

TEST_F(Screens, TheReviveOfferShowsTheGameOverTexts) {
    launch();
    startRun();
    die();
    seconds(2.0);
    ASSERT_TRUE(isShown(screens().RetrivePanel));
    // The closing texts start with a space, unlike the in-game labels, so the expected strings
    // carry it too.
    const std::string score = " " + std::to_string(static_cast<int>(gamemanager::score));
    EXPECT_EQ(screens().GameOverScoreText->text, score);
    EXPECT_EQ(world().find("Canvas/Screens/RetrivePanel/ScoreText")->getComponent<carrot::Text>()->text, score);
    EXPECT_EQ(world().find("Canvas/Screens/RetrivePanel/CarrotText")->getComponent<carrot::Text>()->text,
              " " + std::to_string(game::BunnyScript::carrotCount));
}

// ---- Rewarded answers the player did not ask for ----

TEST_F(Screens, ALateNoFillAnswerForTheLoadingRequestLeavesTheStartScreenAlone) {
    // The loading scene asks at 90 % and switches at once; with a slow network the cached network's
    // no-fill answer for the rewarded video it caches arrives once the game scene is up.
    launch({.ads = "latency=1.5,cached.fill=0", .settle = 0.1});
    seconds(2.0);
    ASSERT_GE(logCount("Chartboost initialized. key: carrot-lane-cached-app-5e1f"), 1);
    bool answered = false;
    const carrot::Json record = app->harness().dump()["ads"];
    for (auto& e : record) answered = answered || e.value("answer", "") == "didFailToLoadRewardedVideo";
    ASSERT_TRUE(answered) << "the answer came in the game scene";
    EXPECT_EQ(shown(), std::vector<std::string>{"GameStartPanel"}) << "no game over before a game";
    startRun();
    seconds(1.0);
    EXPECT_FALSE(gamemanager::gamefailed);
    EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"});
}

// The ad layer reaches the screens by name: AdManager::callScreen calls "giveReward" on the object named
// "Canvas" (game/ads/AdManager.cpp), which CanvasController answers (game/screens/ScreensTypes.cpp). Renaming
// either end breaks the revive: the video's end, as the network reports it, must put the runner back.
TEST_F(Screens, AWatchedVideoReachesTheScreensByNameAndRevives) {
    launch();
    startRun();
    die();
    seconds(2.0);
    ASSERT_TRUE(isShown(screens().RetrivePanel));
    ASSERT_EQ(world().find("Canvas")->getComponent<game::CanvasController>(), &screens());
    ads().didCompleteRewardedVideo(game::AdManager::kRewardedPlacement, 1);
    seconds(1.0);
    EXPECT_FALSE(gamemanager::gamefailed) << "revived";
    EXPECT_FALSE(isShown(screens().RetrivePanel));
    EXPECT_EQ(app->harness().dump()["games"]["revives"], 1);
}

TEST_F(Screens, ARewardOutsideTheReviveOfferDoesNothing) {
    launch();
    startRun();
    seconds(0.5);
    for (const char* op : {game::AdManager::kGiveReward, game::AdManager::kFailReward}) {
        ASSERT_TRUE(carrot::Registry::instance().call(*world().find("Canvas"), op));
        seconds(0.6);
        EXPECT_EQ(shown(), std::vector<std::string>{"InGamePanel"}) << op;
        EXPECT_FALSE(gamemanager::gamefailed);
        EXPECT_FALSE(gamemanager::gamepaused);
    }
    EXPECT_EQ(app->harness().dump()["games"]["revives"], 0);
}

// ---- Screenshots ----

TEST_F(Screens, SpaceSavesANumberedScreenshotAtFiveTimesTheScreen) {
    std::map<std::string, int32_t> stored = kReturning;
    stored["Capture"] = 7;
    launch({.stored = stored});
    frames(1);
    std::vector<std::pair<std::string, int>> taken;
    // Stands in for the real capture and reports success, so the test sees the path and scale
    // asked for without writing a picture.
    carrot::Screen::setCaptureBackend([&](const std::string& path, int scale) {
        taken.emplace_back(path, scale);
        return true;
    });
    for (int i = 0; i < 2; ++i) {
        carrot::Input::keyDown(carrot::Key::Space);
        frames(1);
    }
    // The backend refers to this test's local variables, so it is removed before they go, and
    // ahead of the ASSERT, which could leave the test early.
    carrot::Screen::setCaptureBackend(nullptr);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(std::filesystem::path(taken[0].first), dir.path / "data" / "7.png") << "beside the preference store";
    EXPECT_EQ(std::filesystem::path(taken[1].first).filename(), "8.png");
    EXPECT_EQ(taken[0].second, 5);
    // The stored counter is the next number to use: pictures 7 and 8 leave it at 9.
    EXPECT_EQ(pref("Capture"), 9);
}

// The counter comes from the store, which may be behind the folder (a second copy, a store set aside): a
// picture never replaces a file, it takes the first free number from the counter on.
TEST_F(Screens, AScreenshotNeverReplacesAFile) {
    std::map<std::string, int32_t> stored = kReturning;
    stored["Capture"] = 3;
    launch({.stored = stored});
    frames(1);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the first key press. The gap at 5 tests that the search takes the first free number,
    // not the one after the highest.
    for (const char* taken : {"3.png", "4.png", "6.png"}) std::ofstream(dir.path / "data" / taken) << "earlier";
    std::vector<std::string> written;
    carrot::Screen::setCaptureBackend([&](const std::string& path, int) {
        written.push_back(std::filesystem::path(path).filename().string());
        // Writes a real file, so that the search for the second picture meets the first one on
        // disk.
        std::ofstream(path) << "new";
        return true;
    });
    for (int i = 0; i < 2; ++i) {
        carrot::Input::keyDown(carrot::Key::Space);
        frames(1);
    }
    carrot::Screen::setCaptureBackend(nullptr);
    EXPECT_EQ(written, (std::vector<std::string>{"5.png", "7.png"}));
    for (const char* kept : {"3.png", "4.png", "6.png"}) {
        std::ifstream in(dir.path / "data" / kept);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << kept;
    }
    // From 3, the first picture skips 3 and 4 and takes 5; the second skips 6 and takes 7. The
    // counter therefore ends at 8, past the skipped numbers too.
    EXPECT_EQ(pref("Capture"), 8);
}

}  // namespace

namespace {

using namespace screenstest;

class Layout : public GameScene {};

// Every panel laid out on the reference phone screen: buttons a thumb can hit, labels large enough to
// read, all inside the screen and none over another (a button's own label aside). Parts that are shown
// only at times (a doubled form, a hint, a power-up's slot) stand in for one another and are not compared.
TEST_F(Layout, EveryPanelFitsAPhoneScreen) {
    launch({.stored = kReturning});
    frames(1);
    auto inButton = [](carrot::Object& o) {
        for (carrot::Object* p = o.parent(); p; p = p->parent())
            if (p->getComponent<carrot::Button>()) return true;
        return false;
    };
    for (carrot::Object* panel : screens().panels()) {
        SCOPED_TRACE(panel->name);
        std::vector<std::pair<std::string, carrot::ScreenRect>> parts;
        panel->visit([&](carrot::Object& o) {
            for (carrot::Object* p = &o; p && p != panel; p = p->parent())
                if (!p->activeSelf()) return;
            carrot::ScreenRect r = carrot::UiRect::screenRectOf(o);
            const bool button = o.getComponent<carrot::Button>() != nullptr;
            const carrot::Text* text = o.getComponent<carrot::Text>();
            if (text) {
                EXPECT_GE(text->fontSize, 28.0f) << o.name;
            }
            if (button) {
                // The in-game row stays slim over the world: its pause button's face is smaller, and
                // its touch area grows to the touch target round it.
                const float thumb = panel == screens().inGamePanel.get() ? 56.0f : 80.0f;
                EXPECT_GE(std::min(r.size().x, r.size().y), thumb) << o.name << " is too small for a thumb";
            }
            if (!button && !(text && !inButton(o))) return;
            EXPECT_GE(r.min.x, 0.0f) << o.name;
            EXPECT_GE(r.min.y, 0.0f) << o.name;
            EXPECT_LE(r.max.x, 540.0f) << o.name;
            EXPECT_LE(r.max.y, 960.0f) << o.name;
            parts.emplace_back(o.name, r);
        });
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const carrot::ScreenRect &a = parts[i].second, &b = parts[j].second;
                bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << parts[i].first << " overlaps " << parts[j].first;
            }
    }
}

TEST_F(Layout, TheGameSceneStopsTheLoadingScenesBusyWheel) {
    // Starts the wheel by hand in place of the loading scene, so that the check after the launch
    // has something to see stopped.
    carrot::BusyIndicator::start();
    launch();
    EXPECT_FALSE(carrot::BusyIndicator::isRunning()) << "stopped as the screen controller is created";
}

}  // namespace
