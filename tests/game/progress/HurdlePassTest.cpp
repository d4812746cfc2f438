// An obstacle got past counts once in the run's tally, as a jump or a roll, when the runner was in its way.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/progress/HurdlePass.h"
#include "game/progress/RunTally.h"
#include "game/run/gamemanager.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

namespace {

using game::HurdleMove;
using game::HurdlePass;
using game::RunTally;

struct PassCase {
    const char* what;
    HurdleMove move;
    float runnerX;  // the obstacle stands at x = 0
    bool glider;
    bool paused;
    int jumped, rolled;
};

class Hurdles : public ::testing::Test {
protected:
    Hurdles() {
        game::gamemanager::resetStatics();
        game::PowerUpsTrigger::resetStatics();
        game::gamemanager::runBunny = true;
        runner = &app.world().createObject("Bunny");
        runner->tag = "Player";
    }
    ~Hurdles() override {
        game::gamemanager::resetStatics();
        game::PowerUpsTrigger::resetStatics();
    }
    RunTally& tally() { return RunTally::of(app.world()); }
    HurdlePass& obstacle(HurdleMove move, carrot::Object* on = nullptr) {
        carrot::Object& o = app.world().createObject("Hurdle1_cone", on);
        o.transform().setLocalPosition({0.0f, 0.0f, 5.0f});
        HurdlePass& p = o.addComponent<HurdlePass>();
        p.move = move;
        return p;
    }
    void runTo(float z) {
        runner->transform().setPosition({runnerX, 0.0f, z});
        app.frames(1, 0.0f);
    }

    testing_support::TestApp app;
    carrot::Object* runner = nullptr;
    float runnerX = 0.0f;
};

class Passing : public Hurdles, public ::testing::WithParamInterface<PassCase> {};

TEST_P(Passing, CountsOnceWhenTheRunnerGotPastInItsWay) {
    const PassCase& c = GetParam();
    runnerX = c.runnerX;
    game::PowerUpsTrigger::glider = c.glider;
    game::gamemanager::gamepaused = c.paused;
    obstacle(c.move);
    runTo(5.4f);
    EXPECT_EQ(tally().hurdlesJumped + tally().barriersRolled, 0) << "not yet past";
    runTo(5.6f);
    runTo(9.0f);
    EXPECT_EQ(tally().hurdlesJumped, c.jumped);
    EXPECT_EQ(tally().barriersRolled, c.rolled);
}

// The sideways limit lies between 0.4, which still counts, and 0.45, which is passing beside.
INSTANTIATE_TEST_SUITE_P(
    Cases, Passing,
    ::testing::Values(PassCase{"jumped in its lane", HurdleMove::Jump, 0.0f, false, false, 1, 0},
                      PassCase{"rolled under in its lane", HurdleMove::Roll, 0.4f, false, false, 0, 1},
                      PassCase{"passed beside", HurdleMove::Jump, 0.45f, false, false, 0, 0},
                      PassCase{"flown over", HurdleMove::Jump, 0.0f, true, false, 0, 0},
                      PassCase{"while paused", HurdleMove::Roll, 0.0f, false, true, 0, 0}),
    [](const auto& i) { return testing_support::caseName(i.param.what); });

// The piece it stands on may be moved: it counts where it stands now.
TEST_F(Hurdles, IsJudgedWhereItStandsAfterItsPieceMoved) {
    carrot::Object& piece = app.world().createObject("Floor");
    obstacle(HurdleMove::Jump, &piece);
    runTo(4.0f);
    piece.transform().setPosition({0.0f, 0.0f, -2.0f});  // the obstacle now at z = 3
    runTo(4.0f);
    EXPECT_EQ(tally().hurdlesJumped, 1);
}

// The tally is the world's: a second world counts its own run from nothing, and the first keeps its count.
TEST_F(Hurdles, EachWorldCountsItsOwnRun) {
    obstacle(HurdleMove::Jump);
    runTo(9.0f);
    carrot::World other;
    carrot::Object& runner2 = other.createObject("Bunny");
    runner2.tag = "Player";
    carrot::Object& barrier = other.createObject("Hurdle5_bar");
    barrier.transform().setPosition({0.0f, 0.0f, 5.0f});
    barrier.addComponent<HurdlePass>().move = HurdleMove::Roll;
    other.frame(1.0f / 60.0f);
    runner2.transform().setPosition({0.0f, 0.0f, 9.0f});
    other.frame(1.0f / 60.0f);
    const RunTally& first = RunTally::of(app.world());
    const RunTally& second = RunTally::of(other);
    EXPECT_EQ(first.hurdlesJumped, 1);
    EXPECT_EQ(first.barriersRolled, 0);
    EXPECT_EQ(second.hurdlesJumped, 0);
    EXPECT_EQ(second.barriersRolled, 1);
}

}  // namespace
