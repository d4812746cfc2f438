#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/pickups/CoinsRotate.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/pickups/RotateScript.h"
#include "game/run/gamemanager.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

namespace {

using game::CoinsRotate;
using game::PowerUpsTrigger;

class Carrots : public ::testing::Test {
protected:
    Carrots() {
        PowerUpsTrigger::resetStatics();
        game::gamemanager::resetStatics();
        runner = &app.world().createObject("Bunny");
        runner->tag = "Player";
    }
    ~Carrots() override {
        PowerUpsTrigger::resetStatics();
        game::gamemanager::resetStatics();
    }

    // The helper shares its name with the engine's namespace. That is legal, because a name before
    // :: is looked up among namespaces and types and skips functions.
    CoinsRotate& carrot(glm::vec3 at, const std::string& name = "Carrot_for_Game") {
        carrot::Object& o = app.world().createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<CoinsRotate>();
    }
    // Each frame lasts one fixed step, so n frames give n physics steps.
    void step(int n = 1) { app.frames(n, carrot::World::kFixedStep); }
    static glm::vec3 pos(const CoinsRotate& c) { return c.transform().position(); }

    testing_support::TestApp app;
    carrot::Object* runner = nullptr;
};

TEST_F(Carrots, StartFindsTheRunnerAndRemembersTheHeight) {
    CoinsRotate& c = carrot({0.75f, 0.3f, 12.0f});
    // Set before the start to show that starting clears it.
    c.attractedBy = true;
    step();
    EXPECT_EQ(c.player.get(), runner);
    EXPECT_FALSE(c.attractedBy);
    EXPECT_FLOAT_EQ(c.orignalY, 0.3f);
}

// Ten steps of 6.5 degrees make 65, so the step in which a carrot starts already spins it.
TEST_F(Carrots, SpinAboutTheirOwnVerticalAxisEveryPhysicsStep) {
    CoinsRotate& upright = carrot({0.0f, 0.3f, 20.0f});
    CoinsRotate& lying = carrot({0.0f, 0.3f, 30.0f});
    const glm::quat tilt = carrot::Transform::fromEuler({0.0f, 0.0f, 90.0f});
    lying.transform().setLocalRotation(tilt);
    step(10);
    const glm::quat yaw65 = carrot::Transform::fromEuler({0.0f, 65.0f, 0.0f});
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(upright.transform().localRotation(), yaw65)), 1.0f, 1e-5f);
    // Multiplying the yaw on the right turns about the carrot's own axis; yaw65 * tilt would turn
    // about the world's.
    EXPECT_NEAR(std::abs(glm::dot(lying.transform().localRotation(), tilt * yaw65)), 1.0f, 1e-5f)
        << "about the carrot's own axis, not the world's";
    app.frames(3, 0.0f);  // frames without a physics step do not spin
    EXPECT_NEAR(std::abs(glm::dot(upright.transform().localRotation(), yaw65)), 1.0f, 1e-5f);
}

// A carrot lives for thousands of steps: step for step, its spin is the turn of 6.5 degrees about its own
// vertical axis, however long it spins, whichever way it stands and after a turn given from outside.
TEST_F(Carrots, ALongSpinIsTheStepsTurnEveryStep) {
    CoinsRotate& upright = carrot({0.0f, 0.3f, 20.0f});
    CoinsRotate& lying = carrot({0.0f, 0.3f, 30.0f});
    lying.transform().setLocalRotation(carrot::Transform::fromEuler({0.0f, 0.0f, 90.0f}));
    carrot::Object& byHand = app.world().createObject("Reference");
    carrot::Object& lyingByHand = app.world().createObject("Reference");
    lyingByHand.transform().setLocalRotation(lying.transform().localRotation());
    const glm::quat turn = carrot::Transform::fromEuler({0.0f, CoinsRotate::kSpin, 0.0f});
    auto sameBits = [](const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const glm::quat outside = carrot::Transform::fromEuler({0.0f, 30.0f, 0.0f});
    constexpr int kSteps = 10000;  // well over two minutes of spin
    for (int n = 1; n <= kSteps; ++n) {
        if (n == kSteps / 2) {
            upright.transform().setLocalRotation(outside);
            byHand.transform().setLocalRotation(outside);
        }
        step();
        byHand.transform().rotate(turn);
        lyingByHand.transform().rotate(turn);
        if (!sameBits(upright.transform().localRotation(), byHand.transform().localRotation()) ||
            !sameBits(lying.transform().localRotation(), lyingByHand.transform().localRotation()))
            FAIL() << "differs at step " << n;
    }
}

struct CatchCase {
    const char* what;
    glm::vec3 carrotAt;
    bool magnet;
    bool caught;
};

class MagnetCatch : public Carrots, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(MagnetCatch, CatchesOnlyWithinFiveWhileTheMagnetIsOn) {
    const CatchCase& k = GetParam();
    CoinsRotate& c = carrot(k.carrotAt);
    // Runs with the magnet off, so the carrot has its runner and height before the step under
    // test.
    step();  // start
    PowerUpsTrigger::magnet = k.magnet;
    const glm::vec3 before = pos(c);
    step();
    // The catch and the first pull fall in the same step, so a caught carrot has already moved by
    // kPull.
    EXPECT_EQ(c.attractedBy, k.caught);
    if (k.caught)
        EXPECT_NEAR(glm::distance(pos(c), before), CoinsRotate::kPull, 1e-4f);
    else
        EXPECT_EQ(pos(c), before);
}

// The test is on the straight distance to the runner and is strict. At x 3, z 3.9 gives sqrt(9 +
// 15.21), about 4.92, and is caught; z 4.1 gives about 5.08 and is not. Exactly 5 is out, and
// being behind the runner makes no difference.
INSTANTIATE_TEST_SUITE_P(Cases, MagnetCatch,
                         ::testing::Values(CatchCase{"ahead within reach", {0.0f, 0.3f, 4.9f}, true, true},
                                           CatchCase{"exactly five away", {0.0f, 0.0f, 5.0f}, true, false},
                                           CatchCase{"diagonal within reach", {3.0f, 0.0f, 3.9f}, true, true},
                                           CatchCase{"diagonal out of reach", {3.0f, 0.0f, 4.1f}, true, false},
                                           CatchCase{"behind within reach", {0.75f, 0.3f, -2.0f}, true, true},
                                           CatchCase{"magnet off", {0.0f, 0.3f, 1.0f}, false, false}),
                         [](const auto& i) { return testing_support::caseName(i.param.what); });

TEST_F(Carrots, PullHomesInWithoutOvershooting) {
    // The distance is sqrt(0.09 + 0.16 + 1.44) = 1.3, short enough to be covered within the five
    // steps below.
    CoinsRotate& c = carrot({0.3f, 0.4f, 1.2f});
    step();
    PowerUpsTrigger::magnet = true;
    float last = glm::distance(pos(c), runner->transform().position());
    for (int i = 0; i < 5; ++i) {
        step();
        float d = glm::distance(pos(c), runner->transform().position());
        EXPECT_LE(d, last);
        EXPECT_GE(last - d, 0.0f);
        // A step covers kPull at most, and less on arrival, where only the remaining distance is
        // taken.
        EXPECT_LE(last - d, CoinsRotate::kPull + 1e-5f);
        last = d;
    }
    EXPECT_EQ(pos(c), runner->transform().position()) << "lands on the runner and stays there";
}

// Only the catch needs the magnet. Once attractedBy is set the carrot homes without it, while one
// 8 away was never caught and stays put.
TEST_F(Carrots, CaughtCarrotsKeepHomingAfterTheMagnetEnds) {
    CoinsRotate& caught = carrot({0.0f, 0.3f, 4.0f});
    CoinsRotate& free = carrot({0.0f, 0.3f, 8.0f});
    step();
    PowerUpsTrigger::magnet = true;
    step();
    PowerUpsTrigger::magnet = false;
    ASSERT_TRUE(caught.attractedBy);
    ASSERT_FALSE(free.attractedBy);
    const float d0 = glm::distance(pos(caught), runner->transform().position());
    step(3);
    EXPECT_TRUE(caught.attractedBy);
    EXPECT_NEAR(glm::distance(pos(caught), runner->transform().position()), d0 - 3 * CoinsRotate::kPull, 1e-4f);
    EXPECT_EQ(pos(free), glm::vec3(0.0f, 0.3f, 8.0f));
    // The runner moves away: the carrot follows it wherever it is now.
    runner->transform().setPosition({0.75f, 0.0f, 10.0f});
    const float d1 = glm::distance(pos(caught), runner->transform().position());
    step();
    EXPECT_NEAR(glm::distance(pos(caught), runner->transform().position()), d1 - CoinsRotate::kPull, 1e-4f);
}

TEST_F(Carrots, FreeCarrotsAreHeldAtTheirHeight) {
    CoinsRotate& c = carrot({0.75f, 0.3f, 12.0f});
    step();
    // The next step restores only y to the starting height; x and z stay where they were put.
    c.transform().setPosition({0.5f, 2.0f, 11.0f});
    step();
    EXPECT_EQ(pos(c), glm::vec3(0.5f, 0.3f, 11.0f));
}

TEST_F(Carrots, WhileGlidingCarrotsStandStillButCanStillBeCaught) {
    CoinsRotate& caught = carrot({0.0f, 0.3f, 3.0f});
    CoinsRotate& lifted = carrot({0.0f, 0.3f, 20.0f});
    CoinsRotate& later = carrot({0.0f, 0.3f, 30.0f});
    step();
    PowerUpsTrigger::magnet = true;
    step();
    ASSERT_TRUE(caught.attractedBy);
    PowerUpsTrigger::glider = true;
    lifted.transform().setPosition({0.0f, 1.5f, 20.0f});
    const glm::vec3 caughtAt = pos(caught);
    // Puts the runner about 3 from the last carrot, within reach, and about 7 from the lifted one,
    // which stays free.
    runner->transform().setPosition({0.0f, 0.0f, 27.0f});
    step(4);
    EXPECT_EQ(pos(caught), caughtAt) << "caught carrots wait";
    EXPECT_EQ(pos(lifted).y, 1.5f) << "free carrots keep whatever height they have";
    EXPECT_TRUE(later.attractedBy) << "the proximity test still runs";
    EXPECT_EQ(pos(later), glm::vec3(0.0f, 0.3f, 30.0f));
    // With both effects off, the carrot caught during the glide sets out at once: gliding delays
    // the pull but does not undo the catch.
    PowerUpsTrigger::glider = false;
    PowerUpsTrigger::magnet = false;
    const float d = glm::distance(pos(later), runner->transform().position());
    step();
    EXPECT_NEAR(glm::distance(pos(later), runner->transform().position()), d - CoinsRotate::kPull, 1e-4f);
}

TEST_F(Carrots, KeepWorkingWhileTheRunIsPausedOrFailed) {
    CoinsRotate& c = carrot({0.0f, 0.3f, 3.0f});
    step();
    game::gamemanager::gamepaused = true;
    game::gamemanager::gamefailed = true;
    PowerUpsTrigger::magnet = true;
    const glm::vec3 before = pos(c);
    step();
    EXPECT_TRUE(c.attractedBy);
    EXPECT_NEAR(glm::distance(pos(c), before), CoinsRotate::kPull, 1e-4f);
    // Two steps have run, the starting one included, and both turned it.
    EXPECT_NEAR(c.transform().eulerAngles().y, 2 * CoinsRotate::kSpin, 1e-3f);
}

TEST_F(Carrots, WithoutARunnerTheyOnlySpinAndKeepTheirHeight) {
    // Changed before the carrot starts, so its lookup by tag finds nobody. At about 1 away it
    // would otherwise be caught.
    runner->tag = "Untagged";
    CoinsRotate& c = carrot({0.0f, 0.3f, 1.0f});
    step();
    PowerUpsTrigger::magnet = true;
    step();
    EXPECT_FALSE(c.attractedBy);
    EXPECT_EQ(pos(c), glm::vec3(0.0f, 0.3f, 1.0f));
}

struct SpinCase {
    const char* name;
    glm::vec3 perStep;  // Euler degrees about the own axes
};

class PickupSpin : public Carrots, public ::testing::WithParamInterface<SpinCase> {};

// The starting yaw of 30 degrees tells turns about the pickup's own axes from turns about the
// world's. For the doubler, eight steps of 0.5 give 4 degrees about an x axis that is itself
// turned by 30.
TEST_P(PickupSpin, TheNameChoosesTheAxisAndRate) {
    const SpinCase& k = GetParam();
    carrot::Object& o = app.world().createObject(k.name);
    const glm::quat start = carrot::Transform::fromEuler({0.0f, 30.0f, 0.0f});
    o.transform().setLocalRotation(start);
    o.addComponent<game::RotateScript>();
    step(8);
    glm::quat expected = start;
    for (int i = 0; i < 8; ++i) expected = expected * carrot::Transform::fromEuler(k.perStep);
    EXPECT_NEAR(std::abs(glm::dot(o.transform().localRotation(), expected)), 1.0f, 1e-5f);
}

// Names are matched by the part they contain, with case counting. Shield wins when both words
// occur, and a name without a known word leaves the pickup still.
INSTANTIATE_TEST_SUITE_P(Names, PickupSpin,
                         ::testing::Values(SpinCase{"Shield_pickup (Clone)", {0.0f, 0.5f, 0.0f}},
                                           SpinCase{"Coin2X_pickup (Clone)", {0.5f, 0.0f, 0.0f}},
                                           SpinCase{"DizyEffect", {0.0f, -10.0f, 0.0f}},
                                           SpinCase{"Shield Coin2X", {0.0f, 0.5f, 0.0f}},
                                           SpinCase{"Magnet_pickup", {0.0f, 0.0f, 0.0f}},
                                           SpinCase{"shield lower case", {0.0f, 0.0f, 0.0f}}),
                         [](const auto& i) { return testing_support::caseName(i.param.name); });

}  // namespace
