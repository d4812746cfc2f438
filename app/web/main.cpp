// The browser's program: the page's canvas is its window, and the browser's loop runs its frames.
#include "app/Program.h"
#include "engine/app/App.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/app/web/BrowserPage.h"

int main(int argc, char** argv) {
    program::Platform web;
    web.beforeApp = [] { carrot::BrowserPage::connect(); };
    web.withApp = [](carrot::App& app) {
        if (app.options().headless) throw carrot::ArgumentError("--headless: the page always draws");
    };
    web.run = [](std::unique_ptr<carrot::App> app, std::unique_ptr<carrot::WindowedRunner> window) {
        carrot::BrowserPage::run(std::move(app), std::move(window));  // the browser's loop takes it from here
        return 0;
    };
    return program::start(argc, argv, web);
}
