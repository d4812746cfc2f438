#include <cstdio>
#include <exception>

#include "engine/app/App.h"
#include "engine/app/EngineTypes.h"
#include "engine/app/Recording.h"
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
    if (!carrot::prepareRecording(options, error)) {
        std::fprintf(stderr, "carrot-lane: %s\n", error.c_str());
        return 2;
    }
    try {
        carrot::registerEngineTypes(carrot::Registry::instance());
        game::registerGameTypes(carrot::Registry::instance());
        if (!options.headless) {
            // The windowed game needs the GL back end; until then the game runs as the harness would.
            options.headless = true;
            carrot::Log::setEcho(true);
            carrot::Log::write("no window back end yet: running headless");
        }
        carrot::App app(options);
        if (!sdk::setupSandbox(app, error)) {
            std::fprintf(stderr, "carrot-lane: --ads: %s\n%s", error.c_str(), carrot::usage().c_str());
            return 2;
        }
        game::setupGame(app);
        app.scenes().loadList();
        app.scenes().switchTo(0);
        return app.runHeadless();
    } catch (const carrot::ContentError& e) {
        std::fprintf(stderr, "carrot-lane: data error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrot-lane: %s\n", e.what());
        return 1;
    }
}
