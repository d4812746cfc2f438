#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Button.h"
#include "game/RunFixture.h"
#include "support/OffscreenShots.h"

namespace {

using testing_support::Picture;

// The game scene as shipped, its runner painted a colour nothing else in the game has, drawn offscreen.
class RunnerInView : public gametest::RunFixture {
protected:
    struct Seen {
        int pixels = 0;
        int left = 0, right = 0;  // the leftmost and rightmost columns it shows in
    };

    void SetUp() override {
        ASSERT_TRUE(shots.ok()) << shots.error();
        carrot::Display::setSize(540, 960);
        app->prefs().setInt("HintsShown", 1);  // a player past the first-run hints, whose run does not wait for them
        app->scenes().loadList();
        app->scenes().switchTo(1);
        carrot::Object* runner = world().find("Bunny");
        ASSERT_NE(runner, nullptr);
        for (auto* f : runner->getComponentsInChildren<carrot::MeshFilter>()) f->color = glm::vec4(1, 0, 1, 1);
        frameOnly();
        app.seconds(0.5f);
    }
    Seen look(const std::string& name) {
        Picture p = shots.shot(world(), app.dir.path, name, 270, 480);
        Seen s{0, p.width, -1};
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                glm::vec3 c = p.at(x, y);
                if (c.r > 0.4f && c.b > 0.4f && c.g < 0.2f) {
                    ++s.pixels;
                    s.left = std::min(s.left, x);
                    s.right = std::max(s.right, x);
                }
            }
        return s;
    }
    void swipe(carrot::SwipeKey k) {
        carrot::Input::injectSwipe(k);
        frames(1);
    }
    // Frames of the run with the shield kept up, so hurdles and cars break instead of ending it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            game::PowerUpsTrigger::shield = true;
            app.frames(1);
        }
    }

    testing_support::OffscreenShots shots;
};

// From the moment the start panel has gone until well after the follow camera has taken over, every
// frame of the intro shows the runner: the camera swings round it in one move instead of looking at a
// house, and the start banner never comes between the camera and the runner (in the chase nothing takes
// half the runner's picture away).
TEST_F(RunnerInView, ThroughTheWholeIntro) {
    ASSERT_TRUE(carrot::Button::pressByOperation(world(), "GameStartBtn"));
    app.seconds(0.5f);  // the start panel's own hiding
    int chaseLeast = 1 << 30, chaseMost = 0;
    for (int frame = 30; frame <= 420; frame += 3) {
        const Seen s = look("intro-" + std::to_string(frame));
        EXPECT_GT(s.pixels, 150) << "the runner is out of view or covered " << frame / 60.0 << " s after PLAY";
        if (frame >= 270) {  // the follow camera has it
            chaseLeast = std::min(chaseLeast, s.pixels);
            chaseMost = std::max(chaseMost, s.pixels);
        }
        frames(3);  // a row the road brings may not end the run: what is judged is the camera
    }
    EXPECT_GT(chaseLeast, chaseMost / 2) << "something passed in front of the runner";
}

// Two quick lane changes take the runner across the road faster than the follow camera eases after it;
// it stays well inside the picture, its farthest column within the middle four fifths.
TEST_F(RunnerInView, ThroughAQuickDoubleLaneChange) {
    ASSERT_TRUE(carrot::Button::pressByOperation(world(), "GameStartBtn"));
    frames(300);  // the intro has handed over
    swipe(carrot::SwipeKey::Left);
    frames(90);  // settled in the left lane, the camera too
    swipe(carrot::SwipeKey::Right);
    frames(6);
    swipe(carrot::SwipeKey::Right);
    int mostRight = 0;
    for (int frame = 0; frame < 60; frame += 3) {
        const Seen s = look("double-" + std::to_string(frame));
        ASSERT_GT(s.pixels, 150) << "frame " << frame;
        mostRight = std::max(mostRight, s.right);
        frames(3);
    }
    EXPECT_GT(game::BunnyScript::posZ, 40.0f) << "still running";
    EXPECT_LT(mostRight, 270 * 85 / 100) << "the runner came near the picture's edge";
}

}  // namespace
