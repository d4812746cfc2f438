// The carrots' physics step: a road's worth of spinning carrots (CoinsRotate) and the runner, in a world of
// their own, one physics step an iteration (the spin, the height kept, the magnet's reach looked at).
//
//   bench_carrot_spin
//
// /carrots:N/evicted:1 runs 8 MiB of other work between steps, as a game frame's other work does, so that
// what the step reads comes from memory rather than from a warm cache; only the step itself is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/World.h"
#include "game/pickups/CoinsRotate.h"

namespace {

void BM_CarrotSpin(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool evicted = state.range(1) != 0;
    carrot::World w;
    carrot::Object& runner = w.createObject("Bunny");
    runner.tag = "Player";
    carrot::Object& row = w.createObject("CoinLine");
    row.transform().setPosition(glm::vec3(0.75f, 0.0f, 40.0f));
    for (int i = 0; i < n; ++i) {
        carrot::Object& c = w.createObject("Carrot_for_Game");
        c.transform().setParent(&row.transform(), false);
        c.transform().setLocalPosition(glm::vec3(0.0f, 0.3f, 2.0f * static_cast<float>(i)));
        c.addComponent<game::CoinsRotate>();
        // Carrots come with the road, not all at once: each has spun its own while when the timing begins.
        for (int k = 0; k < 97; ++k) w.frame(carrot::World::kFixedStep);
    }
    std::vector<char> other(evicted ? 8u << 20 : 0u);
    double seconds = 0.0;
    for (auto _ : state) {
        for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
        benchmark::ClobberMemory();
        const auto t0 = std::chrono::steady_clock::now();
        w.frame(carrot::World::kFixedStep);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
    }
    state.counters["nsPerCarrot"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_CarrotSpin)->ArgNames({"carrots", "evicted"})->Args({40, 0})->UseManualTime();
BENCHMARK(BM_CarrotSpin)->ArgNames({"carrots", "evicted"})->Args({40, 1})->UseManualTime()->Iterations(20000);

}  // namespace
