#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace carrot {

// A generator with its own order of draws, seeded from the run's seed and its name: draws made on one
// stream never move another's, so what draws from a stream of its own repeats whatever else draws.
class RandomStream {
public:
    explicit RandomStream(std::string name);  // seeded from the current seed, and again whenever Random::seed is
    ~RandomStream();
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

    int range(int lo, int hi);        // lo <= n < hi (lo when hi <= lo)
    float range(float lo, float hi);  // lo <= x <= hi
    float value();                    // 0 <= x <= 1
    void seed(uint64_t runSeed);

private:
    std::string name_;
    std::mt19937_64 gen_;
};

// One seedable generator for the whole game, so that a seed and an input script repeat a run; seeding it
// seeds every stream of its own as well.
class Random {
public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();
    static int range(int lo, int hi);        // lo <= n < hi (lo when hi <= lo)
    static float range(float lo, float hi);  // lo <= x <= hi
    static float value();                    // 0 <= x <= 1
};

}  // namespace carrot
