// The autoplayer on the game scene's road with the run released by hand (no screens): it must keep the
// runner alive through the rows and the traffic for minutes, acting only through swipes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "harness/Autoplayer.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "support/TestApp.h"
#include "tests/game/RunFixture.h"

namespace {

struct RoadRun {
    double seconds = 0.0;  // running time until the first death, or the whole run
    std::string killer;    // what ended it
    int carrots = 0;
    int pointerDowns = 0;
};

// The game scene with the run released as the start button and the intro leave it.
RoadRun runRoad(uint64_t seed, double limit) {
    gametest::resetRunStatics();
    testing_support::TestApp app(seed);
    app->scenes().loadList();
    app->scenes().switchTo(1);
    app.frames(1);
    game::gamemanager::startGame = false;
    game::gamemanager::runBunny = true;
    game::gamemanager::gamepaused = false;
    game::gamemanager::gamefailed = false;
    game::Autoplayer player(app.world());
    RoadRun r;
    carrot::Input::setListener([&r](const carrot::InputEvent& e) {
        r.pointerDowns += e.kind == carrot::InputEvent::Kind::PointerDown;
    });
    while (game::BunnyScript::deltaTime < limit && !game::gamemanager::gamefailed) {
        player.frame();
        app.frames(1);
    }
    carrot::Input::setListener({});
    if (auto* o = game::BunnyScript::lastObj.get()) r.killer = o->name;
    r.seconds = game::BunnyScript::deltaTime;
    r.carrots = game::BunnyScript::carrotCount;
    gametest::resetRunStatics();
    return r;
}

class Steering : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Steering, LastsTwoMinutesOfRowsAndTraffic) {
    RoadRun r = runRoad(GetParam(), 120.0);
    EXPECT_GE(r.seconds, 120.0) << "hit " << r.killer;
    EXPECT_TRUE(r.killer.empty()) << r.killer;
    // It collects on the way, and it got there by swiping: a runner left alone dies at the first row.
    EXPECT_GT(r.carrots, 40);
    EXPECT_GT(r.pointerDowns, 50);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Steering, ::testing::Values(1u, 5u, 8u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

TEST(SteeringUnaided, TheRunnerLeftAloneDiesEarly) {
    // The road is not harmless: without the player the same runs end within the first rows.
    gametest::resetRunStatics();
    testing_support::TestApp app(1);
    app->scenes().loadList();
    app->scenes().switchTo(1);
    app.frames(1);
    game::gamemanager::startGame = false;
    game::gamemanager::runBunny = true;
    while (game::BunnyScript::deltaTime < 120.0f && !game::gamemanager::gamefailed) app.frames(1);
    EXPECT_TRUE(game::gamemanager::gamefailed);
    EXPECT_LT(game::BunnyScript::deltaTime, 60.0f);
    gametest::resetRunStatics();
}

}  // namespace
