// Every screen of the game that shows no running world is drawn as the pause screen is: when its picture
// changes and a few times a second for what moves behind it, never at the display's rate; the run is
// drawn every frame.
#include <functional>

#include "GameSceneFixture.h"
#include "engine/app/DrawPacer.h"
#include "engine/ui/UiSystem.h"

namespace {

using screenstest::GameScene;

const std::map<std::string, int32_t> kReturning = {{"NotFirstTime", 1}, {"ScoreMulti", 2}, {"SoundManager", 1},
                                                   {"MusicManager", 1}};

class StillScreens : public GameScene {
protected:
    // Frames the window would draw over `span` seconds of 60 frames a second, asked as it asks.
    int drawnOver(double span) {
        int drawn = 0;
        for (int i = 0; i < static_cast<int>(span * 60.0); ++i) {
            frames(1);
            clock_ += 1.0 / 60.0;
            drawn += pacer_.shouldDraw(world(), clock_, false);
        }
        return drawn;
    }
    float stillRate() { return world().ensureSystem<carrot::UiSystem>().idleDrawRate(); }

    carrot::DrawPacer pacer_;
    double clock_ = 0.0;
};

TEST_F(StillScreens, EveryScreenButTheRunIsDrawnAtThePauseScreensRule) {
    constexpr double kSpan = 5.0;
    // The pause screen's rule: its rate, and a frame for each change of its picture.
    launch();
    startRun();
    seconds(0.5);
    ASSERT_TRUE(press("PauseBtn"));
    seconds(1.0);  // its show animation is over
    const float rate = stillRate();
    ASSERT_GT(rate, 0.0f) << "the pause screen is still";
    const int pauseDrawn = drawnOver(kSpan);
    EXPECT_LE(pauseDrawn, static_cast<int>(kSpan * rate) + 2);

    struct Case {
        const char* what;
        std::string ads;
        std::function<void()> reach;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"the start screen", "", [] {}, [this] { return isShown(screens().gameStartPanel); }},
        {"the privacy policy", "",
         [this] {
             frames(1);
             ASSERT_TRUE(press("showPolicy"));
         },
         [this] { return isShown(screens().policy); }},
        {"game over", "fill=0,latency=0.5",
         [this] {
             startRun();
             die();
         },
         [this] { return isShown(screens().GameOverPanel); }},
        {"the revive offer", "latency=0.5",
         [this] {
             startRun();
             die();
         },
         [this] { return isShown(screens().RetrivePanel); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launch({.ads = c.ads.empty() ? screenstest::Launch{}.ads : c.ads, .stored = kReturning});
        ASSERT_NO_FATAL_FAILURE(c.reach());
        seconds(5.0);  // shown, and what it plays as it comes in is over
        ASSERT_TRUE(c.shown());
        const int drawn = drawnOver(kSpan);
        EXPECT_LE(drawn, pauseDrawn + 2) << drawn << " frames drawn in " << kSpan << " s, " << pauseDrawn << " on the pause screen";
    }

    // The run itself, every frame.
    launch();
    startRun();
    seconds(0.5);
    EXPECT_EQ(stillRate(), 0.0f);
    EXPECT_EQ(drawnOver(1.0), 60);
}

}  // namespace
