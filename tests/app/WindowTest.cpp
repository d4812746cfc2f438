#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "GameRuns.h"
#include "Process.h"
#include "engine/core/Content.h"
#include "support/Picture.h"
#include "support/TestApp.h"

namespace fs = std::filesystem;
using carrot::Json;

namespace {

constexpr int kWindowHeight = 960;

Json readJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in, nullptr, false);
}

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The game in a real X window, pressed and swiped with real X pointer events (Xvfb and xdotool), and
// judged from its dump: the mouse drives the game, not the harness's shortcut.
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!apptest::haveTool(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it): no real window to test";
    }
    fs::path path(const std::string& name) const { return dir.path / name; }
    // xdotool on the test's display; false when it failed.
    bool xdotool(const std::string& display, const std::string& args, std::string* out = nullptr) {
        return apptest::run("DISPLAY=" + display + " timeout 20 xdotool " + args + " 2>&1", out) == 0;
    }
    // The game in a window on its own display, with no ads, until `seconds` of game time.
    void launch(double seconds) {
        display = std::make_unique<apptest::VirtualDisplay>();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        fs::create_directories(path("data"));
        std::ofstream(path("data") / "sandbox-ads.json") << R"({"fill": 0})";  // as apptest::kNoAds
        game = std::make_unique<apptest::Process>(
            std::vector<std::string>{CARROT_BINARY, "--seed", "3", "--seconds", std::to_string(seconds), "--data-dir",
                                     path("data").string(), "--dump", path("out.json").string()},
            std::map<std::string, std::string>{{"DISPLAY", display->name()}, {"SDL_AUDIODRIVER", "dummy"}},
            path("stdout.txt"), path("stderr.txt"));
        std::string found;
        ASSERT_TRUE(x("search --sync --onlyvisible --name '^Carrot Lane$'", &found)) << found << readText(path("stderr.txt"));
        window = found.substr(0, found.find('\n'));
    }
    bool x(const std::string& args, std::string* out = nullptr) { return xdotool(display->name(), args, out); }
    std::string at(int px, int py) const {
        return "mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py);
    }
    // Waits for the end of the run; its dump.
    Json finish(double seconds) {
        std::optional<int> status = game->wait(seconds + 30);
        EXPECT_TRUE(status) << "--seconds ends the window";
        EXPECT_EQ(status.value_or(-1), 0) << readText(path("stderr.txt"));
        return readJson(path("out.json"));
    }
    // Presses the planned start button with the mouse, once the start screen is sure to be up.
    void pressStart(const apptest::Plan& plan) {
        const float* r = plan.startButton;
        // The dump's pixels have y up; X's have y down.
        int sx = static_cast<int>((r[0] + r[2]) / 2), sy = kWindowHeight - static_cast<int>((r[1] + r[3]) / 2);
        // The window's game time follows the wall clock (a little behind, the stalls of its first frames).
        sleepSeconds(plan.startScreenAt + 2.0);
        EXPECT_TRUE(x(at(sx, sy) + " sleep 0.1 mousedown 1 sleep 0.1 mouseup 1"));
    }

    testing_support::TempDir dir;
    std::unique_ptr<apptest::VirtualDisplay> display;
    std::unique_ptr<apptest::Process> game;
    std::string window;
};

TEST_F(RealWindow, TheMousePressesStartAndItsDragChangesTheLane) {
    // Where and when the start button is: the same game, headless, at the window's size and with the same ads.
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan) << "the headless game never showed its start button";
    const double runSeconds = plan->startScreenAt + 11.0;
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    pressStart(*plan);
    // A drag to the right across the road, well after the intro has handed the run to the player.
    sleepSeconds(3.5);
    ASSERT_TRUE(x(at(270, 700) + " sleep 0.1 mousedown 1 sleep 0.1 " + at(330, 690) + " sleep 0.1 " + at(400, 690) +
                  " sleep 0.1 mouseup 1"));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out.is_object());
    EXPECT_GE(out["time"].get<double>(), runSeconds);
    EXPECT_FALSE(out["run"]["startGame"].get<bool>()) << "the start button was pressed";
    EXPECT_TRUE(out["run"]["runBunny"].get<bool>()) << "the run started";
    EXPECT_GT(out["runner"]["targetx"].get<double>(), 0.5) << "the drag to the right changed the lane";
    EXPECT_GT(out["runner"]["position"][0].get<double>(), 0.5);
}

TEST_F(RealWindow, AnArrowKeyIsASwipe) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double runSeconds = plan->startScreenAt + 9.0;
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    pressStart(*plan);
    sleepSeconds(3.5);
    ASSERT_TRUE(x("key --window " + window + " Left"));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out.is_object());
    EXPECT_TRUE(out["run"]["runBunny"].get<bool>());
    EXPECT_LT(out["runner"]["targetx"].get<double>(), -0.5) << "the left arrow changed the lane";
}

TEST_F(RealWindow, AResizedWindowLaysOutAndCapturesAtItsNewSize) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double resizeAt = plan->startScreenAt + 2.0;
    const double runSeconds = resizeAt + 4.0;
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    sleepSeconds(resizeAt);
    ASSERT_TRUE(x("windowsize --sync " + window + " 600 800"));
    // Space saves the screen at 5 times its size, into the data folder.
    ASSERT_TRUE(x("sleep 0.5 key --window " + window + " space"));
    Json out = finish(runSeconds);
    const testing_support::Picture shot = testing_support::readPng(path("data") / "0.png");
    EXPECT_EQ(std::make_pair(shot.width, shot.height), std::make_pair(3000, 4000));
    ASSERT_TRUE(out["buttons"].contains("GameStartBtn")) << out["buttons"].dump();
    const Json& r = out["buttons"]["GameStartBtn"];
    EXPECT_NEAR((r[0].get<double>() + r[2].get<double>()) / 2, 300.0, 1.0) << "centred in the wider window";
    const float* was = plan->startButton;
    EXPECT_NE(r, Json::array({was[0], was[1], was[2], was[3]})) << "laid out anew, not where it was at 540x960";
}

// Full screen on the test's display (1024x1024): the interface is laid out across all of it.
class FullScreenKey : public RealWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenKey, FillsTheDisplay) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double keyAt = plan->startScreenAt + 2.0;
    const double runSeconds = keyAt + 3.0;
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    sleepSeconds(keyAt);
    ASSERT_TRUE(x(at(10, 10) + " key " + std::string(GetParam())));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out["buttons"].contains("GameStartBtn")) << out["buttons"].dump();
    const Json& r = out["buttons"]["GameStartBtn"];
    EXPECT_NEAR((r[0].get<double>() + r[2].get<double>()) / 2, 512.0, 1.0) << "centred across the display";
}

INSTANTIATE_TEST_SUITE_P(Keys, FullScreenKey, ::testing::Values("F11", "alt+Return"), [](const auto& info) {
    return std::string(info.index == 0 ? "F11" : "AltEnter");
});

}  // namespace
