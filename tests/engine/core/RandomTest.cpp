/*
 * Checks the bounds, coverage and repeatability of the shared random generator. The tests seed it
 * before drawing, so their results are the same on every run.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"

using carrot::Random;

namespace {

struct IntCase {
    int lo, hi;
};

TEST(RandomRange, IntegerRangeExcludesItsUpperBoundAndReachesEveryOtherValue) {
    const IntCase cases[] = {{0, 2}, {0, 3}, {-3, 3}, {5, 6}, {-10, -7}, {0, 100}};
    Random::seed(11);
    for (const IntCase& c : cases) {
        std::map<int, int> seen;
        // The widest range has 100 values, so 5000 draws give each about 50 chances and a missing
        // one points to the range, not to luck.
        for (int i = 0; i < 5000; ++i) {
            int n = Random::range(c.lo, c.hi);
            ASSERT_GE(n, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(n, c.hi) << c.lo << ".." << c.hi;
            ++seen[n];
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << "every value appears: " << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(Random::range(4, 4), 4) << "an empty range gives its lower bound";
    EXPECT_EQ(Random::range(4, 1), 4);
}

TEST(RandomRange, FloatRangeIncludesBothEnds) {
    Random::seed(3);
    // Both start beyond the opposite end, so the first draw replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200000; ++i) {
        float x = Random::range(-2.0f, 2.0f);
        ASSERT_GE(x, -2.0f);
        ASSERT_LE(x, 2.0f);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // 200000 draws over a width of 4 lie about 0.00002 apart on average, so coming within 0.001 of
    // each end is expected.
    EXPECT_NEAR(lo, -2.0f, 1e-3f);
    EXPECT_NEAR(hi, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Random::range(3.0f, 3.0f), 3.0f);
}

TEST(RandomRange, SameSeedGivesTheSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::seed(seed);
        std::vector<float> v;
        // Alternates whole numbers and floats, so the seed has to fix the sequence across both
        // kinds of draw.
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? Random::range(0.0f, 1.0f) : static_cast<float>(Random::range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    Random::seed(42);
    EXPECT_EQ(Random::currentSeed(), 42u);
}

}  // namespace
