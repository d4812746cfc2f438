// The straight road on its own for 30 simulated minutes: five floor pieces from the content templates,
// their rows, the power-up placer, and a stand-in runner moved at the runner's top speed (0.5 per physics
// step). Frame cost and live objects at minute 1 and minute 30.
//
//   bench_road_recycling --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/GameSetup.h"
#include "game/pickups/InstantiatePowerUps.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/track/FloorManager.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/MoveFloorScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames a second this is about 0.417 units a frame, or 25 units a second and 1500 a minute.
constexpr float kPerFrame = 0.5f * 50.0f / 60.0f;  // 0.5 per 0.02 s step

struct Road {
    std::filesystem::path dir;
    std::unique_ptr<carrot::App> app;
    carrot::Object* runner = nullptr;
    // The single clock of the run: the runner's position, BunnyScript::deltaTime and minutes() all
    // derive from this count.
    long frames = 0;

    Road() {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        dir = std::filesystem::temp_directory_path() / ("carrot-road-" + std::to_string(::getpid()));
        carrot::AppOptions o;
        o.headless = true;
        o.seed = 7;
        o.dataDir = (dir / "data").string();
        app = std::make_unique<carrot::App>(o);
        carrot::World& w = app->world();
        runner = &w.createObject("Runner");
        runner->tag = "Player";
        auto& placer = w.createObject("PowerUps").addComponent<game::InstantiatePowerUps>();
        placer.magnet = carrot::Content::prefab("templates/pickups/magnet");
        placer.coin2X = carrot::Content::prefab("templates/pickups/coin2x");
        placer.shield = carrot::Content::prefab("templates/pickups/shield");
        placer.glider = carrot::Content::prefab("templates/pickups/glider");
        placer.magnetDutation = 30;
        placer.coin2XDutation = 40;
        placer.shieldDutation = 45;
        placer.gliderDutation = 60;
        auto& fm = w.createObject("FloorManager").addComponent<game::FloorManager>();
        carrot::Prefab floor = carrot::Content::prefab("templates/road/floor");
        for (int i = 0; i < 5; ++i) {
            carrot::Object& holder = w.createObject("Floor" + std::to_string(i + 1));
            // The first four pieces lie end to end at z 0, 100, 200 and 300 and are marked used
            // below; the fifth waits unused at z -1000, behind the runner.
            holder.transform().setPosition(glm::vec3(0.0f, 0.0f, i < 4 ? 100.0f * i : -1000.0f));
            carrot::Object& body = carrot::Content::instantiate(w, floor, holder.transform().position(),
                                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &holder);
            w.beginBuild();
            auto& m = holder.addComponent<game::MoveFloorScript>();
            m.isUsed = i < 4;
            for (const char* row : {"Row1", "Row2"})
                m.hurdlePlacer.emplace_back(body.transform().find(row)->object().getComponent<game::HurdleGenerator>());
            m.PowerUpsPoint = body.transform().find("PowerUpsPoint")->object().ref();
            // All five pieces refer to the one placer, so they share its state.
            m.powerScript = carrot::Ref<game::InstantiatePowerUps>(&placer);
            w.endBuild();
            fm.trackObj.emplace_back(&m);
        }
        // These statics belong to the process, not to the app, so they are cleared before the
        // first frame; frame() then writes deltaTime on top of the reset.
        game::gamemanager::resetStatics();
        game::BunnyScript::resetStatics();
        frame();
    }
    // The app goes before its data folder is removed. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Road() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        ++frames;
        // Computed from the count instead of added up, so rounding errors don't accumulate over
        // the run: frame 108000, at minute 30, puts the runner at z 45000.
        runner->transform().setPosition(glm::vec3(0.0f, 0.0f, kPerFrame * static_cast<float>(frames)));
        // Holds the seconds run so far, not the length of one frame: 60 after 3600 frames.
        game::BunnyScript::deltaTime = static_cast<float>(frames) * kFrame;  // the run is live throughout
        app->step(kFrame);
    }
    double minutes() const { return static_cast<double>(frames) * kFrame / 60.0; }
};

// Built on the first call and kept until exit, so the second measurement continues the road that
// the first one left.
Road& road() {
    static Road r;
    return r;
}

void BM_RoadFrameAtMinute(benchmark::State& state) {
    Road& r = road();
    while (r.minutes() < static_cast<double>(state.range(0))) r.frame();
    // Counted before the timed frames, while runnerZ is read after them: for minute 1 that is
    // frame 4200, z 1750.
    const size_t objects = r.app->world().liveObjectCount();
    for (auto _ : state) r.frame();
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["runnerZ"] = r.runner->transform().position().z;
}

// The minutes must ascend, because the shared road only moves forward: with 30 first, the catch-up
// loop for 1 would end at once and time a road already past minute 30.
BENCHMARK(BM_RoadFrameAtMinute)->Arg(1)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
