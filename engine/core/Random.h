#pragma once
#include <cstdint>

namespace carrot {

// One seedable generator for the whole game, so that a seed and an input script repeat a run.
class Random {
public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();
    static int range(int lo, int hi);        // lo <= n < hi (lo when hi <= lo)
    static float range(float lo, float hi);  // lo <= x <= hi
    static float value();                    // 0 <= x <= 1
};

}  // namespace carrot
