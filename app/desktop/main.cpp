// The desktop program: a window, or --headless for the harness.
#include "app/Program.h"
#include "engine/app/App.h"
#include "engine/app/sdl/ScreenshotRun.h"
#include "engine/app/sdl/WindowedRunner.h"

int main(int argc, char** argv) {
    program::Platform desktop;
    desktop.withApp = [](carrot::App& app) {
        if (!app.options().screenshot.empty()) carrot::attachScreenshotRun(app);
    };
    desktop.run = [](std::unique_ptr<carrot::App> app, std::unique_ptr<carrot::WindowedRunner> window) {
        return window ? window->run() : app->harness().runHeadless();
    };
    return program::start(argc, argv, desktop);
}
