/*
 * Runs two follow cameras, the intro camera script and the bend lookup frame by frame and checks
 * positions, damping and hand-over times. The intro and SmoothFollow are linked by statics and
 * saved keys rather than by calls: the intro waits for gamemanager::startGame to drop, later sets
 * runBunny, and last writes StartGame as 1, the key SmoothFollow waits for before it moves. The
 * follow tests write the keys themselves, so each side is checked without the other.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldBendController.h"
#include "game/presentation/CameraStartAnim.h"
#include "game/presentation/CurvedController.h"
#include "game/presentation/SmoothFollow.h"
#include "game/presentation/SmoothFollowOrigna.h"
#include "game/run/gamemanager.h"
#include "support/TestApp.h"

namespace {

namespace Prefs = carrot::Prefs;
using game::gamemanager;

// The state of gamemanager is static, so it is reset on both sides of each test and nothing leaks
// into the next.
class Cameras : public ::testing::Test {
protected:
    Cameras() { gamemanager::resetStatics(); }
    ~Cameras() override { gamemanager::resetStatics(); }

    carrot::World& world() { return app.world(); }
    carrot::Object& target(glm::vec3 at) {
        carrot::Object& t = world().createObject("Runner");
        t.transform().setPosition(at);
        return t;
    }
    game::SmoothFollow& follow(carrot::Object& t, glm::vec3 cameraAt) {
        carrot::Object& cam = world().createObject("Camera");
        cam.transform().setPosition(cameraAt);
        auto& f = cam.addComponent<game::SmoothFollow>();
        f.target = t.ref();
        return f;
    }
    glm::vec3 at(const carrot::Component& c) { return c.transform().position(); }

    testing_support::TestApp app;
};

TEST_F(Cameras, TheFollowCameraWaitsForTheHandOverIncludingTheFrameThatReadsIt) {
    carrot::Object& t = target({2, 0, 50});
    game::SmoothFollow& f = follow(t, {0, 5, -10});
    Prefs::setInt("StartGame", 0);
    app.frames(5);
    EXPECT_EQ(at(f), glm::vec3(0, 5, -10));
    Prefs::setInt("StartGame", 1);
    app.frames(1);
    EXPECT_EQ(f.startGame, 1);
    EXPECT_EQ(at(f), glm::vec3(0, 5, -10)) << "the frame that reads the hand-over does not move";
    app.frames(1);
    // This is 5 % of the sideways gap of 2. Along the road there is no easing: z goes straight to
    // the target's 50 - 10.
    EXPECT_NEAR(at(f).x, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(at(f).z, 50.0f - 10.0f);
    app.frames(1);
    EXPECT_NEAR(at(f).x, 0.1f + 0.05f * 1.9f, 1e-5f) << "each frame closes 5 % of the gap left";
    // Latched: the key is not read again.
    Prefs::setInt("StartGame", 0);
    // The key is 0 again, yet the camera still follows, to 60 - 10 = 50.
    t.transform().setPosition({2, 0, 60});
    app.frames(1);
    EXPECT_FLOAT_EQ(at(f).z, 50.0f);
}

TEST_F(Cameras, TheFollowCameraEasesItsHeightByFrameTimeAndItsTiltByFrame) {
    carrot::Object& t = target({0, 1, 0});
    game::SmoothFollow& f = follow(t, {0, 0, -10});
    f.transform().setEulerAngles({0, 350, 0});
    Prefs::setInt("StartGame", 1);
    // This frame only reads the start key; the easing checked below begins with the next one,
    // whose length is 0.05 s.
    app.frames(1);
    app.frames(1, 0.05f);
    // Lerp(0, 1 + 5, 2 x 0.05)
    EXPECT_NEAR(at(f).y, 0.6f, 1e-4f);
    glm::vec3 e = f.transform().eulerAngles();
    // One step closes 5 % of a gap of 17.5. The yaw is eased likewise, 350 x 0.95 = 332.5, where
    // the shorter turn would have gone up to 360.
    EXPECT_NEAR(e.x, 0.875f, 1e-3f);
    EXPECT_NEAR(e.y, 332.5f, 1e-3f) << "the yaw is eased as a plain number, down toward 0";
    f.heightDamping = 10.0f;
    app.frames(1, 0.1f);
    EXPECT_NEAR(at(f).y, 6.0f, 1e-4f) << "t clamps to 1: the wanted height in one frame";
}

TEST_F(Cameras, TheGliderStiffensTheHeightEasingAndTwoSecondsAfterItTheDampingDropsToOne) {
    carrot::Object& t = target({0, 0, 0});
    game::SmoothFollow& f = follow(t, {0, 5, -10});
    Prefs::setInt("StartGame", 1);
    Prefs::setInt("glider", 1);
    app.frames(2);
    EXPECT_FLOAT_EQ(f.heightDamping, 10.0f);
    app.seconds(3.0f);
    EXPECT_FLOAT_EQ(f.heightDamping, 10.0f) << "held while the glider is on";
    Prefs::setInt("glider", 0);
    // 1.9 s and then 0.2 s more put the checks on either side of the two-second delay, which
    // counts from the glider's end.
    app.seconds(1.9f);
    EXPECT_FLOAT_EQ(f.heightDamping, 10.0f);
    app.seconds(0.2f);
    EXPECT_FLOAT_EQ(f.heightDamping, 1.0f);
    app.seconds(3.0f);
    EXPECT_FLOAT_EQ(f.heightDamping, 1.0f);
    EXPECT_FALSE(f.isInvoking("ResetValue")) << "nothing left waiting once it is 1";
}

TEST_F(Cameras, WithoutATargetTheFollowCamerasStayPut) {
    carrot::Object& cam = world().createObject("Camera");
    cam.transform().setPosition({1, 2, 3});
    // Neither camera gets a target. The start key is set below, so only the missing target can
    // hold SmoothFollow back.
    cam.addComponent<game::SmoothFollow>();
    cam.addComponent<game::SmoothFollowOrigna>();
    Prefs::setInt("StartGame", 1);
    app.frames(3);
    EXPECT_EQ(cam.transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(Cameras, ThePlainFollowCameraKeepsToTheCentreLine) {
    carrot::Object& t = target({0.75f, 0, 20});
    carrot::Object& cam = world().createObject("Camera");
    cam.transform().setPosition({3, 5, 0});
    cam.transform().setEulerAngles({30, 10, 0});
    auto& f = cam.addComponent<game::SmoothFollowOrigna>();
    f.target = t.ref();
    // No start key is written in this test, and this camera moves on its first frame. Its x goes
    // from 3 straight to 0, not to the target's 0.75.
    app.frames(1, 0.1f);
    EXPECT_EQ(cam.transform().position().x, 0.0f);
    EXPECT_NEAR(cam.transform().position().y, 5.0f, 1e-5f) << "already at the target's height + 5";
    EXPECT_FLOAT_EQ(cam.transform().position().z, 10.0f);
    glm::vec3 e = cam.transform().eulerAngles();
    EXPECT_NEAR(e.x, 30.0f, 1e-3f) << "its rotation is left alone";
    EXPECT_NEAR(e.y, 10.0f, 1e-3f);
    t.transform().setPosition({-0.75f, 2, 30});
    app.frames(1, 0.1f);
    EXPECT_EQ(cam.transform().position().x, 0.0f);
    // The wanted height is 2 + 5 = 7; a damping of 2 over 0.1 s closes a fifth of the gap of 2,
    // giving 5.4.
    EXPECT_NEAR(cam.transform().position().y, 5.0f + 0.2f * 2.0f, 1e-4f);
}

// The intro camera's states as content data gives them: a start request leaves "NewState", the move state
// follows the first by exit time.
class Intro : public Cameras {
protected:
    void SetUp() override {
        carrot::Object& o = world().createObject("Intro");
        world().beginBuild();
        camera = &o.addComponent<carrot::Camera>();
        animator = &o.addComponent<carrot::Animator>();
        animator->integers = {{"anim", 0}};
        carrot::AnimationClip c;
        c.name = "Swing";
        c.length = 0.5f;
        animator->clips = {c};
        animator->states = {{"NewState", "", 1.0f, true}, {"CameraAnim", "Swing", 1.0f, false}, {"CameraMoveAnim", "", 1.0f, false}};
        // Both transitions need anim to be 1, but only the second waits for exit time, so the
        // half-second Swing plays out before the move state.
        carrot::AnimatorTransition start{"NewState", "CameraAnim", {{"anim", carrot::ConditionMode::Equals, 1}}, false, 1.0f};
        carrot::AnimatorTransition move{"CameraAnim", "CameraMoveAnim", {{"anim", carrot::ConditionMode::Equals, 1}}, true, 1.0f};
        animator->transitions = {start, move};
        intro = &o.addComponent<game::CameraStartAnim>();
        world().endBuild();
        // Must be true before the first frame: a false value is what the intro takes as the start
        // request.
        gamemanager::startGame = true;
        app.frames(1);
    }
    carrot::Camera* camera = nullptr;
    carrot::Animator* animator = nullptr;
    game::CameraStartAnim* intro = nullptr;
};

TEST_F(Intro, WaitsForTheStartRequest) {
    EXPECT_FLOAT_EQ(camera->fieldOfView, 25.0f);
    animator->setInteger("anim", 0);
    app.seconds(2.0f);
    EXPECT_EQ(animator->getInteger("anim"), 0) << "never set while the start screen waits";
    EXPECT_TRUE(animator->isInState("NewState"));
    EXPECT_FALSE(intro->oneTime);
}

TEST_F(Intro, ReleasesTheRunnerAndHandsOverFromTheMoveState) {
    gamemanager::startGame = false;
    app.frames(1);
    EXPECT_TRUE(intro->oneTime);
    EXPECT_EQ(animator->getInteger("anim"), 1);
    ASSERT_TRUE(animator->isInState("CameraAnim"));
    while (!animator->isInState("CameraMoveAnim")) app.frames(1);
    // Both delays below count from reaching the move state, not from the start request.
    const double reached = app.world().clock().time;
    while (!gamemanager::runBunny) app.frames(1);
    // In frames of 1/60 s, 2.05 s is 123 frames, and the tolerance admits a release one or two
    // frames after that.
    EXPECT_NEAR(app.world().clock().time - reached, 2.05 + 1.5 / 60.0, 0.51 / 60.0);
    EXPECT_EQ(Prefs::getInt("StartGame"), 0) << "the hand-over comes later";
    EXPECT_TRUE(animator->enabled());
    while (Prefs::getInt("StartGame") != 1) app.frames(1);
    EXPECT_NEAR(app.world().clock().time - reached, 3.2 + 1.5 / 60.0, 0.51 / 60.0);
    EXPECT_FALSE(animator->enabled()) << "the intro animator is done";
    // Runs well past both delays, to show that the animator stays in its state and the key is not
    // taken back.
    app.seconds(4.0f);
    EXPECT_TRUE(animator->isInState("CameraMoveAnim"));
    EXPECT_EQ(Prefs::getInt("StartGame"), 1);
}

TEST_F(Cameras, TheCurvedControllerOnlyFindsTheBendSettings) {
    carrot::Object& o = world().createObject("Curved");
    world().beginBuild();
    auto& bend = o.addComponent<carrot::WorldBendController>();
    bend.curvature = {0.001f, -0.002f};
    bend.bendStartDistance = 12.0f;
    auto& c = o.addComponent<game::CurvedController>();
    world().endBuild();
    // The controller keeps a reference to the bend component and must leave its values as set.
    app.frames(2);
    EXPECT_EQ(c.bend.get(), &bend);
    EXPECT_EQ(bend.curvature, glm::vec2(0.001f, -0.002f));
    EXPECT_EQ(bend.bendStartDistance, 12.0f);
}

}  // namespace
