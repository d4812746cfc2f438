#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace carrot {
namespace {
constexpr double kSmoothing = 0.1;   // each frame's share of the mean
constexpr double kSettle = 0.5;      // seconds after a change before the mean is judged again
constexpr float kGrow = 1.06f;
constexpr float kShrinkMost = 0.7f, kShrinkLeast = 0.9f;  // one step's bounds
constexpr double kAim = 1.0 / 60.0;  // the display's rate
constexpr double kStall = 0.25;      // seconds
}  // namespace

RenderScale::RenderScale(float fixed) : fixed_(fixed > 0.0f) {
    if (fixed_) scale_ = std::clamp(fixed, kFloor, 1.0f);
}

float RenderScale::afterFrame(double seconds) {
    // A stall (a hidden page, a busy machine's hiccup) is no measure of the drawing.
    if (fixed_ || !std::isfinite(seconds) || seconds <= 0.0 || seconds > kStall) return scale_;
    average_ = average_ == 0.0 ? seconds : average_ + kSmoothing * (seconds - average_);
    sinceChange_ += seconds;
    if (sinceChange_ < kSettle) return scale_;
    if (average_ > kBehind && scale_ > kFloor) {
        // The drawing costs about as much as its pixels, the scale squared: straight to the size that
        // would keep up, within one step's bounds.
        const float aim = scale_ * static_cast<float>(std::sqrt(kAim / average_));
        scale_ = std::max(kFloor, std::clamp(aim, scale_ * kShrinkMost, scale_ * kShrinkLeast));
        sinceChange_ = keptUp_ = 0.0;
        average_ = 0.0;
    } else if (average_ < kKeepingUp && scale_ < 1.0f) {
        keptUp_ += seconds;
        if (keptUp_ >= kGrowAfter) {
            scale_ = std::min(1.0f, scale_ * kGrow);
            sinceChange_ = keptUp_ = 0.0;
            average_ = 0.0;
        }
    } else {
        keptUp_ = 0.0;
    }
    return scale_;
}

}  // namespace carrot
