#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace carrot {
namespace {
constexpr double kSmoothing = 0.1;   // each frame's share of the mean
constexpr double kSettle = 0.5;      // seconds after a change before the mean is judged again
constexpr float kShrink = 0.85f, kGrow = 1.06f;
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
        scale_ = std::max(kFloor, scale_ * kShrink);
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
