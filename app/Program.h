#pragma once
#include <functional>
#include <memory>

namespace carrot {
class App;
class WindowedRunner;
}  // namespace carrot

namespace program {

// What a platform's main does around the program's start, which is the same everywhere.
struct Platform {
    std::function<void()> beforeApp;             // before the app is built
    std::function<void(carrot::App&)> withApp;   // once it is built; may throw ArgumentError for an option refused here
    // Runs the program to its end and gives its exit status; window is null for --headless.
    std::function<int(std::unique_ptr<carrot::App>, std::unique_ptr<carrot::WindowedRunner>)> run;
};

// Reads and checks the command line, finds the content, declares the types, builds the app with the
// sandbox services and the game's harness, opens the window unless --headless, loads the first scene
// and hands over to the platform's run. The exit status: 2 for a bad argument, 4 without a window.
int start(int argc, char** argv, const Platform& platform);

}  // namespace program
