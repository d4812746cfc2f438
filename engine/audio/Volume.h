#pragma once
#include <algorithm>

#include "engine/core/Registry.h"

namespace carrot {

// A loudness from 0 (silent) to 1 (full); whatever is assigned is clamped into that range.
class Volume {
public:
    Volume(float v = 1.0f) : v_(clamp(v)) {}  // NOLINT: reads and writes like a float
    Volume& operator=(float v) {
        v_ = clamp(v);
        return *this;
    }
    operator float() const { return v_; }  // NOLINT

private:
    // NaN counts as silent.
    static float clamp(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }
    float v_;
};

template <>
struct Codec<Volume> {
    static void read(const Json& j, Volume& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number");
        v = j.get<float>();
    }
    static Json write(const Volume& v, SaveContext&) { return static_cast<float>(v); }
};

}  // namespace carrot
