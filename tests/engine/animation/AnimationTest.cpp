/*
 * Checks how an Animation component plays clips on an object and its children, by stepping a test
 * app frame by frame and reading transforms and playback state. Most tests share a fixture with
 * one object and two clips on the same property, a one-time slide along x and a looping run along
 * y, so the pose tells which clip is in control. The frame after play shows the clip at time 0 and
 * later frames advance it, so n frames of 0.25 s put a clip at speed 1 at (n - 1) × 0.25 s. Tests
 * of bad names compare the number of log lines before and after.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// Frame steps that add up exactly, so frame counts are exact.
constexpr float kDt = 0.25f;

// Builds a clip with one track of two keys. It leaves the clip's own length unset, so the duration
// comes from the last key, and an empty path aims the track at the object that holds the player.
AnimationClip clip(const std::string& name, WrapMode wrap, AnimatedProperty property, glm::vec3 from, glm::vec3 to,
                   float length = 1.0f, const std::string& path = "") {
    AnimationClip c;
    c.name = name;
    c.wrap = wrap;
    AnimationTrack t;
    t.path = path;
    t.property = property;
    t.keys = {{0.0f, from}, {length, to}};
    c.tracks.push_back(t);
    return c;
}

// A runner-like object: clip "Slide" moves x 0 -> 10 once over 1 s, "Run" moves y 0 -> 4 looping over 1 s.
struct PlayerFixture : testing::Test {
    // The app owns the world, so the two pointers below are valid only as long as this member. The
    // test framework makes a new fixture for each test, so no pose or clip carries over.
    testing_support::TestApp app;
    Object* obj = nullptr;
    Animation* anim = nullptr;

    void SetUp() override {
        obj = &app.world().createObject("Runner");
        anim = &obj->addComponent<Animation>();
        // Set before the first frame runs, so nothing plays until a test asks for it.
        anim->playAutomatically = false;
        anim->clips.push_back(clip("Slide", WrapMode::Once, AnimatedProperty::LocalPosition, {0, 0, 0}, {10, 0, 0}));
        anim->clips.push_back(clip("Run", WrapMode::Loop, AnimatedProperty::LocalPosition, {0, 0, 0}, {0, 4, 0}));
    }
    glm::vec3 pos() const { return obj->transform().localPosition(); }
    void frames(int n) { app.frames(n, kDt); }
};

TEST_F(PlayerFixture, FirstPoseShowsInTheFrameOfPlayThenTimeAdvances) {
    // A position away from both keys proves that the first frame writes the clip's start pose.
    obj->transform().setLocalPosition({5, 5, 5});
    anim->play("Slide");
    frames(1);
    EXPECT_EQ(pos(), glm::vec3(0, 0, 0));
    frames(1);
    EXPECT_NEAR(pos().x, 2.5f, 1e-5f);
}

// The switch takes effect inside play, before a frame runs, and the new clip does not inherit the
// old one's time of 0.5.
TEST_F(PlayerFixture, PlayStopsTheCurrentClipAndStartsTheOtherFromItsStart) {
    anim->play("Slide");
    frames(3);  // x at 5
    ASSERT_NEAR(pos().x, 5.0f, 1e-5f);
    anim->play("Run");
    EXPECT_FALSE(anim->isPlaying("Slide"));
    EXPECT_TRUE(anim->isPlaying("Run"));
    frames(1);
    EXPECT_FLOAT_EQ(anim->time(), 0.0f);
    frames(2);
    // The slide no longer moves x; the run moves y.
    EXPECT_NEAR(pos().x, 0.0f, 1e-5f);  // the run's own track sets x = 0
    EXPECT_NEAR(pos().y, 2.0f, 1e-5f);
    ASSERT_NE(anim->currentClip(), nullptr);
    EXPECT_EQ(anim->currentClip()->name, "Run");
}

// Three frames reach 0.5 s and the fourth 0.75 s. Had the second play restarted the clip, the time
// would be 0 here.
TEST_F(PlayerFixture, PlayingTheClipAlreadyPlayingLetsItRunOn) {
    anim->play("Run");
    frames(3);
    anim->play("Run");
    frames(1);
    EXPECT_NEAR(anim->time(), 0.75f, 1e-5f);
    EXPECT_NEAR(pos().y, 3.0f, 1e-5f);
}

TEST_F(PlayerFixture, UnknownClipIsOneLogLineAndChangesNothing) {
    anim->play("Run");
    frames(2);
    // The log is shared and may already hold lines, so the test counts from its present size.
    size_t before = Log::lines().size();
    anim->play("Jump_9");
    ASSERT_EQ(Log::lines().size(), before + 1);
    EXPECT_NE(Log::lines().back().find("\"Jump_9\""), std::string::npos);
    EXPECT_TRUE(anim->isPlaying("Run"));
    // The failed call must not cost the running clip any time: the third frame brings it to 0.5 as
    // usual.
    frames(1);
    EXPECT_NEAR(anim->time(), 0.5f, 1e-5f);
}

TEST_F(PlayerFixture, OnceClipStopsAtItsEndAndKeepsTheEndPose) {
    anim->play("Slide");
    frames(4);  // t = 0.75
    EXPECT_TRUE(anim->isPlaying());
    // The frame that reaches the end still writes the last key before playback counts as over, so
    // the pose is exactly 10 and not the 7.5 of the frame before.
    frames(1);  // t = 1: the end
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->isPlaying("Slide"));
    EXPECT_EQ(anim->currentClip(), nullptr);
    EXPECT_EQ(pos(), glm::vec3(10, 0, 0));
    frames(3);
    EXPECT_EQ(pos(), glm::vec3(10, 0, 0));
    anim->play("Slide");  // an ended clip starts again from its start
    frames(1);
    EXPECT_TRUE(anim->isPlaying("Slide"));
    EXPECT_EQ(pos(), glm::vec3(0, 0, 0));
}

TEST_F(PlayerFixture, LoopClipWrapsAndKeepsPlaying) {
    anim->play("Run");
    frames(4);  // t = 0.75
    EXPECT_NEAR(pos().y, 3.0f, 1e-5f);
    // Time 1 maps to 0 in a looping clip, so this frame shows the start value and not the last
    // key's 4.
    frames(1);  // t wraps to 0
    EXPECT_NEAR(pos().y, 0.0f, 1e-5f);
    frames(2);  // t = 0.5
    EXPECT_NEAR(pos().y, 2.0f, 1e-5f);
    EXPECT_TRUE(anim->isPlaying("Run"));
}

struct SpeedCase {
    float speed;
    int framesToEnd;  // the frame of the first pose, then 1 s of clip at speed × 0.25 s per frame
};

// Runs the shared fixture once for each speed. WithParamInterface adds the parameter to a fixture
// that already derives from testing::Test.
class PlayerSpeed : public PlayerFixture, public testing::WithParamInterface<SpeedCase> {};

TEST_P(PlayerSpeed, ScalesTheClipsDuration) {
    anim->setSpeed("Slide", GetParam().speed);
    anim->play("Slide");
    int n = 0;
    // The cap of 100 frames makes a clip that does not end fail the count below instead of hanging
    // the run.
    while (anim->isPlaying() && n < 100) {
        frames(1);
        ++n;
    }
    // At speed 2 a frame covers 0.5 s of the clip: one frame for the first pose and two more to
    // reach 1 s, so 3. At speed 0.5 it takes 1 + 8 = 9.
    EXPECT_EQ(n, GetParam().framesToEnd);
    EXPECT_EQ(pos(), glm::vec3(10, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerSpeed,
                         testing::Values(SpeedCase{1.0f, 5}, SpeedCase{2.0f, 3}, SpeedCase{0.5f, 9}),
                         [](const auto& i) { return testing_support::caseName("speed", i.param.speed); });

TEST_F(PlayerFixture, SpeedIsPerClip) {
    anim->setSpeed("Run", 2.0f);
    EXPECT_FLOAT_EQ(anim->clip("Run")->speed, 2.0f);
    EXPECT_FLOAT_EQ(anim->clip("Slide")->speed, 1.0f);
    anim->play("Slide");
    frames(2);
    // The second frame adds a plain 0.25 s; with the other clip's speed it would be 0.5.
    EXPECT_NEAR(anim->time(), 0.25f, 1e-5f);
}

TEST_F(PlayerFixture, DisabledPlayerFreezesWhereItIs) {
    anim->play("Run");
    frames(3);  // y = 2
    anim->setEnabled(false);
    obj->transform().setLocalPosition({7.0f, obj->transform().localPosition().y, obj->transform().localPosition().z});  // whatever else moves the object is left alone
    frames(4);
    EXPECT_EQ(pos(), glm::vec3(7, 2, 0));
    EXPECT_NEAR(anim->time(), 0.5f, 1e-5f);
    EXPECT_TRUE(anim->isPlaying("Run"));  // paused, not stopped
    // Enabling goes on from 0.5 s without catching up on the four frames missed, so one frame
    // leads to 0.75.
    anim->setEnabled(true);
    frames(1);
    EXPECT_NEAR(anim->time(), 0.75f, 1e-5f);
    EXPECT_NEAR(pos().y, 3.0f, 1e-5f);
}

TEST_F(PlayerFixture, StopKeepsThePose) {
    anim->play("Run");
    frames(2);
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    frames(3);
    EXPECT_NEAR(pos().y, 1.0f, 1e-5f);
}

// Two components with equal clips and default clip differ only in playAutomatically, so the flag
// alone explains which one has started after a frame.
TEST_F(PlayerFixture, DefaultClipPlaysAtStartWhenAsked) {
    Object& other = app.world().createObject("Truck");
    auto& a = other.addComponent<Animation>();
    a.clips.push_back(clip("Take 001", WrapMode::Once, AnimatedProperty::LocalPosition, {0, 0, 0}, {0, 0, 8}));
    a.defaultClip = "Take 001";
    Object& idle = app.world().createObject("Idle");
    auto& b = idle.addComponent<Animation>();
    b.clips = a.clips;
    b.defaultClip = "Take 001";
    b.playAutomatically = false;
    frames(1);
    EXPECT_TRUE(a.isPlaying("Take 001"));
    EXPECT_FALSE(b.isPlaying());
    // Without a name, play takes the default clip, and isPlaying is true at once, with no frame in
    // between.
    b.play();
    EXPECT_TRUE(b.isPlaying("Take 001"));
    EXPECT_TRUE(b.has("Take 001"));
    EXPECT_FALSE(b.has("Take 002"));
}

// One clip drives two parts through separate tracks at the same time, 0.5: the ear is halfway to
// 90 degrees and the body's y scale halfway from 1 to 0.5.
TEST_F(PlayerFixture, TracksReachPartsByChildPath) {
    Object& body = app.world().createObject("Body", obj);
    Object& ear = app.world().createObject("EarL", &body);
    AnimationClip c = clip("Wiggle", WrapMode::Once, AnimatedProperty::LocalRotation, {0, 0, 0}, {0, 0, 90}, 1.0f,
                           "Body/EarL");
    AnimationTrack scale;
    scale.path = "Body";
    scale.property = AnimatedProperty::LocalScale;
    scale.keys = {{0.0f, {1, 1, 1}}, {1.0f, {1, 0.5f, 1}}};
    c.tracks.push_back(scale);
    anim->clips.push_back(c);
    anim->play("Wiggle");
    frames(3);  // t = 0.5
    EXPECT_NEAR(ear.transform().localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(body.transform().localScale().y, 0.75f, 1e-5f);
    EXPECT_EQ(pos(), glm::vec3(0, 0, 0));  // the root itself is not touched by these tracks
}

// The track with the bad path comes first, so the scale track behind it shows that the rest of the
// clip is still applied.
TEST_F(PlayerFixture, MissingPartIsNamedOnceAndTheOtherTracksStillPlay) {
    AnimationClip c = clip("Wave", WrapMode::Loop, AnimatedProperty::LocalPosition, {0, 0, 0}, {1, 0, 0}, 1.0f, "Paw");
    AnimationTrack own;
    own.property = AnimatedProperty::LocalScale;
    own.keys = {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}};
    c.tracks.push_back(own);
    anim->clips.push_back(c);
    size_t before = Log::lines().size();
    anim->play("Wave");
    frames(3);  // t = 0.5
    EXPECT_NEAR(obj->transform().localScale().x, 2.0f, 1e-5f);
    // Nine frames in all bring the play time to 2 s, so the clip has wrapped twice and the missing
    // part still gives a single log line.
    frames(6);
    ASSERT_EQ(Log::lines().size(), before + 1);
    EXPECT_NE(Log::lines().back().find("\"Paw\""), std::string::npos);
}

}  // namespace
