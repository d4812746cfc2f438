#pragma once
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace carrot {

// Ends the input frame as the world's frame ends: this frame's edges (a press, a key, a swipe, focus) are
// cleared once everything that runs in the frame has seen them. The app adds it to its world.
class InputFrameEnd : public WorldSystem {
public:
    void endFrame() override { Input::endFrame(); }
};

}  // namespace carrot
