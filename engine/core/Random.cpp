/*
 * Draws numbers from one shared generator, so each draw shifts the ones after it: a seed repeats a
 * run only if the same calls come in the same order.
 */
#include "engine/core/Random.h"

#include <random>

namespace carrot {
namespace {
uint64_t seedValue = 1;
std::mt19937_64& gen() {
    static std::mt19937_64 g(1);
    return g;
}
}  // namespace

void Random::seed(uint64_t s) {
    seedValue = s;
    gen().seed(s);
}
uint64_t Random::currentSeed() { return seedValue; }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can overflow an int. range(2, 5) has span 3 and gives 2, 3 or
    // 4, not 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(gen()() % span));
}

float Random::range(float lo, float hi) {
    // 24 random bits over [0, 2^24] inclusive, so both ends can come out.
    uint64_t bits = gen()() % ((1ull << 24) + 1);
    float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * t;
}

float Random::value() { return range(0.0f, 1.0f); }

}  // namespace carrot
