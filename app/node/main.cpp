// The browser's build for Node, headless only, reading and writing the machine's own files: it replays the
// browser's recordings bit for bit as the page played them (the games server verifies runs with it).
#include "app/Program.h"
#include "engine/app/App.h"
#include "engine/app/sdl/WindowedRunner.h"
#include "engine/core/FlushQueue.h"

int main(int argc, char** argv) {
    program::Platform node;
    node.beforeApp = [] { carrot::FlushQueue::flushInCaller(true); };  // a wasm build without threads
    node.withApp = [](carrot::App& app) {
        if (!app.options().headless) throw carrot::ArgumentError("this build runs only --headless");
    };
    node.run = [](std::unique_ptr<carrot::App> app, std::unique_ptr<carrot::WindowedRunner>) {
        return app->harness().runHeadless();
    };
    return program::start(argc, argv, node);
}
