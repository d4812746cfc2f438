/*
 * Checks the two kinds of time: the local date and clock time, first from a clock set by the test
 * and then from the system, and the game time that advances with frames. The clock and the time
 * zone are shared by the whole process, so the first test puts both back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Fixtures.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {

TEST(Clocks, LocalDateTimeComesFromTheClockATestSets) {
    carrot::Time::setClock([] { return carrot::DateTime{2031, 2, 28, 23, 59, 30}; });
    carrot::DateTime d = carrot::Time::now();
    EXPECT_EQ(d.year, 2031);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 28);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.second, 30);
    carrot::Time::setClock(nullptr);
    // Back on the system clock: the local time of a second between two readings of it, in a zone
    // 5:30 east of UTC so that local time and UTC differ.
    const char* zone = std::getenv("TZ");
    // Copied because the text getenv() points at may change once setenv() is called.
    const std::string savedZone = zone ? zone : "";
    // In this notation the sign is reversed: minus means east of UTC.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    const std::time_t before = std::time(nullptr);
    const carrot::DateTime back = carrot::Time::now();
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    // The second may tick over between the readings, so a match with either end or one between
    // counts. A tm counts years from 1900 and months from 0.
    for (std::time_t t = before; t <= after && !matched; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        matched = back.year == tm.tm_year + 1900 && back.month == tm.tm_mon + 1 && back.day == tm.tm_mday &&
                  back.hour == tm.tm_hour && back.minute == tm.tm_min && back.second == tm.tm_sec;
    }
    // An unset variable is unset again, not left as an empty one.
    if (zone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_TRUE(matched) << back.year << "-" << back.month << "-" << back.day << " " << back.hour << ":" << back.minute
                         << ":" << back.second;
}

TEST(Clocks, GameTimeFrameCountAndTimeSinceTheSceneWasLoaded) {
    coretest::registerTestTypes();
    testing_support::TestApp app;
    coretest::TempContent content;
    content.write("scenes.json", R"([{"name": "Only", "file": "scenes/only.json"}])");
    content.write("scenes/only.json", R"({"objects": [{"name": "Thing"}]})");
    app->scenes().loadList();
    app.frames(30, 0.05f);
    EXPECT_NEAR(carrot::Time::time(), 1.5, 1e-4);
    EXPECT_EQ(carrot::Time::frameCount(), 30);
    EXPECT_NEAR(carrot::Time::timeSinceLevelLoad(), 1.5, 1e-4) << "no scene loaded yet: since the world began";
    app->scenes().load(0);
    app.frames(1, 0.05f);
    EXPECT_NEAR(carrot::Time::timeSinceLevelLoad(), 0.0, 1e-4) << "the load took effect at the end of this frame";
    // Counted from the load at game time 1.55, ten frames of 0.05 add 0.5, which brings the game
    // clock to 2.05.
    app.frames(10, 0.05f);
    EXPECT_NEAR(carrot::Time::timeSinceLevelLoad(), 0.5, 1e-4);
    EXPECT_NEAR(carrot::Time::time(), 2.05, 1e-4) << "the game clock goes on across loads";
    EXPECT_FLOAT_EQ(carrot::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
