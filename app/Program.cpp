#include "app/Program.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "engine/app/App.h"
#include "engine/app/BuildInfo.h"
#include "engine/app/ContentLocation.h"
#include "engine/app/EngineTypes.h"
#include "engine/app/Recording.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/MixerDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameSetup.h"
#include "harness/GameHarness.h"
#include "sdk/Sandbox.h"

namespace program {

namespace {
// Every line of a message, each as the program's own.
void say(const std::string& message) {
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "carrot-lane: %s\n", line.c_str());
}
}  // namespace

int start(int argc, char** argv, const Platform& platform) {
    carrot::AppOptions options;
    std::string error;
    if (!carrot::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "carrot-lane: %s\n%s", error.c_str(), carrot::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", carrot::usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("carrot-lane %s %s\n", carrot::buildPlatform(), carrot::buildId());
        return 0;
    }
    // Every argument is checked before anything is touched: these here, the rest as the app starts.
    if (!sdk::checkAdsSpec(options.ads, error)) {
        std::fprintf(stderr, "carrot-lane: --ads: %s\n%s", error.c_str(), carrot::usage().c_str());
        return 2;
    }
    auto content = carrot::findContent(carrot::executablePath(argv[0]), options.content, error);
    if (!content) {
        say(error);
        return 2;
    }
    carrot::Content::setRoot(*content);
    if (!carrot::prepareRecording(options, error)) {
        std::fprintf(stderr, "carrot-lane: %s\n", error.c_str());
        return 2;
    }
    // The recording's own ads are checked as the command line's were, before the data folder is touched.
    if (options.replayed && !sdk::checkAdsSpec(options.ads, error)) {
        std::fprintf(stderr, "carrot-lane: --replay %s: its \"ads\": %s\n", options.replay.c_str(), error.c_str());
        return 2;
    }
    options.dataFiles = sdk::dataFileNames();
    try {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        // The window is heard: the first sound source opens the device (or says once that there is none).
        if (!options.headless) carrot::AudioSystem::useDevice(carrot::MixerDevice::opener());
        if (!options.headless) carrot::Log::setEcho(true);
        if (platform.beforeApp) platform.beforeApp();
        // A server scores a run by replaying it: a run played against one is always recorded.
        if (!options.gamesServer.empty() && options.record.empty()) {
            const std::filesystem::path data =
                options.dataDir.empty() ? carrot::PrefStore::defaultDir() : std::filesystem::path(options.dataDir);
            std::error_code ec;
            std::filesystem::create_directories(data, ec);
            options.record = (data / sdk::kRunRecordingFile).string();
            options.recordIsTheProgramsOwn = true;
        }
        auto app = std::make_unique<carrot::App>(options);
        if (platform.withApp) platform.withApp(*app);
        if (!sdk::setupSandbox(*app, error)) {
            std::fprintf(stderr, "carrot-lane: --ads: %s\n%s", error.c_str(), carrot::usage().c_str());
            return 2;
        }
        if (!options.gamesServer.empty()) sdk::useGamesServer(*app);
        game::setupGame(*app);
        std::unique_ptr<carrot::WindowedRunner> window;
        if (!options.headless && !(window = carrot::WindowedRunner::open(*app, error))) {
            std::fprintf(stderr, "carrot-lane: %s (--headless runs without a window)\n", error.c_str());
            return 4;
        }
        app->scenes().loadList();
        app->scenes().switchTo(0);
        return platform.run(std::move(app), std::move(window));
    } catch (const carrot::ArgumentError& e) {
        say(e.what());
        return 2;
    } catch (const carrot::ContentError& e) {
        std::fprintf(stderr, "carrot-lane: data error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrot-lane: %s\n", e.what());
        return 1;
    }
}

}  // namespace program
