// A 30-minute run of the game scene, headless: the frame cost and the number of live objects at minute 1
// and at minute 30. The runner keeps the shield flag up, so every hurdle and car it meets breaks instead
// of ending the run; the road, rows, power-ups, carrots, traffic and effects all run as in play.
//
//   bench_long_run --benchmark_counters_tabular=true
//
// A run that does not pile up objects or work shows the same cost and count at both minutes. `objects` is
// the mean number of live objects over the ten seconds measured; `median_us` the median frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "harness/GameHarness.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LongRun {
    std::filesystem::path dir;
    std::unique_ptr<carrot::App> app;
    double runStart = 0.0;
    std::string error;

    LongRun() {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        dir = std::filesystem::temp_directory_path() / ("carrot-long-run-" + std::to_string(::getpid()));
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 20261222;
        o.dataDir = (dir / "data").string();
        app = std::make_unique<carrot::App>(o);
        game::setupGame(*app);
        app->scenes().loadList();
        app->scenes().switchTo(1);
        app->step(kFrame);  // every component of the scene starts
        if (!app->world().findComponent<game::BunnyScript>()) {
            error = "the game scene has no runner";
            return;
        }
        // As the start button and the intro leave the run.
        game::gamemanager::startGame = false;
        game::gamemanager::runBunny = true;
        game::gamemanager::gamepaused = false;
        game::gamemanager::gamefailed = false;
        runStart = app->world().clock().time;
    }
    ~LongRun() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    double minutes() const { return (app->world().clock().time - runStart) / 60.0; }
    void frame() {
        game::PowerUpsTrigger::shield = true;
        app->step(kFrame);
    }
    void runTo(double minute) {
        while (minutes() < minute) frame();
    }
    size_t objects() const { return app->world().liveObjectCount(); }
    float runnerZ() const { return game::BunnyScript::posZ; }

    // Live objects whose name holds `word`.
    int count(const char* word) const {
        int n = 0;
        for (auto& o : app->world().objects())
            n += !o->destroyed() && o->name.find(word) != std::string::npos;
        return n;
    }
    // The names with the most live top-level objects, for a run that shows growth.
    void census(const char* when) const {
        std::map<std::string, int> byName;
        for (auto& o : app->world().objects())
            if (!o->destroyed() && !o->parent()) ++byName[o->name];
        std::vector<std::pair<int, std::string>> top;
        for (auto& [n, c] : byName) top.push_back({c, n});
        std::sort(top.rbegin(), top.rend());
        std::fprintf(stderr, "%s: %zu objects, runner at z %.0f, failed %d; most: ", when, objects(), runnerZ(),
                     game::gamemanager::gamefailed ? 1 : 0);
        for (size_t i = 0; i < top.size() && i < 10; ++i)
            std::fprintf(stderr, "%s%s x%d", i ? ", " : "", top[i].second.c_str(), top[i].first);
        std::fprintf(stderr, "\n");
    }
};

LongRun& run() {
    static LongRun r;
    return r;
}

void BM_FrameAtMinute(benchmark::State& state) {
    LongRun& r = run();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const double minute = static_cast<double>(state.range(0));
    r.runTo(minute);
    const float z0 = r.runnerZ();
    const int cars = r.count("Hurdle3_Car") + r.count("Hurdle4_Bus");
    const int carrots = r.count("Carrot_for_Game");
    const int effects = r.count("Fx (Clone)");
    // Each frame is timed on its own as well: on a busy machine the median frame is a steadier figure
    // than the mean, which a few preempted frames can pull up.
    std::vector<double> frameUs;
    frameUs.reserve(static_cast<size_t>(state.max_iterations));
    double objects = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        r.frame();
        frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        objects += static_cast<double>(r.objects());
    }
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["median_us"] = frameUs[frameUs.size() / 2];
    state.counters["p90_us"] = frameUs[frameUs.size() * 9 / 10];
    state.counters["objects"] = objects / static_cast<double>(frameUs.size());
    state.counters["cars"] = cars;
    state.counters["carrots"] = carrots;
    state.counters["effects"] = effects;
    state.counters["runnerZ"] = z0;
    state.counters["failed"] = game::gamemanager::gamefailed ? 1 : 0;
    r.census(("minute " + std::to_string(state.range(0))).c_str());
}

// Ten seconds of game time at each point; the minutes between are run untimed.
BENCHMARK(BM_FrameAtMinute)->Arg(1)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
