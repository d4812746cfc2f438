/*
 * Checks that a log line keeps valid UTF-8 as written and has every other byte replaced by U+FFFD,
 * so that the lines can be dumped as JSON. Each case pairs the bytes written with the text
 * expected back.
 */
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Log.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string written;
    std::string kept;
};

// Failures name the case, not its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

class LogLines : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(LogLines, AreAlwaysValidUtf8AndKeepWhatWasValid) {
    // The log is shared by all cases; emptying it first makes the count of one line below
    // meaningful.
    carrot::Log::clear();
    carrot::Log::write("store: " + GetParam().written);
    ASSERT_EQ(carrot::Log::lines().size(), 1u);
    EXPECT_EQ(carrot::Log::lines()[0], "store: " + GetParam().kept);
    EXPECT_NO_THROW((void)carrot::Json(carrot::Log::lines()).dump()) << "the dump can always hold it";
}

// Replacement goes byte by byte: the three bytes of an overlong form or a surrogate give three
// marks, and E2 82 before "z" gives two and keeps the "z". The literal "a\xFF" "b" is split
// because the hex escape would otherwise take in the b, and the NUL case passes its length because
// a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LogLines,
    ::testing::Values(Utf8Case{"plain", "carrots", "carrots"},
                      Utf8Case{"two_byte_letter", "Mo\xC3\xB6hre", "Mo\xC3\xB6hre"},
                      Utf8Case{"four_byte_carrot", "\xF0\x9F\xA5\x95", "\xF0\x9F\xA5\x95"},
                      Utf8Case{"stray_high_byte", "a\xFF" "b", "a" + kBad + "b"},
                      Utf8Case{"lone_continuation", "\x80", kBad},
                      Utf8Case{"overlong_slash", "\xC0\xAF", kBad + kBad},
                      Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", kBad + kBad + kBad},
                      Utf8Case{"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
                      Utf8Case{"past_the_last_code_point", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
                      Utf8Case{"cut_short_at_the_end", "x\xE2\x82", "x" + kBad + kBad},
                      Utf8Case{"cut_short_before_text", "\xE2\x82z", kBad + kBad + "z"},
                      Utf8Case{"nul_byte", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

}  // namespace
