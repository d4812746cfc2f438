// Input to screen in the real window: swipes made with real X pointer events (xdotool) on a running game,
// each timed from the X server's time of the pointer motion that completed it to the end of the present of
// the first frame in which the runner took it (its target lane changed). Needs an X server and xdotool:
//
//   Xvfb :57 -screen 0 1024x1024x24 & DISPLAY=:57 build/bench/bench_input_latency
//
//   p50Ms, p90Ms, maxMs, minMs   the distribution over the swipes taken (`swipes`, at least 20)
//   frameMs                      the median frame (present to present) meanwhile
//   framesP50                    the median latency in frames
//   sent, hintFrames             the swipes sent; the frames a first-run hint held the run (0 here)
//
// The X server stamps events with its monotonic clock in milliseconds, which this program reads too.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/shared/PrefKeys.h"
#include "harness/GameHarness.h"
#include "engine/prefs/PrefStore.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/FirstRunHints.h"
#include "sdk/Sandbox.h"

// Last: Xlib's macros (None, Always, …) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

constexpr int kSwipes = 24;

// As the X server's own clock (CLOCK_MONOTONIC in milliseconds, cut to 32 bits).
uint32_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// Kept by the main thread: the SDL event watch and the frame hooks run there.
struct Watch {
    uint32_t lastMotion = 0;  // X time of the latest pointer motion
    uint32_t pending = 0;     // the motion a swipe under way ended with, not yet seen on the screen
    bool changed = false;     // the frame just stepped shows a new lane
    float targetx = 0.0f;
    std::vector<double> latencies, frames;
    uint32_t lastPresent = 0;
};
Watch gWatch;
std::atomic<bool> gLive{false};
std::atomic<int> gSwiped{0};

int onEvent(void*, SDL_Event* e) {
    if (e->type == SDL_SYSWMEVENT && e->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e->syswm.msg->msg.x11.event;
        if (x.type == MotionNotify && (x.xmotion.state & Button1Mask))
            gWatch.lastMotion = static_cast<uint32_t>(x.xmotion.time);
    }
    return 0;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_InputLatency(benchmark::State& state) {
    const bool hintsSeen = state.range(0) != 0;
    int hintFrames = 0;
    for (auto _ : state) {
        gWatch = Watch{};
        gSwiped = 0;
        gLive = false;
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        const auto dir = std::filesystem::temp_directory_path() / ("carrot-latency-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "sandbox-ads.json") << R"({"fill": 0})";
        std::ofstream(dir / "start.jsonl") << R"({"t":3.0,"click":"GameStartBtn"})" << "\n";
        // A player who has had the first-run hints: on a fresh folder the run would stop at each hint and
        // wait for its gesture, and a sideways swipe made while it waits for a jump or a roll is dropped.
        if (hintsSeen) carrot::PrefStore(dir / "data" / carrot::PrefStore::kFileName).setInt(game::PrefKeys::HintsShown, 1);
        carrot::AppOptions o;
        o.seed = 3;
        o.dataDir = (dir / "data").string();
        o.script = (dir / "start.jsonl").string();
        o.seconds = 40.0;
        o.secondsGiven = true;
        carrot::App app(o);
        std::string error;
        if (!sdk::setupSandbox(app, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        game::setupGame(app);
        app.scenes().loadList();
        app.scenes().switchTo(0);
        auto window = carrot::WindowedRunner::open(app, error);
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_AddEventWatch(onEvent, nullptr);
        app.harness().addFrameEnd([&app, &hintFrames] {
            game::PowerUpsTrigger::shield = true;  // the run never ends: every swipe is measured
            game::BunnyScript* b = app.world().findComponent<game::BunnyScript>();
            gLive = b && game::gamemanager::runBunny && !game::gamemanager::gamefailed &&
                    app.world().clock().time > 8.0;
            if (!b) return;
            // Gesture{} is "none": Xlib, included last, has taken that name.
            if (auto* h = app.world().findComponent<game::FirstRunHints>(); h && h->waitingFor() != game::FirstRunHints::Gesture{})
                ++hintFrames;
            gWatch.changed = b->targetx != gWatch.targetx;
            gWatch.targetx = b->targetx;
        });
        window->setPresented([] {
            const uint32_t now = monotonicMs();
            if (gWatch.lastPresent) gWatch.frames.push_back(now - gWatch.lastPresent);
            gWatch.lastPresent = now;
            if (gWatch.changed && gWatch.pending) {
                gWatch.latencies.push_back(static_cast<double>(now - gWatch.pending));
                gWatch.pending = 0;
            }
        });
        // The swiper: left and right across the middle lane, as a thumb does it, once the run is under way.
        std::thread swiper([&] {
            while (!gLive) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::string id;
            if (FILE* p = popen("xdotool search --onlyvisible --name '^Carrot Lane$' | head -1", "r")) {
                char buf[64] = {};
                if (fgets(buf, sizeof buf, p)) id = std::string(buf, strcspn(buf, "\n"));
                pclose(p);
            }
            for (int i = 0; i < kSwipes && gLive; ++i) {
                const int dx = i % 2 == 0 ? -120 : 120;
                std::string cmd = "xdotool mousemove --window " + id + " 270 700 mousedown 1";
                if (std::system(cmd.c_str()) != 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                cmd = "xdotool mousemove --window " + id + " " + std::to_string(270 + dx) + " 700 mouseup 1";
                if (std::system(cmd.c_str()) != 0) break;
                ++gSwiped;
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            }
        });
            // The motion that completes a swipe is the last one with the button held before the lane changes.
        app.harness().addFrameEnd([] {
            if (gWatch.lastMotion) gWatch.pending = gWatch.lastMotion;
            gWatch.lastMotion = 0;
        });
        window->run();
        swiper.join();
        SDL_DelEventWatch(onEvent, nullptr);
        const double frame = percentile(gWatch.frames, 0.5);
        state.counters["swipes"] = static_cast<double>(gWatch.latencies.size());
        state.counters["sent"] = gSwiped.load();
        state.counters["hintFrames"] = hintFrames;  // frames a first-run hint held the run
        state.counters["minMs"] = percentile(gWatch.latencies, 0.0);
        state.counters["p50Ms"] = percentile(gWatch.latencies, 0.5);
        state.counters["p90Ms"] = percentile(gWatch.latencies, 0.9);
        state.counters["maxMs"] = percentile(gWatch.latencies, 1.0);
        state.counters["frameMs"] = frame;
        state.counters["framesP50"] = frame > 0.0 ? percentile(gWatch.latencies, 0.5) / frame : 0.0;
        std::string all;
        for (double l : gWatch.latencies) all += std::to_string(static_cast<int>(l)) + " ";
        std::fprintf(stderr, "latencies (ms): %s\n", all.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}
// The measure is of a player who has had the hints. Arg(0) instead plays a first run, which stops at its
// hints (hintFrames counts the frames they held the run); one window opens per process.
BENCHMARK(BM_InputLatency)->ArgName("hintsSeen")->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
