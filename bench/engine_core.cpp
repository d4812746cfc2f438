// The engine loop with many trivial components, and one write of the preference store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

using namespace carrot;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Does the least a behaviour does: one call per pass that touches its own data.
struct Trivial : Component {
    int frames = 0, steps = 0, lates = 0;
    void fixedUpdate() override { ++steps; }
    void update() override { ++frames; }
    void lateUpdate() override { ++lates; }
};

// One frame of the loop (physics steps, per-frame, delayed calls, late, destruction) with N components,
// each on its own object, a few of them with a repeating delayed call.
void BM_FrameLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    for (int i = 0; i < n; ++i) {
        Trivial& t = w.createObject("Thing").addComponent<Trivial>();
        if (i % 100 == 0) t.invokeRepeating("tick", 0.5f, 0.5f, [&t] { ++t.frames; });
    }
    w.frame(kDt);  // everything starts
    for (auto _ : state) w.frame(kDt);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["components"] = n;
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct TempFolder {
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("carrot-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// One write: the whole store (the game's eleven keys) replaced atomically and flushed to disk.
void BM_PrefWrite(benchmark::State& state) {
    TempFolder dir;
    PrefStore store(dir.path / PrefStore::kFileName);
    const char* keys[] = {"NotFirstTime", "SoundManager", "MusicManager", "ScoreMulti", "highscore", "GPGS",
                          "Capture",      "StartGame",    "glider",       "failed",     "ExperirnceLevel"};
    for (const char* k : keys) store.setInt(k, 1);
    int32_t v = 0;
    for (auto _ : state) store.setInt("highscore", ++v);
    benchmark::DoNotOptimize(store.getInt("highscore"));
}
BENCHMARK(BM_PrefWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the wait for the disk is the cost

}  // namespace
