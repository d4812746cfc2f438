/*
 * Checks how the safe area and the screen density are read from the command line and kept in a
 * recording's header. Good values must arrive in the options, bad ones must be refused with an
 * exact message, and a header written with both must parse back to the same shape. Both are
 * optional, so the tests also pin down what their absence looks like.
 */
#include <gtest/gtest.h>

#include "engine/app/Options.h"
#include "engine/app/Recording.h"

using carrot::AppOptions;

namespace {

TEST(ScreenShapeOptions, SafeAreaAndDensityAreRead) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(carrot::parseOptions({"--headless", "--safe-area", "0,132,10,68", "--dpi", "460"}, o, error)) << error;
    // The order is left, top, right, bottom, so the 132 is the top inset and the 68 the bottom
    // one.
    EXPECT_EQ(o.safeArea, (std::array<int, 4>{0, 132, 10, 68}));
    ASSERT_TRUE(o.dpi.has_value());
    EXPECT_FLOAT_EQ(*o.dpi, 460.0f);
    AppOptions plain;
    ASSERT_TRUE(carrot::parseOptions({"--headless"}, plain, error));
    EXPECT_EQ(plain.safeArea, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(plain.dpi.has_value()) << "the display's own unless told";
}

TEST(ScreenShapeOptions, BadValuesAreRefusedByName) {
    // The safe area fails by too few or too many numbers, a negative one, an empty one, and 9000,
    // which is above 8192. The density fails by 0, which is below 50, by "nan", which no range
    // check should let through, and by letters after the digits.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--safe-area", "0,132,10"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '0,132,10'"},
        {{"--safe-area", "0,132,10,68,5"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '0,132,10,68,5'"},
        {{"--safe-area", "-1,0,0,0"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '-1,0,0,0'"},
        {{"--safe-area", "0,,0,0"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '0,,0,0'"},
        {{"--safe-area", "0,0,0,9000"}, "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '0,0,0,9000'"},
        {{"--dpi", "0"}, "--dpi needs dots per inch from 50 to 2000, not '0'"},
        {{"--dpi", "nan"}, "--dpi needs dots per inch from 50 to 2000, not 'nan'"},
        {{"--dpi", "400dpi"}, "--dpi needs dots per inch from 50 to 2000, not '400dpi'"},
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        // args[1] is the bad value itself, so a failure names its case.
        EXPECT_FALSE(carrot::parseOptions(c.args, o, error)) << c.args[1];
        EXPECT_EQ(error, c.error);
    }
}

TEST(ScreenShapeOptions, ARecordingKeepsTheShapeItWasMadeOn) {
    carrot::Recording r;
    r.width = 1170;
    r.height = 2532;
    r.safeArea = {0, 132, 0, 68};
    r.dpi = 460.0f;
    carrot::Recording back;
    std::string error;
    // A header alone is a valid recording, so no entries are needed here.
    ASSERT_TRUE(carrot::Recording::parse(r.headerLine() + "\n", back, error)) << error;
    EXPECT_EQ(back.safeArea, r.safeArea);
    ASSERT_TRUE(back.dpi.has_value());
    EXPECT_FLOAT_EQ(*back.dpi, 460.0f);
    // A plain screen writes neither, so older recordings and new ones read alike.
    carrot::Recording plain;
    EXPECT_EQ(plain.headerLine().find("safeArea"), std::string::npos);
    EXPECT_EQ(plain.headerLine().find("dpi"), std::string::npos);
    // The remaining fields are valid, which leaves the -3 as the one reason to refuse.
    std::string bad = R"({"recording":1,"seed":1,"fps":60,"ads":"","screen":[540,960],"safeArea":[0,-3,0,0]})";
    EXPECT_FALSE(carrot::Recording::parse(bad + "\n", back, error));
    EXPECT_NE(error.find("safeArea"), std::string::npos) << error;
}

}  // namespace
