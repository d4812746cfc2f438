#pragma once
#include <cstdint>

namespace carrot {

class World;

// Whether a window draws the frame just stepped. At the display's rate, unless a still screen is up
// (UiSystem::idleDrawRate): then only when the interface's picture differs from the one last drawn, when
// the window asks for a frame (uncovered, resized), or once 1/rate seconds have passed since the last
// drawing, for what moves behind the screen. Frames not drawn still step the world.
class DrawPacer {
public:
    // `now` in seconds of real time.
    bool shouldDraw(World& world, double now, bool asked);

private:
    double rate_ = 0.0;  // the still screen's rate at the last frame; 0 when none was up
    uint64_t lastKey_ = 0;
    double lastDraw_ = -1e300;
    bool keyed_ = false;  // lastKey_ belongs to the last frame drawn
};

}  // namespace carrot
