/*
 * Checks that the carrot template in the content folder carries what a pickup needs, then lets a
 * real runner collect one. The magnet draws the carrot out of the next lane until it meets the
 * runner, which counts it.
 */
#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/physics/Collider.h"
#include "game/RunFixture.h"
#include "game/pickups/CoinsRotate.h"

namespace {

using game::BunnyScript;
using game::PowerUpsTrigger;

// The carrot template of the content folder, picked up by a real runner.
class CarrotTemplate : public gametest::RunFixture {
protected:
    carrot::Object& carrotAt(glm::vec3 at) {
        return carrot::Content::instantiate(world(), carrot::Content::prefab("templates/pickups/carrot"), at,
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
};

TEST_F(CarrotTemplate, IsASpinningTriggerNamedForTheRunner) {
    carrot::Object& c = carrotAt({0.75f, 0.3f, 20.0f});
    EXPECT_NE(c.name.find("Carrot_for_Game"), std::string::npos);
    ASSERT_NE(c.getComponent<game::CoinsRotate>(), nullptr);
    ASSERT_NE(c.getComponent<carrot::Collider>(), nullptr);
    EXPECT_TRUE(c.getComponent<carrot::Collider>()->isTrigger);
}

TEST_F(CarrotTemplate, TheMagnetBringsInACarrotFromTheNextLaneAndTheRunnerCountsIt) {
    sfxSource();
    gametest::Runner r = makeRunner({.lanes = game::NoOfLane::threeLane, .physics = true});
    // Nothing holds the runner up here, so gravity would change its distance to the carrot.
    r.body->useGravity = false;
    // About 3.1 from a runner at the origin, inside the magnet's reach of five.
    carrot::Object& c = carrotAt({0.75f, 0.3f, 3.0f});
    // Collecting destroys the carrot and leaves c dangling, so the loop watches this reference and
    // gives up after 30 steps.
    carrot::Ref<carrot::Object> ref = c.ref();
    frameOnly();
    PowerUpsTrigger::magnet = true;
    goLive();
    for (int i = 0; i < 30 && ref; ++i) step();
    EXPECT_FALSE(ref) << "collected";
    EXPECT_EQ(BunnyScript::carrotCount, 1);
    EXPECT_NEAR(r.position().x, 0.0f, 1e-4f) << "the runner stayed in its lane";
}

}  // namespace
