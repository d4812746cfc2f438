#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "GameRuns.h"
#include "Process.h"
#include "engine/core/Content.h"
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
    testing_support::TempDir dir;
};

TEST_F(RealWindow, TheMousePressesStartAndItsDragChangesTheLane) {
    // Where and when the start button is: the same game, headless, at the window's size and with the same ads.
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan) << "the headless game never showed its start button";
    const float* r = plan->startButton;
    // The dump's pixels have y up; X's have y down.
    int startX = static_cast<int>((r[0] + r[2]) / 2);
    int startY = kWindowHeight - static_cast<int>((r[1] + r[3]) / 2);
    const double pressAt = plan->startScreenAt + 2.0;
    const double runSeconds = pressAt + 9.0;

    apptest::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    fs::create_directories(path("data"));
    std::ofstream(path("data") / "sandbox-ads.json") << R"({"fill": 0})";  // as apptest::kNoAds
    apptest::Process game({CARROT_BINARY, "--seed", "3", "--seconds", std::to_string(runSeconds), "--data-dir",
                           path("data").string(), "--dump", path("out.json").string()},
                          {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}}, path("stdout.txt"),
                          path("stderr.txt"));
    std::string window;
    ASSERT_TRUE(xdotool(display.name(), "search --sync --onlyvisible --name '^Carrot Lane$'", &window))
        << window << readText(path("stderr.txt"));
    window = window.substr(0, window.find('\n'));
    auto at = [&](int x, int y) {
        return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
    };
    // The window's game time follows the wall clock (a little behind, the stalls of its first frames).
    sleepSeconds(pressAt);
    ASSERT_TRUE(xdotool(display.name(), at(startX, startY) + " sleep 0.1 mousedown 1 sleep 0.1 mouseup 1"));
    // A drag to the right across the road, well after the intro has handed the run to the player.
    sleepSeconds(3.5);
    ASSERT_TRUE(xdotool(display.name(), at(270, 700) + " sleep 0.1 mousedown 1 sleep 0.1 " + at(330, 690) +
                                            " sleep 0.1 " + at(400, 690) + " sleep 0.1 mouseup 1"));
    std::optional<int> status = game.wait(runSeconds + 30);
    ASSERT_TRUE(status) << "--seconds ends the window";
    ASSERT_EQ(*status, 0) << readText(path("stderr.txt"));
    Json out = readJson(path("out.json"));
    ASSERT_TRUE(out.is_object());
    EXPECT_GE(out["time"].get<double>(), runSeconds);
    EXPECT_FALSE(out["run"]["startGame"].get<bool>()) << "the start button was pressed";
    EXPECT_TRUE(out["run"]["runBunny"].get<bool>()) << "the run started";
    EXPECT_GT(out["runner"]["targetx"].get<double>(), 0.5) << "the drag to the right changed the lane";
    EXPECT_GT(out["runner"]["position"][0].get<double>(), 0.5);
}

// A PNG's width and height, from its header; zeros when it is none.
std::pair<int, int> pngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST_F(RealWindow, AResizedWindowLaysOutAndCapturesAtItsNewSize) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double resizeAt = plan->startScreenAt + 2.0;
    const double runSeconds = resizeAt + 4.0;
    apptest::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    fs::create_directories(path("data"));
    std::ofstream(path("data") / "sandbox-ads.json") << R"({"fill": 0})";
    apptest::Process game({CARROT_BINARY, "--seed", "3", "--seconds", std::to_string(runSeconds), "--data-dir",
                           path("data").string(), "--dump", path("out.json").string()},
                          {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}}, path("stdout.txt"),
                          path("stderr.txt"));
    std::string window;
    ASSERT_TRUE(xdotool(display.name(), "search --sync --onlyvisible --name '^Carrot Lane$'", &window)) << window;
    window = window.substr(0, window.find('\n'));
    sleepSeconds(resizeAt);
    ASSERT_TRUE(xdotool(display.name(), "windowsize --sync " + window + " 600 800"));
    // Space saves the screen at 5 times its size, into the data folder.
    ASSERT_TRUE(xdotool(display.name(), "sleep 0.5 key --window " + window + " space"));
    std::optional<int> status = game.wait(runSeconds + 30);
    ASSERT_TRUE(status);
    ASSERT_EQ(*status, 0) << readText(path("stderr.txt"));
    EXPECT_EQ(pngSize(path("data") / "0.png"), std::make_pair(3000, 4000));
    Json out = readJson(path("out.json"));
    ASSERT_TRUE(out["buttons"].contains("GameStartBtn")) << out["buttons"].dump();
    const Json& r = out["buttons"]["GameStartBtn"];
    EXPECT_NEAR((r[0].get<double>() + r[2].get<double>()) / 2, 300.0, 1.0) << "centred in the wider window";
    const float* was = plan->startButton;
    EXPECT_NE(r, Json::array({was[0], was[1], was[2], was[3]})) << "laid out anew, not where it was at 540x960";
}

}  // namespace
