#include <cstdio>
#include <exception>

#include "engine/app/App.h"
#include "engine/app/WindowedRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/GameSetup.h"
#include "sdk/Sandbox.h"

int main(int argc, char** argv) {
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
    try {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        // The window is heard: the first sound source opens the device (or says once that there is none).
        carrot::AudioSystem::useDevice(!options.headless);
        if (!options.headless) carrot::Log::setEcho(true);
        carrot::App app(options);
        if (!sdk::setupSandbox(app, error)) {
            std::fprintf(stderr, "carrot-lane: --ads: %s\n%s", error.c_str(), carrot::usage().c_str());
            return 2;
        }
        game::setupGame(app);
        std::unique_ptr<carrot::WindowedRunner> window;
        if (!options.headless) {
            if (int status = app.loadScript()) return status;  // a bad script is said before a window opens
            if (!(window = carrot::WindowedRunner::open(app, error))) {
                std::fprintf(stderr, "carrot-lane: %s (--headless runs without a window)\n", error.c_str());
                return 4;
            }
        }
        app.scenes().loadList();
        app.scenes().switchTo(0);
        return window ? window->run() : app.runHeadless();
    } catch (const carrot::ContentError& e) {
        std::fprintf(stderr, "carrot-lane: data error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrot-lane: %s\n", e.what());
        return 1;
    }
}
