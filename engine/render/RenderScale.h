#pragma once

namespace carrot {

// The share of the screen's size the 3D view is drawn at, so that the frame rate holds where drawing is
// the cost (a software rasteriser, a big phone screen): it falls while frames come slower than the
// display's rate and grows back, slowly, while they keep up. The interface is always drawn whole.
// Only the drawing changes: the game steps as it would.
class RenderScale {
public:
    static constexpr float kFloor = 0.5f;          // never less than half the screen a side
    static constexpr double kBehind = 1.0 / 52.0;   // frames slower than this on average: shrink
    static constexpr double kKeepingUp = 1.0 / 57.0;  // as fast as this for kGrowAfter: try bigger
    static constexpr double kGrowAfter = 2.0;       // seconds

    // Held at `fixed` (clamped to kFloor..1) when that is positive; else adapting from full size.
    explicit RenderScale(float fixed = 1.0f);

    // One frame's length in seconds (the time since the one before): the scale for the next frame.
    float afterFrame(double seconds);
    float scale() const { return scale_; }

private:
    bool fixed_;
    float scale_ = 1.0f;
    double average_ = 0.0;  // the recent frames' mean length
    double sinceChange_ = 0.0;
    double keptUp_ = 0.0;   // seconds of frames that kept up, since the last change
};

}  // namespace carrot
