// The start screen's daily run: the same road for every player on a day, started by the start button's
// own steps, pressable only once the day's seed is known, and playable offline on the sandbox's seed.
#include <ctime>

#include "GameSceneFixture.h"
#include "game/platform/Platform.h"
#include "game/screens/DailyRunButton.h"
#include "sdk/SandboxGamesService.h"

namespace {

using namespace screenstest;
using carrot::Json;

class DailyRun : public GameScene {
protected:
    // Game time from the press of `operation` to each step of the start: the runner's release and the
    // in-game panel shown (the run flags cleared).
    struct Start {
        double released = -1, inGame = -1;
        Json track, daily;
    };
    Start startBy(const char* operation, uint64_t seed) {
        launch({.seed = seed});
        frames(1);
        Start s;
        const double pressed = now();
        EXPECT_TRUE(press(operation)) << operation;
        while (now() - pressed < 8.0 && (s.released < 0 || s.inGame < 0)) {
            frames(1);
            if (s.released < 0 && game::gamemanager::runBunny) s.released = now() - pressed;
            if (s.inGame < 0 && isShown(screens().inGamePanel)) s.inGame = now() - pressed;
        }
        EXPECT_GE(s.released, 0) << operation;
        EXPECT_GE(s.inGame, 0) << operation;
        const Json d = app->harness().dump();
        s.track = d["track"];
        s.daily = d["games"]["daily"];
        return s;
    }
};

TEST_F(DailyRun, StartsByTheStartButtonsStepsOnTheRoadOfTheDay) {
    const Start plain = startBy("GameStartBtn", 3), a = startBy("DailyRunBtn", 3), b = startBy("DailyRunBtn", 99);
    // The intro's release and the in-game panel come as after the start button, but for the frames of
    // the scene's reload and of its start between press and steps.
    for (const Start* s : {&a, &b}) {
        EXPECT_NEAR(s->released, plain.released + 2.0 / 60, 0.5 / 60) << "released";
        EXPECT_NEAR(s->inGame, plain.inGame + 2.0 / 60, 0.5 / 60) << "in-game panel";
    }
    EXPECT_NEAR(plain.inGame, game::CanvasController::kInGameAfterStart, 1.5 / 60);
    // Two players of other seeds get the one road of the day, which is not the road of their own seed.
    EXPECT_EQ(a.track, b.track);
    EXPECT_NE(a.track, plain.track);
    // Offline, the sandbox's own seed of the device's day.
    const std::string today = game::DaySeed::utcDate(std::time(nullptr));
    EXPECT_EQ(a.daily, (Json{{"date", today}, {"seed", sdk::SandboxGamesService::localDaySeed(today)}}));
    EXPECT_TRUE(plain.daily.is_null()) << "the start button's run is no daily run";
}

TEST_F(DailyRun, WaitsForTheSeedWithoutWaitingInAFrame) {
    launch({});
    // A service that does not know the day (yet): the button says so and takes no press.
    game::Platform::setGamesService(nullptr);
    frames(2);
    game::DailyRunButton* button = world().findComponent<game::DailyRunButton>();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->label.get());
    EXPECT_EQ(button->label.get()->text, "Daily: waiting");
    EXPECT_FALSE(press("DailyRunBtn"));
    frames(30);
    EXPECT_TRUE(isShown(screens().gameStartPanel)) << "the start screen stays, its other buttons at hand";
    EXPECT_FALSE(game::gamemanager::runBunny);
}

}  // namespace
