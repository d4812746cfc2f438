#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "GameRuns.h"
#include "Process.h"
#include "engine/app/Recording.h"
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

// Asks `done` every tenth of a second until it holds; false when `limit` seconds went by first.
bool waitFor(const std::function<bool()>& done, double limit) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A rect of the dump's buttons (pixels with y up) at fractions across and up it, in pixels from the top left.
glm::ivec2 onScreen(const Json& r, float fx, float fy = 0.5f) {
    const float x = r[0].get<float>() + (r[2].get<float>() - r[0].get<float>()) * fx;
    const float y = r[1].get<float>() + (r[3].get<float>() - r[1].get<float>()) * fy;
    return glm::ivec2(static_cast<int>(x), kWindowHeight - static_cast<int>(y));
}

// A solid button's face near both of its ends: both show only once its show animation has brought it in.
std::vector<glm::ivec2> buttonEnds(const Json& r) { return {onScreen(r, 0.04f), onScreen(r, 0.96f)}; }

// The white of a button's label or icon, away from its soft edges: what it shows whatever moves behind it.
// A stroke may be two pixels thin: white along it (across or down) is enough.
std::vector<glm::ivec2> glyphOf(const testing_support::Picture& pic, const Json& r) {
    auto white = [&](int x, int y) { return glm::all(glm::greaterThan(pic.at(x, y), glm::vec3(0.95f))); };
    const glm::ivec2 a = onScreen(r, 0.0f, 1.0f), b = onScreen(r, 1.0f, 0.0f);
    std::vector<glm::ivec2> out;
    for (int y = std::max(a.y, 1); y < std::min(b.y, pic.height - 1); ++y)
        for (int x = std::max(a.x, 1); x < std::min(b.x, pic.width - 1); ++x)
            if (white(x, y) && ((white(x - 1, y) && white(x + 1, y)) || (white(x, y - 1) && white(x, y + 1))))
                out.push_back({x, y});
    return out;
}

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
        return apptest::run("DISPLAY=" + display + " timeout " + std::to_string(kToolLimit) + " xdotool " + args + " 2>&1", out) == 0;
    }
    // A tool's limit, and the longest wait for the window to show something: a first run on a loaded
    // machine builds its shaders, starts its display and captures slowly; the window waits for the test.
    static constexpr int kToolLimit = 120;
    static constexpr double kShowLimit = 300.0;
    // The game in a window on its own display, until `seconds` of game time; with no ads unless `ads`
    // (the sandbox's settings) says otherwise. Every frame is 1/60 s of game time however long it took
    // (--fps), unless `realTime`: a window slowed by a loaded machine then lives as many frames, rather
    // than fewer, while the test looks at it.
    void launch(double seconds, const std::vector<std::string>& extra = {}, const std::string& ads = R"({"fill": 0})",
                bool realTime = false) {
        display = std::make_unique<apptest::VirtualDisplay>();
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start";
        apptest::hintsSeen(path("data"));
        std::ofstream(path("data") / "sandbox-ads.json") << ads;  // {"fill": 0} as apptest::kNoAds
        std::vector<std::string> args{CARROT_BINARY, "--seed", "3", "--seconds", std::to_string(seconds), "--data-dir",
                                      path("data").string(), "--dump", path("out.json").string(), "--record",
                                      path("inputs.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        if (!realTime) args.insert(args.end(), {"--fps", "60"});
        game = std::make_unique<apptest::Process>(
            args,
            std::map<std::string, std::string>{{"DISPLAY", display->name()}, {"SDL_AUDIODRIVER", "dummy"}},
            path("stdout.txt"), path("stderr.txt"));
        std::string found;
        ASSERT_TRUE(x("search --sync --onlyvisible --name '^Carrot Lane$'", &found)) << found << readText(path("stderr.txt"));
        window = found.substr(0, found.find('\n'));
    }
    // The same, each frame as long as it really took.
    void launchRealTime(double seconds, const std::vector<std::string>& extra = {}) {
        launch(seconds, extra, R"({"fill": 0})", true);
    }
    bool x(const std::string& args, std::string* out = nullptr) { return xdotool(display->name(), args, out); }
    std::string at(int px, int py) const {
        return "mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py);
    }
    // Waits for the end of the run; its dump.
    Json finish(double seconds) {
        std::optional<int> status = game->wait(seconds + kShowLimit);
        EXPECT_TRUE(status) << "--seconds ends the window";
        EXPECT_EQ(status.value_or(-1), 0) << readText(path("stderr.txt"));
        return readJson(path("out.json"));
    }
    // The same game headless, as a picture at game time `at` and the dump then (its buttons' rects).
    struct View {
        testing_support::Picture picture;
        Json dump;
    };
    // Made once per name, and best before the window is launched (foresee): it costs the window nothing then.
    const View& headlessView(const std::string& name, double at, const std::string& args = "") {
        if (auto it = views_.find(name); it != views_.end()) return it->second;
        const std::string shot = path(name + ".png").string();
        char t[32];
        std::snprintf(t, sizeof t, "%.3f", at);
        View v;
        v.dump = apptest::headlessDump("--seed 3 --seconds " + std::string(t) + " --screenshot " + shot + " --at " + t + " " + args,
                                       dir.path, name);
        v.picture = testing_support::readPng(shot);
        return views_[name] = std::move(v);
    }
    const View& startView(const apptest::Plan& plan, const std::string& size = "") {
        return headlessView("start" + size, plan.startScreenAt + 1.0, size.empty() ? "" : "--size " + size);
    }
    const View& runView(const apptest::Plan& plan) {
        const std::string click = path("click-start.jsonl").string();
        std::ofstream(click) << "{\"t\":" << plan.startScreenAt << ",\"click\":\"GameStartBtn\"}\n";
        return headlessView("run", plan.startScreenAt + 5.0, "--script " + click);
    }
    // Waits for the window's start screen, with its start button all in (as the headless game shows it
    // once it can be pressed); where that button is. (-1, -1) when it never came.
    glm::ivec2 waitForStartScreen(const apptest::Plan& plan, const std::string& size = "") {
        const View& start = startView(plan, size);
        if (!start.dump.contains("buttons") || !start.dump["buttons"].contains("GameStartBtn")) return {-1, -1};
        const Json& r = start.dump["buttons"]["GameStartBtn"];
        if (!waitForPicture(start.picture, buttonEnds(r), kShowLimit)) return {-1, -1};
        return onScreen(r, 0.5f);
    }
    // Presses the start button with the mouse once the start screen is up, and waits until the run is
    // the player's: the in-game display's pause button is shown.
    void startRun(const apptest::Plan& plan) {
        const glm::ivec2 button = waitForStartScreen(plan);
        ASSERT_NE(button, glm::ivec2(-1, -1)) << "the start screen never showed in the window";
        ASSERT_TRUE(x(at(button.x, button.y) + " sleep 0.1 mousedown 1 sleep 0.1 mouseup 1"));
        const View& run = runView(plan);
        ASSERT_TRUE(run.dump.contains("buttons") && run.dump["buttons"].contains("PauseBtn")) << run.dump.dump().substr(0, 500);
        const std::vector<glm::ivec2> pause = glyphOf(run.picture, run.dump["buttons"]["PauseBtn"]);
        ASSERT_GT(pause.size(), 20u) << "the pause button's icon";
        ASSERT_TRUE(waitForPicture(run.picture, pause, kShowLimit)) << "the run never became the player's";
    }
    // How many of the inputs the window has read are of the kind `field` (e.g. "pointer") with `value`.
    int inputsRead(const std::string& field, const std::string& value) {
        std::ifstream in(path("inputs.jsonl"));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line, nullptr, false);
            n += j.is_object() && j.value(field, Json()) == Json(value);
        }
        return n;
    }

    // The window's picture as it is now; empty when it could not be taken.
    testing_support::Picture capture() {
        const fs::path shot = path("window.png");
        fs::remove(shot);
        if (apptest::run("DISPLAY=" + display->name() + " timeout " + std::to_string(kToolLimit) + " import -window " + window + " " + shot.string() +
                         " 2>/dev/null") != 0)
            return {};
        return testing_support::readPng(shot);
    }
    // Polls the window until it shows, at every one of `points` (pixels from the top left), what `want`
    // shows there; false once the window has gone without.
    bool waitForPicture(const testing_support::Picture& want, const std::vector<glm::ivec2>& points, double limit) {
        if (want.width == 0 || points.empty()) return false;
        bool gone = false;
        const bool seen = waitFor(
            [&] {
                if ((gone = game->wait(0).has_value())) return true;
                const testing_support::Picture now = capture();
                if (now.width != want.width || now.height != want.height) return false;
                for (glm::ivec2 p : points)
                    if (!glm::all(glm::lessThan(glm::abs(now.at(p.x, p.y) - want.at(p.x, p.y)), glm::vec3(0.06f))))
                        return false;
                return true;
            },
            limit);
        return seen && !gone;
    }

    testing_support::TempDir dir;
    std::map<std::string, View> views_;
    std::unique_ptr<apptest::VirtualDisplay> display;
    std::unique_ptr<apptest::Process> game;
    std::string window;
};

TEST_F(RealWindow, TheMousePressesStartAndItsDragChangesTheLane) {
    // Where and when the start button is: the same game, headless, at the window's size and with the same ads.
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan) << "the headless game never showed its start button";
    const double runSeconds = plan->startScreenAt + 11.0;
    // What the waits compare the window with, made before it starts.
    startView(*plan);
    runView(*plan);
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    ASSERT_NO_FATAL_FAILURE(startRun(*plan));
    // A drag to the right across the road.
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
    // What the waits compare the window with, made before it starts.
    startView(*plan);
    runView(*plan);
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    ASSERT_NO_FATAL_FAILURE(startRun(*plan));
    ASSERT_TRUE(x("key --window " + window + " Left"));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out.is_object());
    EXPECT_TRUE(out["run"]["runBunny"].get<bool>());
    EXPECT_LT(out["runner"]["targetx"].get<double>(), -0.5) << "the left arrow changed the lane";
}

TEST_F(RealWindow, AResizedWindowLaysOutAndCapturesAtItsNewSize) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double runSeconds = plan->startScreenAt + 6.0;
    // What the waits compare the window with, made before it starts.
    startView(*plan);
    startView(*plan, "600x800");
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    ASSERT_NE(waitForStartScreen(*plan), glm::ivec2(-1, -1)) << "the start screen never showed";
    ASSERT_TRUE(x("windowsize --sync " + window + " 600 800"));
    ASSERT_NE(waitForStartScreen(*plan, "600x800"), glm::ivec2(-1, -1)) << "never drawn anew at its new size";
    // Space saves the screen at 5 times its size, into the data folder.
    ASSERT_TRUE(x("key --window " + window + " space"));
    Json out = finish(runSeconds);
    const testing_support::Picture shot = testing_support::readPng(path("data") / "0.png");
    EXPECT_EQ(std::make_pair(shot.width, shot.height), std::make_pair(3000, 4000));
    ASSERT_TRUE(out["buttons"].contains("GameStartBtn")) << out["buttons"].dump();
    const Json& r = out["buttons"]["GameStartBtn"];
    EXPECT_NEAR((r[0].get<double>() + r[2].get<double>()) / 2, 300.0, 1.0) << "centred in the wider window";
    const float* was = plan->startButton;
    EXPECT_NE(r, Json::array({was[0], was[1], was[2], was[3]})) << "laid out anew, not where it was at 540x960";
}

// A fast flick that starts and ends on "Watch a video" is a swipe, not its press; a tap on "No thanks"
// still declines the offer.
TEST_F(RealWindow, AFlickOverTheReviveOfferPressesNothingATapDeclines) {
    // Only the cached-ad network fills: a rewarded video is ready at the death and nothing covers the offer.
    const std::string ads = R"({"fill": 0, "cached.fill": 1})";
    const std::string adsSpec = "fill=0,cached.fill=1";
    {
        std::ofstream(path("start.jsonl")) << R"({"t":3.0,"click":"GameStartBtn"})" << "\n";
    }
    // The same game headless: when the runner dies, where the offer's buttons are and how it looks.
    Json plan = apptest::headlessDump("--seed 3 --seconds 30 --ads " + adsSpec + " --script " + path("start.jsonl").string() +
                                          " --screenshot " + path("offer.png").string() + " --at 29",
                                      dir.path, "plan");
    ASSERT_TRUE(plan.contains("buttons") && plan["buttons"].contains("ReviveBtn") && plan["buttons"].contains("CancelBtn"))
        << plan.dump().substr(0, 2000);
    ASSERT_TRUE(plan["panels"]["RetrivePanel"].get<bool>()) << "the headless game offered a revive";
    const testing_support::Picture offer = testing_support::readPng(path("offer.png"));
    ASSERT_GT(offer.width, 0);
    const Json& revive = plan["buttons"]["ReviveBtn"];
    const glm::ivec2 flickFrom = onScreen(revive, 0.35f), flickTo = onScreen(revive, 0.65f);
    ASSERT_GT(flickTo.x - flickFrom.x, 540 * 0.045) << "the flick is past the swipe distance, within the button";
    const glm::ivec2 noThanks = onScreen(plan["buttons"]["CancelBtn"], 0.5f);

    const std::vector<double> deaths = apptest::playTimes(plan, "Sound/Die_Sound");
    ASSERT_FALSE(deaths.empty()) << "the headless runner died";
    const double runSeconds = deaths.front() + 12.0;
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds, {"--script", path("start.jsonl").string()}, ads));
    // The offer is up once the window shows the button's face at both its ends where the headless picture does.
    ASSERT_TRUE(waitForPicture(offer, buttonEnds(revive), kShowLimit)) << "the revive offer never showed";
    // The whole flick between two frames: press, move and release with no pause.
    ASSERT_TRUE(x(at(flickFrom.x, flickFrom.y) + " mousedown 1 " + at(flickTo.x, flickTo.y) + " mouseup 1"));
    // The tap only once the game has read the flick's release, so that the two are never one press.
    ASSERT_TRUE(waitFor([&] { return inputsRead("pointer", "up") >= 1; }, kShowLimit)) << "the flick never reached the game";
    ASSERT_TRUE(x(at(noThanks.x, noThanks.y) + " mousedown 1 sleep 0.1 mouseup 1"));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out.is_object());
    for (const Json& e : out["ads"]) EXPECT_NE(e.value("request", ""), "show rewardedVideo") << "the flick pressed it";
    EXPECT_TRUE(out["panels"]["GameOverPanel"].get<bool>()) << "the tap on No thanks declined";
    EXPECT_FALSE(out["panels"]["RetrivePanel"].get<bool>());
}

// Full screen on the test's display (1024x1024): the interface is laid out across all of it.
class FullScreenKey : public RealWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenKey, FillsTheDisplay) {
    std::optional<apptest::Plan> plan = apptest::planStart(3, dir.path);
    ASSERT_TRUE(plan);
    const double runSeconds = plan->startScreenAt + 5.0;
    startView(*plan);  // before the window starts
    ASSERT_NO_FATAL_FAILURE(launch(runSeconds));
    ASSERT_NE(waitForStartScreen(*plan), glm::ivec2(-1, -1)) << "the start screen never showed";
    ASSERT_TRUE(x(at(10, 10) + " key " + std::string(GetParam())));
    Json out = finish(runSeconds);
    ASSERT_TRUE(out["buttons"].contains("GameStartBtn")) << out["buttons"].dump();
    const Json& r = out["buttons"]["GameStartBtn"];
    EXPECT_NEAR((r[0].get<double>() + r[2].get<double>()) / 2, 512.0, 1.0) << "centred across the display";
}

INSTANTIATE_TEST_SUITE_P(Keys, FullScreenKey, ::testing::Values("F11", "alt+Return"), [](const auto& info) {
    return std::string(info.index == 0 ? "F11" : "AltEnter");
});

// A still screen is drawn as it changes and a few times a second for what moves behind it, while the
// world keeps its real-time steps; a run is drawn every frame.
TEST_F(RealWindow, TheStartScreenIsDrawnSparinglyARunEveryFrame) {
    ASSERT_NO_FATAL_FAILURE(launchRealTime(8.0));
    const Json idle = finish(8.0);
    ASSERT_TRUE(idle.contains("window")) << idle.dump().substr(0, 500);
    const long steps = idle["frames"].get<long>(), drawn = idle["window"]["framesDrawn"].get<long>();
    EXPECT_GE(idle["time"].get<double>(), 8.0);
    EXPECT_GT(steps, 8 * 20) << "the world stepped on";
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn * 4, steps) << drawn << " of " << steps << " frames drawn on the start screen";
    game.reset();
    display.reset();

    // The start screen for its first seconds, then the run: every frame from the start button on. The
    // autoplayer may press start first once the start screen is up; the run then only starts sooner.
    constexpr double kStart = 3.0, kLength = 12.0;
    std::ofstream(path("start.jsonl")) << R"({"t":3.0,"click":"GameStartBtn","optional":true})" << "\n";
    ASSERT_NO_FATAL_FAILURE(launchRealTime(kLength, {"--autoplay", "--script", path("start.jsonl").string()}));
    const Json run = finish(kLength);
    ASSERT_TRUE(run["run"]["runBunny"].get<bool>());
    const double runSteps = run["frames"].get<double>() * (run["time"].get<double>() - kStart) / run["time"].get<double>();
    const long runDrawn = run["window"]["framesDrawn"].get<long>();
    EXPECT_GT(static_cast<double>(runDrawn), 0.9 * runSteps) << runDrawn << " drawn, of about " << runSteps << " in the run";
}

// Told a frame rate, the window plays frames of that much game time whatever its real frame times: the run
// is the same frames on a slow machine as on a fast one.
TEST_F(RealWindow, AGivenFrameRateIsTheGameTimeOfEveryFrame) {
    constexpr int kFps = 25;
    ASSERT_NO_FATAL_FAILURE(launchRealTime(2.0, {"--fps", std::to_string(kFps)}));
    const Json out = finish(2.0);
    const long frames = out["frames"].get<long>();
    EXPECT_NEAR(static_cast<double>(frames), 2 * kFps, 1.0) << "the frames that make 2 s of game time";
    EXPECT_NEAR(out["time"].get<double>(), static_cast<double>(frames) / kFps, 1e-4);
}

// --size opens the window at that size, as it sizes the headless screen.
TEST_F(RealWindow, ItOpensAtTheSizeAskedFor) {
    ASSERT_NO_FATAL_FAILURE(launch(1.0, {"--size", "600x800"}));
    const Json out = finish(1.0);
    EXPECT_EQ(out["layout"]["screen"], Json::array({600, 800})) << out["layout"].dump();
}

// A window's run, each frame as long as it really took, replays headless to the same run: its recording
// holds every frame's length and the settings the window played with, and the replay plays those.
TEST_F(RealWindow, ItsRecordingReplaysHeadlessToTheSameRun) {
    constexpr double kSeconds = 16.0;
    ASSERT_NO_FATAL_FAILURE(launchRealTime(kSeconds, {"--autoplay"}));
    // Real keys among the autoplayer's inputs: an arrow key is a swipe.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    for (const char* key : {"Left", "Right", "Up"}) {
        EXPECT_TRUE(x("key --window " + window + " " + key)) << key;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    const Json played = finish(kSeconds);
    carrot::Recording rec;
    std::string error;
    ASSERT_TRUE(carrot::Recording::parse(readText(path("inputs.jsonl")), rec, error)) << error;
    EXPECT_TRUE(rec.window);
    EXPECT_EQ(rec.platform, "native");
    EXPECT_GT(rec.lengths.size(), 20u) << "a window's frames are not all 1/60 s long";
    EXPECT_GE(inputsRead("swipe", "up"), 1) << "the arrow key was read";
    ASSERT_GE(played["games"]["started"].get<int>(), 1) << "the autoplayer started a run";
    ASSERT_GT(played["runner"]["position"][2].get<double>(), 10.0) << "the runner ran";

    apptest::hintsSeen(path("fresh"));
    const std::string cmd = std::string(CARROT_BINARY) + " --headless --replay " + path("inputs.jsonl").string() +
                            " --data-dir " + path("fresh").string() + " --dump " + path("replayed.json").string() +
                            " >" + path("replay.log").string() + " 2>&1";
    ASSERT_EQ(apptest::run(cmd), 0) << readText(path("replay.log"));
    const Json replayed = readJson(path("replayed.json"));
    for (const char* key : {"frames", "time", "run", "runner", "powerups", "games", "panels", "scene", "prefs"})
        EXPECT_EQ(played[key], replayed[key]) << key;
}

// The 3D view's size changes only the drawing: the same window run (every frame 1/60 s of game time)
// with the view at half the window's size a side and whole is the same run frame for frame, with the
// same recording, and the scaled run's recording replays headless to it.
TEST_F(RealWindow, TheViewsScaleChangesOnlyTheDrawing) {
    constexpr double kSeconds = 8.0;
    std::map<std::string, Json> played;
    std::map<std::string, std::string> recorded;
    for (const std::string scale : {"0.5", "1"}) {
        fs::remove_all(path("data"));  // each from the same start
        ASSERT_NO_FATAL_FAILURE(launch(kSeconds, {"--autoplay", "--render-scale", scale}));
        played[scale] = finish(kSeconds);
        recorded[scale] = readText(path("inputs.jsonl"));
        fs::rename(path("inputs.jsonl"), path("inputs-" + scale + ".jsonl"));
        game.reset();
        display.reset();
        ASSERT_TRUE(played[scale].contains("window")) << played[scale].dump().substr(0, 500);
        EXPECT_GT(played[scale]["window"]["framesDrawn"].get<long>(), 60) << scale;
        EXPECT_EQ(played[scale]["window"]["renderScale"].get<double>(), std::stod(scale)) << "drawn at that scale";
    }
    ASSERT_GE(played["1"]["games"]["started"].get<int>(), 1) << "the autoplayer started a run";
    ASSERT_GT(played["1"]["runner"]["position"][2].get<double>(), 10.0) << "the runner ran";
    for (const char* key : {"frames", "time", "run", "runner", "powerups", "games", "panels", "scene", "prefs", "objects"})
        EXPECT_EQ(played["0.5"][key], played["1"][key]) << key;
    EXPECT_EQ(recorded["0.5"], recorded["1"]);

    apptest::hintsSeen(path("fresh"));
    const std::string cmd = std::string(CARROT_BINARY) + " --headless --replay " + path("inputs-0.5.jsonl").string() +
                            " --data-dir " + path("fresh").string() + " --dump " + path("replayed.json").string() +
                            " >" + path("replay.log").string() + " 2>&1";
    ASSERT_EQ(apptest::run(cmd), 0) << readText(path("replay.log"));
    const Json replayed = readJson(path("replayed.json"));
    for (const char* key : {"frames", "time", "run", "runner", "powerups", "games", "panels", "scene", "prefs"})
        EXPECT_EQ(played["0.5"][key], replayed[key]) << key;
}

}  // namespace
