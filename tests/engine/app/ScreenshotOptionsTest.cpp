/*
 * Checks the options for taking a picture of a headless run: the file, the game time and the
 * screen size. Combinations that can't work and values out of range must be refused with an exact
 * message. The last test covers how the picture's time sets the length of the run when no length
 * is given.
 */
#include <gtest/gtest.h>

#include "engine/app/Options.h"

using carrot::AppOptions;

namespace {

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

// Gtest finds this by argument type, so it must stay in the same namespace as BadCase. Failures
// then show the case's name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ScreenshotOptionsRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScreenshotOptionsRefused, WithAMessageNamingTheProblem) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(carrot::parseOptions(GetParam().args, o, error));
    // The whole text is compared, so a change to a message's wording has to be made here too.
    EXPECT_EQ(error, GetParam().error);
}

// The limit of 604800 is a week: 7 x 24 x 3600 s. "nan" and "inf" can be read as floating-point
// numbers, so they test the range check and not just the parsing. TimeAfterTheEnd asks for second
// 4 of a 3 s run. "540x960px" starts with a valid size and must fail for what follows it. Case
// names go into test names, so they hold letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotOptionsRefused,
    ::testing::Values(
        BadCase{"ScreenshotWithoutTime", {"--headless", "--screenshot", "a.png"}, "--screenshot and --at go together"},
        BadCase{"TimeWithoutScreenshot", {"--headless", "--at", "2"}, "--screenshot and --at go together"},
        BadCase{"Windowed", {"--screenshot", "a.png", "--at", "2"}, "--screenshot draws headless: add --headless"},
        BadCase{"NegativeTime", {"--headless", "--screenshot", "a.png", "--at", "-1"},
                "--at needs a game time in seconds from 0 to 604800, not '-1'"},
        BadCase{"TimeNotANumber", {"--headless", "--screenshot", "a.png", "--at", "nan"},
                "--at needs a game time in seconds from 0 to 604800, not 'nan'"},
        BadCase{"TimeWithoutEnd", {"--headless", "--screenshot", "a.png", "--at", "inf"},
                "--at needs a game time in seconds from 0 to 604800, not 'inf'"},
        BadCase{"TimeBeyondAWeek", {"--headless", "--screenshot", "a.png", "--at", "1e12"},
                "--at needs a game time in seconds from 0 to 604800, not '1e12'"},
        BadCase{"TimeAfterTheEnd", {"--headless", "--seconds", "3", "--screenshot", "a.png", "--at", "4"},
                "--at is past the end of the run (--seconds)"},
        BadCase{"SizeWithoutHeight", {"--headless", "--size", "540"}, "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, not '540'"},
        BadCase{"SizeTooSmall", {"--headless", "--size", "8x8"}, "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, not '8x8'"},
        BadCase{"SizeWithJunk", {"--headless", "--size", "540x960px"}, "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, not '540x960px'"},
        BadCase{"SizeNotNumbers", {"--headless", "--size", "wide x tall"}, "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, not 'wide x tall'"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(ScreenshotOptions, TheRunLastsUntilThePictureUnlessToldLonger) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(carrot::parseOptions({"--headless", "--screenshot", "a.png", "--at", "2.5", "--size", "270x480"}, o, error)) << error;
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshotAt, 2.5);
    // No --seconds was given, so the run ends at the picture's time, 2.5 s.
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.width, 270);
    EXPECT_EQ(o.height, 480);

    AppOptions longer;
    ASSERT_TRUE(carrot::parseOptions({"--headless", "--seconds", "20", "--screenshot", "a.png", "--at", "2.5"}, longer, error));
    // A given length that reaches past the picture is kept: 20 s stays 20 s although the picture
    // is due at 2.5 s.
    EXPECT_DOUBLE_EQ(longer.seconds, 20.0);
    EXPECT_EQ(longer.width, 540) << "the harness's screen by default";
    EXPECT_EQ(longer.height, 960);
}

}  // namespace
