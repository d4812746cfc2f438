// The jump of the game scene as shipped, read from the harness's dump frame by frame: about twice the
// bunny's height and under a second in the air; and every hurdle kind met in the runner's lane is passed
// by its move made where the first-run hint asks for it (its lead before the row) or later, slow and fast.
#include <algorithm>
#include <string>

#include "game/pickups/PowerUpsTrigger.h"
#include "game/screens/FirstRunHints.h"
#include "game/screens/GameSceneFixture.h"

namespace {

using game::gamemanager;

class Jump : public screenstest::GameScene {
protected:
    // Released, on the ground, with a clear road for the next few seconds: nothing of the road is hit.
    void runOnClearRoad(uint64_t seed) {
        launch({.seed = seed, .seconds = 600.0});
        startRun();
        seconds(0.5);
        ASSERT_TRUE(game::BunnyScript::onGround);
    }
    float y() { return app->harness().dump()["runner"]["position"][1].get<float>(); }
    bool grounded() { return app->harness().dump()["runner"]["onGround"].get<bool>(); }
};

TEST_F(Jump, RisesTwiceTheBunnysHeightForUnderASecond) {
    runOnClearRoad(1);
    carrot::Input::injectSwipe(carrot::SwipeKey::Up);
    const double from = now();
    float peak = 0.0f;
    frames(2);
    ASSERT_FALSE(grounded()) << "it jumped";
    while (y() > 0.001f && now() - from < 3.0) {
        game::PowerUpsTrigger::shield = true;  // whatever stands there breaks; the flight is the same
        peak = std::max(peak, y());
        frames(1);
    }
    const double air = now() - from;
    EXPECT_NEAR(peak, 1.0f, 0.1f) << "the bunny is 0.5 tall; air " << air;
    EXPECT_NEAR(air, 0.9, 0.08) << "peak " << peak << " air " << air;
    frames(3);
    EXPECT_TRUE(grounded()) << "it landed";
}

struct Kind {
    const char* name;
    const char* hurdle;  // the template
    float turn;          // degrees about the vertical: a side-turned barrier meets the runner end-on
    carrot::SwipeKey move;
};

struct PassCase {
    Kind kind;
    float speed;  // per physics step: the start's and the top
    float at;     // how far before the hurdle's front the move is made
};

// Late: 0.15 s before the hurdle at that speed (a physics step is 0.02 s), and half a unit more.
float late(float speed) { return speed / 0.02f * 0.15f + 0.5f; }

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.kind.name; }

class EveryRow : public Jump, public ::testing::WithParamInterface<PassCase> {};

TEST_P(EveryRow, IsPassedByItsMove) {
    const PassCase& c = GetParam();
    runOnClearRoad(1);
    game::BunnyScript& r = runner();
    r.speed = c.speed;
    const float x = r.transform().position().x;
    const float z0 = runnerZ() + 12.0f;
    carrot::Object& h = carrot::Content::instantiate(world(), carrot::Content::prefab(c.kind.hurdle), glm::vec3(x, 0.0f, z0),
                                                     glm::angleAxis(glm::radians(c.kind.turn), glm::vec3(0, 1, 0)));
    frames(1);
    carrot::BoxCollider* box = h.getComponent<carrot::BoxCollider>();
    ASSERT_NE(box, nullptr);
    glm::vec3 lo, hi;
    box->worldBounds(lo, hi);
    const float runnerFront = 0.15f;
    ASSERT_TRUE(until([&] { return lo.z - (runnerZ() + runnerFront) <= c.at; }, 5.0));
    carrot::Input::injectSwipe(c.kind.move);
    ASSERT_TRUE(until([&] { return runnerZ() > hi.z + 1.0f || gamemanager::gamefailed; }, 5.0));
    EXPECT_FALSE(gamemanager::gamefailed) << c.kind.name << " at speed " << c.speed << ", move " << c.at << " before it";
}

const Kind kKinds[] = {
    {"Cone", "templates/hurdles/cone", 0.0f, carrot::SwipeKey::Up},
    {"Roadblock", "templates/hurdles/roadblock", 0.0f, carrot::SwipeKey::Up},
    {"RoadblockTurned", "templates/hurdles/roadblock", 90.0f, carrot::SwipeKey::Up},
    {"LowBar", "templates/hurdles/low_bar", 0.0f, carrot::SwipeKey::Up},
    {"BarrierEndOn", "templates/hurdles/z_barrier", 90.0f, carrot::SwipeKey::Up},
    {"BarrierAcross", "templates/hurdles/z_barrier", 0.0f, carrot::SwipeKey::Up},
    {"HighBar", "templates/hurdles/high_bar", 0.0f, carrot::SwipeKey::Down},
    {"OpeningGate", "templates/hurdles/gate", 0.0f, carrot::SwipeKey::Up},
};

std::vector<PassCase> cases() {
    std::vector<PassCase> out;
    const float lead = game::FirstRunHints().lead;
    for (const Kind& k : kKinds)
        for (float speed : {0.2f, 0.5f})
            for (float at : {lead, late(speed)}) out.push_back({k, speed, at});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryRow, ::testing::ValuesIn(cases()), [](const auto& info) {
    const PassCase& c = info.param;
    return std::string(c.kind.name) + (c.speed < 0.3f ? "Slow" : "Fast") + (c.at == late(c.speed) ? "Late" : "FromTheHint");
});

}  // namespace
