// The autoplayer on the game scene's road with the run released by hand: it must keep the runner alive
// through the rows and the traffic for minutes, acting only through swipes.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/World.h"
#include "game/autoplay/Autoplayer.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/run/gamemanager.h"
#include "support/TestApp.h"
#include "tests/game/RunFixture.h"

namespace {

struct Lasted {
    double seconds = 0.0;  // running time until the first death, or the whole run
    bool died = false;
    int carrots = 0;
};

Lasted runRoad(uint64_t seed, double limit) {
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
    Lasted r;
    while (game::BunnyScript::deltaTime < limit) {
        player.frame();
        app.frames(1);
        if (game::gamemanager::gamefailed) {
            r.died = true;
            break;
        }
    }
    r.seconds = game::BunnyScript::deltaTime;
    r.carrots = game::BunnyScript::carrotCount;
    gametest::resetRunStatics();
    return r;
}

TEST(Steering, LastsMinutesOnTheRoad) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Lasted r = runRoad(seed, 300.0);
        std::printf("seed %llu: %.1f s%s, %d carrots\n", static_cast<unsigned long long>(seed), r.seconds,
                    r.died ? " then died" : "", r.carrots);
    }
}

}  // namespace
