/*
 * Drives Screen::capture through a test app with a capture back end that is absent, recording or
 * failing. The recording lambdas capture locals of the test by reference, so each test that
 * installs one sets the back end to null again before those locals go away. What capture passes
 * on, the resolved path and the scale, is gathered in call order and compared as one list at the
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

TEST(ScreenTest, HeadlessCaptureWritesNothingAndSaysNoScreen) {
    testing_support::TestApp app;
    auto file = app.dir.path / "shot.png";
    EXPECT_FALSE(Screen::capture(file.string(), 2));
    EXPECT_TRUE(Log::contains("no screen"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ScreenTest, CaptureGoesToTheBackEndWithAtLeastScaleOne) {
    testing_support::TestApp app;
    std::vector<std::pair<std::string, int>> calls;
    bool answer = true;
    Screen::setCaptureBackend([&](const std::string& path, int scale) {
        calls.emplace_back(path, scale);
        return answer;
    });
    EXPECT_TRUE(Screen::capture("a.png", 3));
    // The scales 0 and -4 both arrive as 1, and so does the one left out for d.png below.
    EXPECT_TRUE(Screen::capture("b.png", 0));
    EXPECT_TRUE(Screen::capture("c.png", -4));
    answer = false;
    EXPECT_FALSE(Screen::capture("d.png"));  // a failing back end is reported as such
    Screen::setCaptureBackend(nullptr);
    const std::string in = app.app->dataDir() + "/";  // the app puts bare names in its data folder
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{
                         {in + "a.png", 3}, {in + "b.png", 1}, {in + "c.png", 1}, {in + "d.png", 1}}));
    // Four captures have run by now, one of them failed by the back end, and none logged this
    // line; it takes the missing back end of the fifth.
    EXPECT_FALSE(Log::contains("no screen"));
    EXPECT_FALSE(Screen::capture("e.png"));
    EXPECT_TRUE(Log::contains("no screen"));
}

TEST(ScreenTest, RelativeNamesLandInTheScreenshotFolder) {
    testing_support::TestApp app;
    std::vector<std::string> paths;
    Screen::setCaptureBackend([&](const std::string& path, int) {
        paths.push_back(path);
        return true;
    });
    const std::string folder = (app.dir.path / "data").string();
    Screen::setFolder(folder);
    EXPECT_TRUE(Screen::capture("7.png", 5));
    EXPECT_TRUE(Screen::capture("/elsewhere/8.png", 5));  // a whole path is kept as given
    Screen::setFolder("");
    EXPECT_TRUE(Screen::capture("9.png", 5));
    Screen::setCaptureBackend(nullptr);
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/7.png", "/elsewhere/8.png", "9.png"}));
}

}  // namespace
