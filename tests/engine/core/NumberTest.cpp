/*
 * Checks number reading and writing: parseNumber must accept a text only as a whole, and
 * shortestText must give the same characters for a float as std::to_chars.
 */
#include "engine/core/Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/CaseName.h"

namespace {

struct Case {
    const char* text;
    bool ok;
    double value;  // when ok; NaN for "nan"
};

class NumberCases : public testing::TestWithParam<Case> {};

TEST_P(NumberCases, ReadsTheWholeTextAsFromCharsWould) {
    const Case& c = GetParam();
    // No case expects -7, so it shows whether a failed parse wrote to the output.
    double v = -7;
    EXPECT_EQ(carrot::parseNumber(c.text, v), c.ok);
    if (!c.ok) EXPECT_EQ(v, -7) << "left untouched";
    else if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(v));
    else EXPECT_DOUBLE_EQ(v, c.value);
}

// The index keeps the test names distinct even where the texts differ only in characters that a
// name can't hold, such as " 1" and "1 ".
INSTANTIATE_TEST_SUITE_P(Texts, NumberCases,
                         testing::Values(Case{"2", true, 2}, Case{"-0.5", true, -0.5}, Case{"1e3", true, 1000},
                                         Case{".25", true, 0.25}, Case{"5.", true, 5}, Case{"inf", true, INFINITY},
                                         Case{"nan", true, NAN}, Case{"", false, 0}, Case{" 1", false, 0},
                                         Case{"1 ", false, 0}, Case{"+1", false, 0}, Case{"0x10", false, 0},
                                         Case{"-0x1p3", false, 0}, Case{"1e", false, 0}, Case{"1e999", false, 0},
                                         Case{"abc", false, 0}, Case{"1,5", false, 0}),
                         [](const auto& info) { return testing_support::caseName(info.param.text) + "_" +
                                                       std::to_string(info.index); });

}  // namespace

#include <charconv>
#include <random>

namespace {

std::string toChars(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating NUL, so the string is cut at the returned end.
    return std::string(buf, r.ptr);
}

TEST(ShortestText, IsWhatToCharsGivesForFloats) {
    for (float f : {0.0f, -0.0f, 0.45f, 0.9f, 1.0f, 100.0f, 1234567.0f, 1e20f, -1e-20f, 0.0001f, 0.00001f, 123.456f,
                    3.4028235e38f, 1.4e-45f, 1.0f / 3.0f, INFINITY, -INFINITY})
        EXPECT_EQ(carrot::shortestText(f), toChars(f)) << toChars(f);
    // The fixed seed repeats the same values on every run.
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        uint32_t b = bits(rng);
        float f;
        // Copies random bits into the float, so tiny, huge and subnormal values of both signs turn
        // up, which an even spread over a number range would hardly reach.
        std::memcpy(&f, &b, sizeof f);
        if (std::isnan(f)) continue;
        // Prints the bit pattern, from which the exact float can be rebuilt.
        ASSERT_EQ(carrot::shortestText(f), toChars(f)) << b;
    }
}

}  // namespace
