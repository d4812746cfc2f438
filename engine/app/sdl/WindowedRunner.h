#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/app/DrawPacer.h"
#include "engine/render/RenderScale.h"
#include "engine/app/sdl/Window.h"
#include "engine/input/sdl/SdlInput.h"

namespace carrot {

class App;
class GlBackend;

// The game in a window, in real time: SDL's events feed Input, each frame lasts as long as it really took
// (clamped; or 1/fps s of game time when --fps was given), the script's steps fire at their game times, the world is drawn by the GL back end, and
// --seconds of game time (if given) or closing the window ends the run with its dump.
class WindowedRunner {
public:
    static constexpr float kLongestFrame = 0.25f;       // a stall is not a leap in the game
    // A frame inside one tick of a coarse clock (the browser's is 0.1 ms) still took time, and a
    // recording holds no frame of none.
    static constexpr float kShortestFrame = 0.0001f;

    // Opens the window and its back end, and points screenshots at the app's data folder.
    // nullptr and the reason when that cannot be done.
    static std::unique_ptr<WindowedRunner> open(App& app, std::string& error);
    ~WindowedRunner();

    // Runs to the end; the exit status.
    int run();
    // One frame in real time: the events since the last one, the app's step, the drawing. False when the
    // run is over (the window closed, or --seconds of game time done): then app.harness().finish() gives its status.
    // Whichever loop drives it (run()'s, or the browser's).
    bool frame();
    // The context's objects made afresh (after the browser took the context away and gave it back):
    // false and the reason when the back end cannot be made again.
    bool restoreDrawing(std::string& error);
    // The next frame is drawn whatever changed (something outside the world did: the safe area).
    void askRedraw() { redrawAsked_ = true; }
    // Called after each frame is on the screen (a measure of input to screen).
    void setPresented(std::function<void()> fn) { presented_ = std::move(fn); }

private:
    explicit WindowedRunner(App& app);
    void updateSizes();
    uint64_t lastFrame_ = 0;
    bool drewLast_ = false;  // the frame before this one was drawn
    App& app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlBackend> backend_;
    SdlInput input_;
    DrawPacer pacer_;
    RenderScale scale_;
    std::shared_ptr<float> shownScale_ = std::make_shared<float>(1.0f);  // the last frame's, for the dump
    bool hidden_ = false;
    bool redrawAsked_ = false;  // hidden or minimised: nothing is drawn
    std::shared_ptr<long> drawn_ = std::make_shared<long>(0);  // frames drawn, for the dump
    int pixelW_ = 0, pixelH_ = 0;
    std::function<void()> presented_;
};

}  // namespace carrot
