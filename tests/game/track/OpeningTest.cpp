// The opening of every run: within its first 5 s of running the runner, left in its starting lane, meets a
// row that asks for a jump or a roll (so the first-run hints teach at once), on every seed tried.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/RunFixture.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/progress/HurdlePass.h"
#include "game/run/BunnyScript.h"
#include "support/TestApp.h"

namespace {

class Opening : public ::testing::TestWithParam<uint64_t> {
protected:
    ~Opening() override { gametest::resetRunStatics(); }
};


TEST_P(Opening, AsksForAJumpOrARollWithinFiveSeconds) {
    gametest::resetRunStatics();
    testing_support::TestApp app(GetParam());
    app->prefs().setInt("HintsShown", 1);  // a player past the first-run hints: the run is never held
    app->scenes().loadList();
    app->scenes().switchTo(1);
    app.frames(2);
    ASSERT_TRUE(carrot::Button::pressByOperation(app.world(), "GameStartBtn"));
    for (int i = 0; i < 600 && !game::gamemanager::runBunny; ++i) app.frames(1);
    ASSERT_TRUE(game::gamemanager::runBunny);
    game::BunnyScript* runner = app.world().findComponent<game::BunnyScript>();
    ASSERT_NE(runner, nullptr);
    const float lane = runner->targetx;
    std::optional<float> met;
    while (!met && game::BunnyScript::deltaTime <= 5.0f) {
        game::PowerUpsTrigger::shield = true;  // what it runs into breaks: only where the first such row stands counts
        app.frames(1);
        const float z = runner->transform().position().z;
        for (game::HurdlePass* h : app.world().findComponents<game::HurdlePass>()) {
            const carrot::BoxCollider* box = h->object().getComponent<carrot::BoxCollider>();
            if (!box) continue;
            glm::vec3 lo, hi;
            box->worldBounds(lo, hi);
            if (lo.x < lane + 0.2f && hi.x > lane - 0.2f && lo.z <= z + 0.5f && hi.z >= z) met = game::BunnyScript::deltaTime;
        }
    }
    EXPECT_TRUE(met.has_value()) << "no row to jump or roll in the first 5 s of running";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Opening, ::testing::Range<uint64_t>(1, 9));

}  // namespace
