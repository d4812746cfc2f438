#pragma once
// The game scene of the content data, played as the harness plays it: the first scene's ad singletons,
// the loading scene's ad request, then the game scene with the sandbox networks.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/sdl/ScreenshotRun.h"
#include "engine/render/Camera.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/display/Display.h"
#include "harness/GameHarness.h"
#include "game/RunFixture.h"
#include "game/ads/AdManager.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/CanvasController.h"
#include "sdk/Sandbox.h"
#include "support/TestApp.h"

namespace screenstest {

constexpr int kGameScene = 1;

// What a launch is run with.
struct Launch {
    std::string ads = "latency=0.5,autoclose=2";  // the --ads text
    uint64_t seed = 1;
    std::string script = {};  // harness script text, for run()
    double seconds = 10.0;
    double settle = 1.0;  // without the chain: seconds in the first scene before the game scene
    std::map<std::string, int32_t> stored = {};  // preferences a player already has
    int width = 540, height = 960;                // the screen
    std::array<int, 4> safeArea = {0, 0, 0, 0};   // --safe-area
    std::optional<float> dpi = {};                // --dpi
    bool hintsSeen = true;  // the first-run hints are behind the player (stored unless `stored` says)
    bool autoplay = false;        // --autoplay
    std::string screenshot = {};  // --screenshot, a file name in the test's folder, taken --at
    double at = 0.0;
};

class GameScene : public ::testing::Test {
protected:
    GameScene() {
        gametest::resetRunStatics();
        carrot::AudioLog::clear();
        carrot::Input::reset();
        carrot::Display::setSize(540, 960);
        testing_support::registerAllTypes();
        carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
    }
    ~GameScene() override {
        app.reset();
        gametest::resetRunStatics();
        carrot::Input::reset();
        carrot::Display::reset();
    }

    // Starts the program as main does and goes on to the game scene: through the start-up chain where the
    // first scene has one, else straight on after the loading scene's ad request.
    void launch(const Launch& l = {}) {
        app.reset();
        carrot::Log::clear();
        carrot::AudioLog::clear();
        carrot::AppOptions o;
        o.headless = true;
        o.seed = l.seed;
        o.ads = l.ads;
        o.dataDir = (dir.path / "data").string();
        o.seconds = l.seconds;
        o.width = l.width;
        o.height = l.height;
        o.safeArea = l.safeArea;
        o.dpi = l.dpi;
        o.autoplay = l.autoplay;
        if (!l.script.empty()) {
            o.script = (dir.path / "script.jsonl").string();
            std::ofstream(o.script) << l.script;
        }
        o.dump = (dir.path / "dump.json").string();
        o.autoplay = l.autoplay;
        if (!l.screenshot.empty()) {
            o.screenshot = (dir.path / l.screenshot).string();
            o.screenshotAt = l.at;
        }
        std::map<std::string, int32_t> stored = l.stored;
        if (l.hintsSeen) stored.emplace("HintsShown", 1);
        if (!stored.empty()) {
            std::filesystem::create_directories(o.dataDir);
            carrot::PrefStore store(std::filesystem::path(o.dataDir) / carrot::PrefStore::kFileName);
            for (auto& [k, v] : stored) store.setInt(k, v);
        }
        app = std::make_unique<carrot::App>(o);
        if (!o.screenshot.empty()) carrot::attachScreenshotRun(*app);  // as the program does beside its window
        std::string error;
        ASSERT_TRUE(sdk::setupSandbox(*app, error)) << error;
        game::setupGame(*app);
        app->scenes().loadList();
        app->scenes().switchTo(0);
        frames(2);
        if (app->scenes().activeIndex() != 0) {
            // The first scene forwards at once: the start-up chain brings the game scene and asks for the ad.
            ASSERT_TRUE(until([&] { return app->scenes().activeIndex() == kGameScene; }, 5.0)) << "the chain stopped";
            return;
        }
        game::AdManager::Instance()->ShowSequence(3);  // as the loading scene asks at 90 %
        seconds(l.settle);
        app->scenes().switchTo(kGameScene);
    }
    // The harness: runs the launch's script for its seconds and reads the dump.
    int run() {
        int status = app->harness().runHeadless();
        std::ifstream in(dir.path / "dump.json");
        dump = carrot::Json::parse(in);
        return status;
    }

    carrot::World& world() { return app->world(); }
    double now() const { return app->world().clock().time; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->step(1.0f / 60.0f);
    }
    // Whole frames of 1/60 s until at least `s` more seconds have passed.
    void seconds(double s) {
        double until = now() + s - 1e-9;
        while (now() < until) frames(1);
    }
    // Frames until `done` holds; false when it did not within `limit` seconds.
    bool until(const std::function<bool()>& done, double limit) {
        double end = now() + limit;
        while (!done()) {
            if (now() >= end) return false;
            frames(1);
        }
        return true;
    }
    bool press(const std::string& operation) { return carrot::Button::pressByOperation(world(), operation); }

    // The run from the start button to the runner's release.
    void startRun() {
        frames(1);
        ASSERT_TRUE(press("GameStartBtn"));
        ASSERT_TRUE(until([] { return game::gamemanager::runBunny; }, 8.0)) << "the intro never released the runner";
    }
    // Runs unsteered until the runner hits something.
    void die() {
        ASSERT_TRUE(until([] { return game::gamemanager::gamefailed; }, 60.0)) << "the runner never died";
    }
    bool isShown(const carrot::Ref<carrot::Object>& panel) {
        carrot::Object* p = panel.get();
        return p && p->activeInHierarchy();
    }
    bool cameraOn(const carrot::Ref<carrot::Camera>& cam) {
        carrot::Camera* c = cam.get();
        return c && c->isActiveAndEnabled();
    }
    game::AdManager& ads() { return *game::AdManager::Instance(); }
    game::BunnyScript& runner() { return *world().findComponent<game::BunnyScript>(); }
    float runnerZ() { return runner().transform().position().z; }
    int clicks() {
        int n = 0;
        for (auto& p : carrot::AudioLog::plays()) n += p.clip == "Sound/ButtonClick";
        return n;
    }

    game::CanvasController& screens() { return *world().findComponent<game::CanvasController>(true); }
    carrot::Json panels() { return app->harness().dump()["panels"]; }
    // The panels shown, by name.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        const carrot::Json all = panels();
        for (auto& [name, active] : all.items())
            if (active.get<bool>()) out.push_back(name);
        return out;
    }
    int32_t pref(const std::string& key) { return app->prefs().getInt(key); }

    // Ad requests of one kind so far ("show rewardedVideo" of the cached network, and so on).
    int requests(const std::string& network, const std::string& request) {
        int n = 0;
        const carrot::Json all = app->harness().dump()["ads"];
        for (auto& e : all)
            n += e.value("network", "") == network && e.value("request", "") == request;
        return n;
    }
    int logCount(const std::string& line) {
        int n = 0;
        for (auto& l : carrot::Log::lines()) n += l == line;
        return n;
    }

    testing_support::TempDir dir;
    std::unique_ptr<carrot::App> app;
    carrot::Json dump;
};

}  // namespace screenstest
