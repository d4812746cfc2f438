#include "engine/core/Random.h"

#include <algorithm>
#include <vector>

namespace carrot {
namespace {
uint64_t seedValue = 1;
std::mt19937_64& gen() {
    static std::mt19937_64 g(1);
    return g;
}
std::vector<RandomStream*>& streams() {
    static std::vector<RandomStream*> all;
    return all;
}

int drawInt(std::mt19937_64& g, int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(g() % span));
}

float drawFloat(std::mt19937_64& g, float lo, float hi) {
    // 24 random bits over [0, 2^24] inclusive, so both ends can come out.
    uint64_t bits = g() % ((1ull << 24) + 1);
    float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * t;
}

// The run's seed and a stream's name into that stream's seed: FNV-1a of the name, mixed with the seed
// (splitmix64's finaliser), so that streams of one run, and one stream of nearby seeds, are far apart.
uint64_t streamSeed(uint64_t runSeed, const std::string& name) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    uint64_t z = runSeed ^ h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

RandomStream::RandomStream(std::string name) : name_(std::move(name)) {
    seed(seedValue);
    streams().push_back(this);
}

RandomStream::~RandomStream() { std::erase(streams(), this); }

void RandomStream::seed(uint64_t runSeed) { gen_.seed(streamSeed(runSeed, name_)); }
int RandomStream::range(int lo, int hi) { return drawInt(gen_, lo, hi); }
float RandomStream::range(float lo, float hi) { return drawFloat(gen_, lo, hi); }
float RandomStream::value() { return range(0.0f, 1.0f); }

void Random::seed(uint64_t s) {
    seedValue = s;
    gen().seed(s);
    for (RandomStream* stream : streams()) stream->seed(s);
}
uint64_t Random::currentSeed() { return seedValue; }

int Random::range(int lo, int hi) { return drawInt(gen(), lo, hi); }
float Random::range(float lo, float hi) { return drawFloat(gen(), lo, hi); }
float Random::value() { return range(0.0f, 1.0f); }

}  // namespace carrot
