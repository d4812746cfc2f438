// The start-up chain: the first scene forwards through the intermediate scene to the loading scene,
// which loads the game scene in the background behind its wheel, percentage and bar and asks once for
// the loading ad; the timed splash and the plain loading bar as alternatives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/BusyIndicator.h"
#include "engine/ui/BusyIndicatorView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsFixture.h"
#include "game/screens/LoadingScript.h"
#include "game/screens/SplashScriptNew.h"
#include "game/screens/loadScene.h"
#include "support/TestApp.h"

namespace {

using carrot::BusyIndicator;
using carrot::Log;

// The sequence the loading scene asks for shows the cached-ad network's interstitial, and no other
// sequence does: each request logs that network's name once.
const char* kAdManager = R"({"name": "AdManager", "components": [{"type": "AdManager", "adSequences": [
    {"adSequence": ["EMPTY"], "skipFirst": false}, {}, {},
    {"adSequence": ["CHARTBOOST"], "skipFirst": false}]}]})";

const char* kLoadingScene = R"({"objects": [
    {"name": "Loading", "components": [{"type": "loadScene", "m_Text": "Canvas/Percentage", "bar": "Canvas/Bar"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Percentage", "components": [{"type": "Text", "text": "?"}]},
        {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.3}]}]}]})";

// Small scenes in a content folder of their own; the intermediate scene goes by a name of its own so
// that the first scene can only find it through its setting.
class StartUp : public adstest::AdsFixture {
protected:
    StartUp() {
        BusyIndicator::stop();
        BusyIndicator::setStyle(BusyIndicator::Style::Large);
        write("scenes/first.json", std::string(R"({"objects": [)") + kAdManager +
                                       R"(, {"name": "Splash", "components": [{"type": "SplashScriptNew",
                                       "startUpScene": "Between"}]}]})");
        write("scenes/game.json", R"({"objects": [{"name": "GameMarker"}]})");
        write("scenes/between.json", R"({"objects": [{"name": "Forward", "components": [{"type": "ToMainMenuNew"}]}]})");
        write("scenes/loading.json", kLoadingScene);
        carrot::Content::setRoot(content.path);
        app->scenes().setList({{"First", "scenes/first.json"},
                               {"Game", "scenes/game.json"},
                               {"Between", "scenes/between.json"},
                               {"MainMenuNew", "scenes/loading.json"}});
    }
    ~StartUp() override { BusyIndicator::stop(); }

    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = content.path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string active() { return app->scenes().activeName(); }
    size_t loadingAds() { return adstest::countLines("CHARTBOOST"); }
    std::string lastProgress() {
        auto& l = Log::lines();
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (it->rfind("Progress ", 0) == 0) return *it;
        return "";
    }
    size_t progressLines() {
        auto& l = Log::lines();
        return static_cast<size_t>(
            std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("Progress ", 0) == 0; }));
    }
    // The loading scene with its ad manager kept from the first scene, as at a launch.
    game::loadScene& enterLoadingScene() {
        scene(0, std::string("[") + kAdManager + "]");
        app->scenes().load("MainMenuNew");
        app.frames(1);  // the switch, at the end of the frame
        EXPECT_EQ(active(), "MainMenuNew");
        app.frames(1);  // the loading component starts
        game::loadScene* l = find<game::loadScene>();
        EXPECT_NE(l, nullptr);
        return *l;
    }
    // Frames until the background load has begun and seen its first progress.
    void untilLoadBegins(game::loadScene& l) {
        for (int i = 0; i < 60 && !l.operationForTest(); ++i) app.frames(1);
        ASSERT_TRUE(l.operationForTest());
    }
    carrot::Text& percentage() { return *world().find("Canvas/Percentage")->getComponent<carrot::Text>(); }
    carrot::Image& bar() { return *world().find("Canvas/Bar")->getComponent<carrot::Image>(); }

    testing_support::TempDir content;
};

TEST_F(StartUp, TheChainReachesTheGameSceneByItself) {
    app->scenes().switchTo(0);
    std::vector<std::string> visited{active()};
    for (int i = 0; i < 120 && active() != "Game"; ++i) {
        app.frames(1);
        if (active() != visited.back()) visited.push_back(active());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"First", "Between", "MainMenuNew", "Game"}));
    EXPECT_NE(world().find("GameMarker"), nullptr);
    EXPECT_NE(find<game::AdManager>(), nullptr) << "the first scene's singletons come along";
    EXPECT_EQ(loadingAds(), 1u);
    app.seconds(2.0f);
    EXPECT_EQ(active(), "Game") << "the game scene stays";
    EXPECT_EQ(loadingAds(), 1u);
}

TEST_F(StartUp, AnIntermediateSceneMissingFromTheListIsADataErrorNamingTheSetting) {
    scene(0, R"([{"name": "Splash", "components": [{"type": "SplashScriptNew", "startUpScene": "StartUp"}]}])");
    try {
        app.frames(1);
        FAIL() << "no error";
    } catch (const carrot::ContentError& e) {
        EXPECT_EQ(e.file, "scenes/first.json");
        EXPECT_EQ(e.object, "Splash");
        EXPECT_EQ(e.field, "startUpScene");
        EXPECT_NE(std::string(e.what()).find("'StartUp'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(active(), "First");
}

TEST_F(StartUp, TheLoadingSceneStartsTheSmallInverseWheel) {
    enterLoadingScene();
    EXPECT_TRUE(BusyIndicator::isRunning());
    EXPECT_EQ(BusyIndicator::style(), BusyIndicator::Style::InverseSmall);
}

// The game scene here loads in three frames; the load still waits half a second to begin.
TEST_F(StartUp, TheLoadBeginsHalfASecondAfterTheStartEvenWhenItIsFast) {
    game::loadScene& l = enterLoadingScene();  // started in the frame just run
    for (int i = 1; i <= 29; ++i) {
        app.frames(1);
        ASSERT_FALSE(l.operationForTest()) << "frame " << i << " after the start";
    }
    EXPECT_EQ(progressLines(), 0u);
    EXPECT_EQ(active(), "MainMenuNew");
    app.frames(1);  // half a second after the start
    ASSERT_TRUE(l.operationForTest());
    EXPECT_EQ(Log::lines().back(), "Progress 0") << "the first frame of the load shows its progress";
    EXPECT_EQ(percentage().text, "0%");
    EXPECT_FLOAT_EQ(bar().fillAmount(), 0.0f);
}

struct ProgressCase {
    const char* what;
    float progress;
    const char* text;
    float fill;
    bool switchAllowed;
    const char* logLine;
};

class LoadingProgress : public StartUp, public ::testing::WithParamInterface<ProgressCase> {};

// The progress the load reports in one frame, and what that frame shows and allows.
TEST_P(LoadingProgress, ShowsThePercentageAndBarAndAllowsTheSwitchFromNineTenths) {
    const ProgressCase& c = GetParam();
    game::loadScene& l = enterLoadingScene();
    untilLoadBegins(l);
    auto op = l.operationForTest();
    op->progress = c.progress;
    app.frames(1);
    EXPECT_EQ(lastProgress(), c.logLine);
    EXPECT_EQ(percentage().text, c.text);
    EXPECT_NEAR(bar().fillAmount(), c.fill, 1e-5f);
    EXPECT_EQ(l.intgr, std::stoi(c.text));
    EXPECT_EQ(op->allowSceneActivation, c.switchAllowed);
    EXPECT_EQ(l.once, c.switchAllowed);
    EXPECT_EQ(loadingAds(), c.switchAllowed ? 1u : 0u);
    EXPECT_EQ(active(), "MainMenuNew") << "the switch comes when the load completes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingProgress,
    ::testing::Values(ProgressCase{"nothing yet", 0.0f, "0%", 0.0f, false, "Progress 0"},
                      ProgressCase{"a half", 0.5f, "56%", 0.5605f, false, "Progress 0.5"},
                      ProgressCase{"just short", 0.89f, "99%", 0.99769f, false, "Progress 0.89"},
                      ProgressCase{"held", 0.9f, "100%", 1.0f, true, "Progress 0.9"},
                      ProgressCase{"past the hold", 0.95f, "106%", 1.0f, true, "Progress 0.95"}),
    [](const auto& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(StartUp, TheLoadingAdIsAskedForOnceHoweverLongTheLoadStaysHeld) {
    game::loadScene& l = enterLoadingScene();
    untilLoadBegins(l);
    auto op = l.operationForTest();
    op->progress = 0.9f;  // a frame ahead of the load itself, so that two frames read 0.9 or more
    app.frames(1);
    EXPECT_EQ(loadingAds(), 1u);
    EXPECT_EQ(find<game::AdManager>()->currentSequence(), 3);
    EXPECT_EQ(active(), "MainMenuNew");
    app.frames(1);
    EXPECT_EQ(active(), "Game");
    EXPECT_EQ(adstest::countLines("Progress 0.9"), 2u);
    EXPECT_EQ(loadingAds(), 1u);
}

TEST_F(StartUp, TheLoadingScreenDoesNotWaitForTheAd) {
    cached->interstitialReady = true;
    game::loadScene& l = enterLoadingScene();
    untilLoadBegins(l);
    for (int i = 0; i < 5 && active() != "Game"; ++i) app.frames(1);
    EXPECT_EQ(shows, (adstest::Shows{"cached-ad interstitial"}));
    EXPECT_EQ(active(), "Game");
}

TEST_F(StartUp, TheSplashLoadsTheGameSceneAfterTwoSeconds) {
    scene(0, R"([{"name": "Splash", "components": [{"type": "Splash"}]}])");
    app.frames(1);  // it starts
    for (int i = 1; i <= 119; ++i) {
        app.frames(1);
        ASSERT_EQ(active(), "First") << "frame " << i << " after the start";
    }
    app.frames(2);
    EXPECT_EQ(active(), "Game");
    EXPECT_NE(world().find("GameMarker"), nullptr);
}

// The plain bar shows the progress as it is, loads with the switch allowed at once, and shows no text,
// no wheel and no ad.
TEST_F(StartUp, ThePlainLoadingBarShowsTheProgressUnscaled) {
    scene(0, std::string("[") + kAdManager + R"(, {"name": "Loading", "components": [
        {"type": "LoadingScript", "loadingBar": "Canvas/Bar"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.3}]}]}])");
    std::vector<float> fills;
    for (int i = 0; i < 10 && active() != "Game"; ++i) {
        app.frames(1);
        if (active() != "Game") fills.push_back(bar().fillAmount());
    }
    EXPECT_EQ(active(), "Game");
    // The frame that reads 0.9 ends in the switch.
    EXPECT_EQ(fills, (std::vector<float>{0.0f, 0.45f}));
    EXPECT_FALSE(BusyIndicator::isRunning());
    EXPECT_EQ(loadingAds(), 0u);
    EXPECT_EQ(progressLines(), 0u);
}

// The content's own chain: the first scene names an intermediate scene that the scene list holds and
// that forwards to the loading scene; the loading scene's canvas carries its label, bar and wheel.
TEST(StartUpContent, TheFirstSceneNamesTheIntermediateSceneOfTheList) {
    testing_support::TestApp app;
    carrot::SceneManager& scenes = app->scenes();
    scenes.loadList();
    carrot::Json first = carrot::Content::readJson("scenes/first.json");
    std::string named;
    for (auto& o : first["objects"])
        for (auto& c : o.value("components", carrot::Json::array()))
            if (c.value("type", "") == "SplashScriptNew") named = c.value("startUpScene", "");
    ASSERT_FALSE(named.empty()) << "the first scene forwards";
    int index = scenes.indexOf(named);
    ASSERT_GE(index, 2) << "neither the first nor the game scene";
    EXPECT_NE(named, "MainMenuNew");
    EXPECT_GE(scenes.indexOf("MainMenuNew"), 2);
    EXPECT_EQ(scenes.indexOf("Game"), 1);

    std::vector<std::string> visited;
    scenes.switchTo(0);
    for (int i = 0; i < 120 && scenes.activeIndex() != 1; ++i) {
        app.frames(1);
        if (visited.empty() || visited.back() != scenes.activeName()) visited.push_back(scenes.activeName());
        if (scenes.activeName() == "MainMenuNew") {
            game::loadScene* l = app.world().findComponent<game::loadScene>();
            ASSERT_NE(l, nullptr);
            ASSERT_NE(l->m_Text.get(), nullptr);
            ASSERT_NE(l->bar.get(), nullptr);
            EXPECT_NE(app.world().findComponent<carrot::BusyIndicatorView>(), nullptr);
        }
    }
    EXPECT_EQ(visited, (std::vector<std::string>{named, "MainMenuNew", "Game"}));
    BusyIndicator::stop();
}

// The harness from launch: by itself into the game scene, the loading ad asked for once after the
// held progress.
TEST(StartUpHarness, ALaunchReachesTheGameSceneWithTheLoadingAdAskedOnce) {
    testing_support::TempDir dir;
    std::string dump = (dir.path / "dump.json").string();
    std::string cmd = std::string(CARROT_BINARY) + " --headless --seconds 3 --seed 5 --data-dir " +
                      (dir.path / "data").string() + " --dump " + dump + " > " + (dir.path / "out.txt").string() +
                      " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dump);
    carrot::Json d = carrot::Json::parse(in);
    EXPECT_EQ(d["scene"]["index"], 1);
    EXPECT_EQ(d["scene"]["name"], "Game");
    std::vector<std::string> log = d["log"].get<std::vector<std::string>>();
    auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    const long p0 = at("Progress 0"), p45 = at("Progress 0.45"), p90 = at("Progress 0.9");
    ASSERT_LT(p90, static_cast<long>(log.size()));
    EXPECT_LT(p0, p45);
    EXPECT_LT(p45, p90);
    // Sequence 3 of the first scene shows the cached-ad network: its name, once, after the held progress.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CHARTBOOST"), 1);
    EXPECT_GT(at("CHARTBOOST"), p90);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Progress 0.9"), 1) << "the switch follows the first held frame";
}

}  // namespace
