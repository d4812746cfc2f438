// The autoplayer from launch for an hour of game time with the sandbox networks failing half their loads:
// the soak that CI runs for ten minutes, watched the same way (every death shows the revive offer or game
// over within 3 s, every game over is followed by a new run, no fault in the log, the stored best score is
// the games record's). And the full-skill player, on a few seeds: game time to its first death and
// deaths per ten minutes.
//
//   bench_soak_hour --benchmark_counters_tabular=true
//
// Counters of BM_SoakHour: `problems` (flows that stuck) and `faults` (fault lines in the log) must be 0
// and `bestStored` 1; the stuck flows are written to stderr.
//
// BM_Hitches: ten minutes of that player from launch, its data folder on the disk, each frame timed on the
// wall clock: `longestMs` the longest frame, `longestWriteMs` / `medianWriteMs` the longest and the median
// of the frames that wrote the preference store and loaded no scene (`writes` of them), `longestLoadMs` the
// longest frame that loaded a scene or started its objects (the frame after; a restart loads the game scene
// again), `longestPlayMs` the longest of all other frames, `p999Ms` the 99.9th percentile.
//
//   bench_soak_hour --benchmark_filter=Hitches --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/GameSetup.h"
#include "harness/GameHarness.h"
#include "harness/Autoplayer.h"
#include "harness/SoakWatch.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "game/screens/AudioMangaer.h"
#include "game/screens/CanvasController.h"
#include "game/shared/PrefKeys.h"
#include "harness/GamesRecord.h"
#include "sdk/Sandbox.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One launch as main does it, in its own data folder, with the given player.
struct Launch {
    std::filesystem::path dir;
    std::unique_ptr<carrot::App> app;
    std::string error;

    Launch(uint64_t seed, const std::string& ads, game::AutoplayerSettings player) {
        static bool registered = false;
        if (!registered) {
            carrot::registerEngineTypes(carrot::Registry::instance());
            game::registerGameTypes(carrot::Registry::instance());
            registered = true;
        }
        game::gamemanager::resetStatics();
        game::BunnyScript::resetStatics();
        game::PowerUpsTrigger::resetStatics();
        game::CanvasController::resetStatics();
        carrot::Log::clear();
        dir = std::filesystem::temp_directory_path() /
              ("carrot-soak-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        std::filesystem::remove_all(dir);
        carrot::AppOptions o;
        o.headless = true;
        o.seed = seed;
        o.ads = ads;
        o.autoplay = true;
        o.dataDir = (dir / "data").string();
        app = std::make_unique<carrot::App>(o);
        if (!sdk::setupSandbox(*app, error)) return;
        game::setupGame(*app);
        game::Autoplayer::attach(*app, player);
        app->scenes().loadList();
        app->scenes().switchTo(0);
    }
    ~Launch() {
        app.reset();
        game::AudioMangaer::sfxManager.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    double now() const { return app->world().clock().time; }
};

double residentMiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_SoakHour(benchmark::State& state) {
    for (auto _ : state) {
        Launch l(11, "fill=0.5", {40.0f});
        if (!l.error.empty()) {
            state.SkipWithError(l.error.c_str());
            return;
        }
        game::SoakWatch watch(l.app->world());
        const auto t0 = std::chrono::steady_clock::now();
        while (l.now() < 3600.0) {
            l.app->step(kFrame);
            watch.afterFrame();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (const std::string& p : watch.problems()) std::fprintf(stderr, "stuck: %s\n", p.c_str());
        const auto faults = game::SoakWatch::faultLines(carrot::Log::lines());
        for (const std::string& f : faults) std::fprintf(stderr, "fault: %s\n", f.c_str());
        state.counters["problems"] = static_cast<double>(watch.problems().size());
        state.counters["faults"] = static_cast<double>(faults.size());
        state.counters["deaths"] = watch.deaths();
        state.counters["offers"] = watch.offers();
        const game::GamesRecord& games = *game::GamesRecord::of(l.app->world());
        state.counters["started"] = games.started;
        state.counters["revives"] = games.revives;
        state.counters["gameOvers"] = games.gameOvers;
        state.counters["best"] = static_cast<double>(games.best);
        state.counters["bestStored"] = l.app->prefs().getInt(game::PrefKeys::highscore) == games.best ? 1 : 0;
        state.counters["gameSecondsPerSecond"] = l.now() / wall;
        state.counters["rssMiB"] = residentMiB();
    }
}
BENCHMARK(BM_SoakHour)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Hitches(benchmark::State& state) {
    for (auto _ : state) {
        Launch l(7, "fill=0.5", {40.0f});
        if (!l.error.empty()) {
            state.SkipWithError(l.error.c_str());
            return;
        }
        const std::string store = l.app->prefs().file().string();
        // Each write renames a new file into place: a new inode says the frame wrote.
        auto storeInode = [&store] {
            struct stat st {};
            return ::stat(store.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
        };
        std::vector<double> all, writes;
        all.reserve(36000);
        double longestLoad = 0.0, longestPlay = 0.0;
        bool loadedLast = false;
        ino_t inode = storeInode();
        while (l.now() < 600.0) {
            const int loads = l.app->scenes().loadCount();
            const auto t0 = std::chrono::steady_clock::now();
            l.app->step(kFrame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            all.push_back(ms);
            const ino_t now = storeInode();
            // A scene load writes the store too: its frame counts as a load, so that a write's cost shows alone.
            const bool loading = l.app->scenes().loadCount() != loads || loadedLast;
            loadedLast = l.app->scenes().loadCount() != loads;
            if (loading)
                longestLoad = std::max(longestLoad, ms);
            else if (now != inode)
                writes.push_back(ms);
            else
                longestPlay = std::max(longestPlay, ms);
            inode = now;
        }
        auto at = [](std::vector<double> v, double q) {
            if (v.empty()) return 0.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
        };
        state.counters["longestMs"] = at(all, 1.0);
        state.counters["p999Ms"] = at(all, 0.999);
        state.counters["longestWriteMs"] = at(writes, 1.0);
        state.counters["medianWriteMs"] = at(writes, 0.5);
        state.counters["writes"] = static_cast<double>(writes.size());
        state.counters["longestLoadMs"] = longestLoad;
        state.counters["longestPlayMs"] = longestPlay;
        state.counters["frames"] = static_cast<double>(all.size());
    }
}
BENCHMARK(BM_Hitches)->Iterations(1)->Unit(benchmark::kSecond);

// The player at its best, with every ad filling: how long it lasts.
void BM_FullSkill(benchmark::State& state) {
    const auto seed = static_cast<uint64_t>(state.range(0));
    constexpr double kMinutes = 20.0;
    for (auto _ : state) {
        Launch l(seed, "", {});
        if (!l.error.empty()) {
            state.SkipWithError(l.error.c_str());
            return;
        }
        game::SoakWatch watch(l.app->world());
        double firstDeath = -1.0, runningAtFirstDeath = 0.0;
        while (l.now() < kMinutes * 60.0) {
            l.app->step(kFrame);
            watch.afterFrame();
            if (firstDeath < 0.0 && watch.deaths() > 0) {
                firstDeath = l.now();
                runningAtFirstDeath = game::BunnyScript::deltaTime;
            }
        }
        state.counters["firstDeathS"] = firstDeath;  // -1: none in the whole run
        state.counters["runningToFirstDeathS"] = firstDeath < 0.0 ? -1.0 : runningAtFirstDeath;
        state.counters["deathsPer10Min"] = watch.deaths() * 10.0 / kMinutes;
        state.counters["problems"] = static_cast<double>(watch.problems().size());
        state.counters["best"] = static_cast<double>(game::GamesRecord::of(l.app->world())->best);
    }
}
BENCHMARK(BM_FullSkill)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
