#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/RunFixture.h"
#include "game/pickups/PowerUpsTrigger.h"
#include "game/run/BunnyScript.h"
#include "game/track/MoveFloorScript.h"
#include "support/OffscreenShots.h"

namespace {

using testing_support::Picture;

// The game scene as shipped, drawn at the moments a floor piece behind the runner is moved on ahead.
class FloorJoins : public gametest::RunFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots.ok()) << shots.error();
        carrot::Display::setSize(540, 960);
    }
    Picture shot(const std::string& name) { return shots.shot(world(), app.dir.path, name); }

    testing_support::OffscreenShots shots;
};

TEST_F(FloorJoins, TheGroundUnderAndBehindTheCameraStaysWhenThePieceThereMovesOn) {
    app->prefs().setInt("HintsShown", 1);  // a player past the first-run hints, whose run does not wait for them
    app->scenes().loadList();
    app->scenes().switchTo(1);
    frameOnly();
    ASSERT_TRUE(carrot::Button::pressByOperation(world(), "GameStartBtn"));
    const carrot::Camera* camera = world().findComponent<carrot::Camera>();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 sky(camera->backgroundColor);

    std::vector<game::MoveFloorScript*> pieces = world().findComponents<game::MoveFloorScript>(true);
    ASSERT_GE(pieces.size(), 5u);
    int joinsSeen = 0;
    for (int frame = 0; frame < 60 * 90 && joinsSeen < 2; ++frame) {
        std::vector<float> before;
        for (auto* p : pieces) before.push_back(p->transform().position().z);
        game::PowerUpsTrigger::shield = true;  // hurdles and cars break instead of ending the run
        app.frames(1);
        const float runner = game::BunnyScript::posZ;
        bool leftFromUnderneath = false;
        for (size_t i = 0; i < pieces.size(); ++i)
            leftFromUnderneath |= pieces[i]->transform().position().z > before[i] + 300.0f && before[i] + 100.0f <= runner + 1.0f;
        if (!leftFromUnderneath) continue;
        ++joinsSeen;
        // The moment of the move and a few frames after it, while the camera is still over the old place.
        for (int after : {0, 4, 8}) {
            if (after) app.frames(4);
            Picture p = shot("join" + std::to_string(joinsSeen) + "-" + std::to_string(after));
            ASSERT_EQ(p.height, 960);
            int skyPixels = 0;
            for (int y = 960 * 4 / 5; y < 960; y += 4)
                for (int x = 0; x < 540; x += 4)
                    skyPixels += glm::all(glm::lessThan(glm::abs(p.at(x, y) - sky), glm::vec3(0.05f)));
            EXPECT_EQ(skyPixels, 0) << "the bottom fifth shows the sky, join " << joinsSeen << ", " << after
                                    << " frames after, runner at z " << game::BunnyScript::posZ;
        }
    }
    EXPECT_EQ(joinsSeen, 2) << "the run reached two joins where the piece behind was the one moved";
}

}  // namespace
