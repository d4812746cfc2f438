// The runner as the game scene draws it in a run: its blob shadow lies under its feet, and the shield is a
// bubble the runner is seen through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Button.h"
#include "game/RunFixture.h"
#include "support/OffscreenShots.h"

namespace {

using testing_support::Picture;

class RunnerLook : public gametest::RunFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots.ok()) << shots.error();
        carrot::Display::setSize(540, 960);
        app->prefs().setInt("HintsShown", 1);
        app->scenes().loadList();
        app->scenes().switchTo(1);
        runner = world().find("Bunny");
        ASSERT_NE(runner, nullptr);
        frameOnly();
        app.seconds(0.5f);
        ASSERT_TRUE(carrot::Button::pressByOperation(world(), "GameStartBtn"));
        frames(300);  // the intro has handed over: the follow camera looks on from behind
    }
    // Frames of the run with the shield kept up, so that nothing on the road ends it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            game::PowerUpsTrigger::shield = true;
            app.frames(1);
        }
    }
    glm::vec3 worldOf(const char* path, glm::vec3 local = glm::vec3(0.0f)) {
        carrot::Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? glm::vec3(o->transform().localToWorld() * glm::vec4(local, 1.0f)) : glm::vec3(0.0f);
    }
    // Pixels of the runner's own colour (painted so), plain or seen through something blue.
    static int runnerPixels(const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                glm::vec3 c = p.at(x, y);
                n += c.r > 0.4f && c.b > 0.4f && c.g < 0.35f;
            }
        return n;
    }

    carrot::Object* runner = nullptr;
    testing_support::OffscreenShots shots;
};

// The shadow object is placed where the runner stood before its last step; its blob is drawn that step
// ahead, between the feet, and about as wide as the runner.
TEST_F(RunnerLook, TheBlobShadowLiesUnderTheFeet) {
    for (int lap = 0; lap < 3; ++lap) {
        frames(17);
        SCOPED_TRACE("at z " + std::to_string(game::BunnyScript::posZ));
        carrot::Object* shadow = world().find("Shadow");
        ASSERT_NE(shadow, nullptr);
        const auto* filter = shadow->getComponent<carrot::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        const glm::vec3 blob = worldOf("Shadow", filter->center);
        const glm::vec3 feet =
            (worldOf("Bunny/BunnyModel/Body/LegL") + worldOf("Bunny/BunnyModel/Body/LegR")) * 0.5f;
        EXPECT_NEAR(blob.z, feet.z, 0.06f) << "the blob trails or leads the feet";
        EXPECT_NEAR(blob.x, feet.x, 0.05f);
        const float wide = filter->size.x * shadow->transform().lossyScale().x;
        EXPECT_GT(wide, 0.25f);
        EXPECT_LT(wide, 0.45f) << "a blob much wider than the runner";
    }
}

// Painted a colour nothing else has, the runner shows through the raised shield, tinted by it: the bubble
// hides next to nothing of it and is itself seen round it.
TEST_F(RunnerLook, TheShieldIsABubbleTheRunnerShowsThrough) {
    for (auto* f : runner->getComponentsInChildren<carrot::MeshFilter>())
        if (f->object().name != "Bubble") f->color = glm::vec4(1, 0, 1, 1);
    app.frames(1);
    const Picture bare = shots.shot(world(), app.dir.path, "bare", 270, 480);
    carrot::Object& pickup = world().createObject("Shield");
    auto& c = pickup.addComponent<carrot::BoxCollider>();
    c.isTrigger = true;
    runner->getComponent<game::PowerUpsTrigger>()->onTriggerEnter(c);
    app.frames(1);
    ASSERT_TRUE(world().find("Bunny/ShieldFX")->activeInHierarchy()) << "the shield is up";
    const Picture shielded = shots.shot(world(), app.dir.path, "shielded", 270, 480);
    const int seen = runnerPixels(bare), through = runnerPixels(shielded);
    ASSERT_GT(seen, 150) << "the runner is in the picture";
    EXPECT_GT(through, seen * 7 / 10) << "the bubble hides the runner";
    int changed = 0;
    for (int y = 0; y < bare.height; ++y)
        for (int x = 0; x < bare.width; ++x) changed += glm::length(bare.at(x, y) - shielded.at(x, y)) > 0.08f;
    EXPECT_GT(changed, seen / 2) << "no bubble to be seen";
}

}  // namespace

namespace {

// The game scene before a run, its runner painted a colour nothing else has and the interface hidden: what
// the menus stand over.
class MenuBackdrop : public gametest::RunFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(shots.ok()) << shots.error();
        app->prefs().setInt("HintsShown", 1);
        app->scenes().loadList();
        app->scenes().switchTo(1);
        carrot::Object* runner = world().find("Bunny");
        ASSERT_NE(runner, nullptr);
        for (auto* f : runner->getComponentsInChildren<carrot::MeshFilter>()) f->color = glm::vec4(1, 0, 1, 1);
        frameOnly();
        app.seconds(0.5f);
        world().find("Canvas")->setActive(false);
    }
    struct Seen {
        int pixels = 0;
        int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
        float brightness = 0.0f;  // the runner's pixels' mean red: its colour as lit
    };
    Seen look(const std::string& name, int w, int h) {
        const Picture p = shots.shot(world(), app.dir.path, name, w, h);
        Seen s;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const glm::vec3 c = p.at(x, y);
                if (c.r > 0.3f && c.b > 0.3f && c.g < 0.2f && std::abs(c.r - c.b) < 0.15f) {
                    ++s.pixels;
                    s.brightness += c.r;
                    s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
                    s.left = std::min(s.left, x), s.right = std::max(s.right, x);
                }
            }
        if (s.pixels > 0) s.brightness /= static_cast<float>(s.pixels);
        return s;
    }
    testing_support::OffscreenShots shots;
};

struct BackdropShape {
    const char* name;
    int width, height;  // a quarter of the screen's, as drawn for the test
};
const BackdropShape kBackdropShapes[] = {{"Phone540x960", 135, 240}, {"Tall1080x2400", 270, 600}, {"Landscape1280x720", 320, 180}};

class MenuBackdropShapes : public MenuBackdrop, public ::testing::WithParamInterface<BackdropShape> {};

// The menus stand over the worn runner on the road, whole, lit and the size of a figure in a picture (not
// a face filling it), at every shape; the revive offer's camera looks on at it from behind.
TEST_P(MenuBackdropShapes, TheMenusStandOverTheRunnerOnTheRoad) {
    const BackdropShape& s = GetParam();
    carrot::Display::setSize(s.width * 4, s.height * 4);
    const Seen menu = look("menu", s.width, s.height);
    ASSERT_GT(menu.pixels, s.width * s.height / 200) << "the runner is out of the menu's view";
    EXPECT_GT(menu.top, 0);
    EXPECT_LT(menu.bottom, s.height - 1) << "cut by the picture's edge";
    EXPECT_GT(menu.left, 0);
    EXPECT_LT(menu.right, s.width - 1);
    EXPECT_LT(menu.bottom - menu.top, s.height * 35 / 100) << "a giant runner";
    EXPECT_GT(menu.bottom - menu.top, s.height * 12 / 100) << "a speck";
    EXPECT_GT(menu.brightness, 0.7f) << "seen from its unlit side";
    // Standing, its blob lies under its feet too.
    const auto* blob = world().find("Shadow")->getComponent<carrot::MeshFilter>();
    const glm::vec3 under = glm::vec3(world().find("Shadow")->transform().localToWorld() * glm::vec4(blob->center, 1.0f));
    const glm::vec3 feet = glm::vec3(world().find("Bunny/BunnyModel/Body/LegL")->transform().localToWorld()[3] +
                                     world().find("Bunny/BunnyModel/Body/LegR")->transform().localToWorld()[3]) * 0.5f;
    EXPECT_NEAR(under.z, feet.z, 0.06f);
    EXPECT_NEAR(under.x, feet.x, 0.05f);

    world().find("Main Camera")->getComponent<carrot::Camera>()->setEnabled(false);
    world().find("Bunny/RetriveCamera")->getComponent<carrot::Camera>()->setEnabled(true);
    const Seen revive = look("revive", s.width, s.height);
    ASSERT_GT(revive.pixels, s.width * s.height / 400) << "the revive camera does not show the runner";
    EXPECT_GT(revive.top, 0);
    EXPECT_LT(revive.bottom, s.height - 1);
}

INSTANTIATE_TEST_SUITE_P(, MenuBackdropShapes, ::testing::ValuesIn(kBackdropShapes),
                         [](const ::testing::TestParamInfo<BackdropShape>& i) { return std::string(i.param.name); });

}  // namespace
