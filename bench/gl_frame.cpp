// The drawn frame of a live run at 540x960 on an offscreen GL context (software GL here): frames a
// second, draw calls a frame, and the CPU time of a frame outside the GL driver (the game's own step
// plus the back end's list building and batching; sceneDrawPrep_us is the scene's share of it: the render
// system's list and its batches, without the interface).
//
//   SDL_VIDEODRIVER=offscreen bench_gl_frame --benchmark_counters_tabular=true
//
// The start button is pressed and the intro played through, then the runner keeps its shield up so the
// run goes on through every hurdle and car; the road, rows, pick-ups, traffic and effects run as in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/ui/Font.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/DrawBatches.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/OffscreenContext.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "harness/GameHarness.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/gamemanager.h"
#include "sdk/Sandbox.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

struct LiveRun {
    std::filesystem::path dir;
    std::unique_ptr<carrot::OffscreenContext> context;
    std::unique_ptr<carrot::GlBackend> backend;
    std::unique_ptr<carrot::App> app;
    std::string error;

    LiveRun() {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        context = carrot::OffscreenContext::create(error, kWidth, kHeight);
        if (!context) return;
        backend = carrot::GlBackend::create(error);
        if (!backend) return;
        dir = std::filesystem::temp_directory_path() / ("carrot-gl-frame-" + std::to_string(::getpid()));
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 2;
        o.dataDir = (dir / "data").string();
        app = std::make_unique<carrot::App>(o);
        if (!sdk::setupSandbox(*app, error)) return;
        game::setupGame(*app);
        app->scenes().loadList();
        app->scenes().switchTo(0);
        // Through start-up to the start screen, then the start button and the intro.
        for (int i = 0; i < 180; ++i) frame();
        if (!app->harness().click("GameStartBtn")) {
            error = "no start button on screen";
            return;
        }
        for (int i = 0; i < 360; ++i) frame();
        if (!game::gamemanager::runBunny) error = "the run did not start";
    }
    ~LiveRun() {
        app.reset();
        backend.reset();
        context.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        game::PowerUpsTrigger::shield = true;
        app->step(kFrame);
    }
};

LiveRun& run() {
    static LiveRun r;
    return r;
}

// A whole frame as the window would have it: the game's step, then drawing, waited for to the end.
void BM_LiveRunFrame(benchmark::State& state) {
    LiveRun& r = run();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    double calls = 0, instances = 0, maxCalls = 0, culled = 0, triangles = 0, uiQuads = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        r.frame();
        r.backend->drawFrame(r.app->world(), kWidth, kHeight);
        glFinish();
        carrot::GlBackend::Stats s = r.backend->lastFrameStats();
        calls += s.drawCalls;
        instances += s.instances;
        culled += s.culled;
        uiQuads += s.uiQuads;
        triangles += static_cast<double>(s.triangles);
        maxCalls = std::max(maxCalls, static_cast<double>(s.drawCalls));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / seconds;
    state.counters["drawCalls"] = calls / n;
    state.counters["maxDrawCalls"] = maxCalls;
    state.counters["meshesDrawn"] = instances / n;
    state.counters["culled"] = culled / n;
    state.counters["triangles"] = triangles / n;
    state.counters["uiQuads"] = uiQuads / n;
    state.counters["failed"] = game::gamemanager::gamefailed ? 1 : 0;
}
BENCHMARK(BM_LiveRunFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The CPU side alone: the game's step, and the lists and batches the back end builds before it calls GL.
void BM_LiveRunCpuOutsideGl(benchmark::State& state) {
    LiveRun& r = run();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    carrot::DrawBatches batches;
    carrot::UiBatch ui(carrot::Font::standard());
    double stepUs = 0, prepareUs = 0, sceneUs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        r.frame();
        auto t1 = std::chrono::steady_clock::now();
        const carrot::DrawList& list = r.app->world().system<carrot::RenderSystem>()->collect();
        batches.build(list.items, list.view);
        benchmark::DoNotOptimize(batches.instances().data());
        auto t2 = std::chrono::steady_clock::now();
        ui.build(r.app->world().system<carrot::UiSystem>()->collectDrawItems());
        benchmark::DoNotOptimize(ui.vertices().data());
        auto t3 = std::chrono::steady_clock::now();
        stepUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        sceneUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        prepareUs += std::chrono::duration<double, std::micro>(t3 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["step_us"] = stepUs / n;
    state.counters["drawPrep_us"] = prepareUs / n;
    state.counters["sceneDrawPrep_us"] = sceneUs / n;  // the meshes' list and its batches, the interface left out
}
BENCHMARK(BM_LiveRunCpuOutsideGl)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
