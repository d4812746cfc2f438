#include <gtest/gtest.h>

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
    EXPECT_GE(carrot::Time::now().year, 2024) << "back on the system clock";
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
    app.frames(10, 0.05f);
    EXPECT_NEAR(carrot::Time::timeSinceLevelLoad(), 0.5, 1e-4);
    EXPECT_NEAR(carrot::Time::time(), 2.05, 1e-4) << "the game clock goes on across loads";
    EXPECT_FLOAT_EQ(carrot::Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
