/*
 * Loads small scenes from inline JSON through TestApp and checks both the component data that
 * results and how it behaves once frames run. The first two tests follow a player and a state
 * machine from text to a moved transform, so they cover the loader and the runtime together. The
 * parameterized test covers the failing side: it puts one broken component into a fixed scene and
 * expects a ContentError that names the scene, the object path and the field. Frames come after
 * the data checks, since running them changes poses and states.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// Property names in the text are matched to enum values and track paths are relative to Bunny, so
// "Body/EarL" reaches a grandchild while a track without a path belongs to Bunny.
TEST(AnimationContent, LoadsAPlayerWithClipsOnItsParts) {
    testing_support::TestApp app;
    app.loadSceneJson(R"({ "objects": [ { "name": "Bunny", "components": [ { "type": "Animation",
      "defaultClip": "Take 001",
      "clips": [ { "name": "Take 001", "wrap": "loop", "length": 1, "speed": 1.5,
                   "tracks": [ { "path": "Body/EarL", "property": "localRotation", "keys": [[0, 0, 0, 0], [1, 0, 0, 40]] },
                               { "path": "Body", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 0.2, 0], [1, 0, 0, 0]] } ] },
                 { "name": "Death_1", "tracks": [ { "property": "localScale", "keys": [[0, 1, 1, 1]] } ] } ] } ],
      "children": [ { "name": "Body", "children": [ { "name": "EarL" } ] } ] } ] })");
    Object* bunny = app.world().find("Bunny");
    ASSERT_NE(bunny, nullptr);
    auto* anim = bunny->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->clips.size(), 2u);
    const AnimationClip* run = anim->clip("Take 001");
    // ASSERT ends the test here, because the lines below dereference the pointer.
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->wrap, WrapMode::Loop);
    EXPECT_FLOAT_EQ(run->speed, 1.5f);
    ASSERT_EQ(run->tracks.size(), 2u);
    EXPECT_EQ(run->tracks[0].path, "Body/EarL");
    EXPECT_EQ(run->tracks[0].property, AnimatedProperty::LocalRotation);
    // A key is its time followed by x, y and z, so [0.5, 0, 0.2, 0] gives the value (0, 0.2, 0) at
    // 0.5 s.
    EXPECT_EQ(run->tracks[1].keys[1].value, glm::vec3(0, 0.2f, 0));
    // "Death_1" gives no wrap and the component gives no playAutomatically, so these two checks
    // hold the loader's defaults.
    EXPECT_EQ(anim->clip("Death_1")->wrap, WrapMode::Once);
    EXPECT_TRUE(anim->playAutomatically);

    // The first frame shows the pose at time 0 and the second advances 0.125 s at speed 1.5, to
    // 0.1875. The ear turns 40 degrees over 1 s, so z is 7.5 degrees.
    app.frames(2, 0.125f);  // started by itself; clip time 0.125 × 1.5
    EXPECT_TRUE(anim->isPlaying("Take 001"));
    Object* ear = app.world().find("Bunny/Body/EarL");
    ASSERT_NE(ear, nullptr);
    EXPECT_NEAR(ear->transform().localEulerAngles().z, 40.0f * 0.1875f, 1e-3f);
}

// Both transitions hold once "anim" is 1 (1 equals 1, and 1 is greater than 0), yet they are taken
// in separate frames. This is why the states are checked after single frames.
TEST(AnimationContent, LoadsAnAnimatorThatRunsItsTransitions) {
    testing_support::TestApp app;
    app.loadSceneJson(R"({ "objects": [ { "name": "IntroCamera", "components": [ { "type": "Animator",
      "clips": [ { "name": "CameraMove", "tracks": [ { "property": "localPosition", "keys": [[0, 0, 5, -10], [2, 0, 2, -3]] } ] } ],
      "integers": [ { "name": "anim", "value": 0 } ],
      "states": [ { "name": "NewState" }, { "name": "CameraAnim" }, { "name": "CameraMoveAnim", "clip": "CameraMove", "speed": 2 } ],
      "transitions": [
        { "from": "NewState", "to": "CameraAnim", "conditions": [ { "parameter": "anim", "mode": "equals", "value": 1 } ] },
        { "from": "CameraAnim", "to": "CameraMoveAnim", "conditions": [ { "parameter": "anim", "mode": "greater", "value": 0 } ] } ] } ] } ] })");
    Object* cam = app.world().find("IntroCamera");
    ASSERT_NE(cam, nullptr);
    auto* a = cam->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->states.size(), 3u);
    EXPECT_EQ(a->transitions[1].conditions[0].mode, ConditionMode::Greater);
    // With "anim" at 0 neither condition is met, so frames alone must not leave the first state.
    app.frames(2, 0.125f);
    EXPECT_EQ(a->currentStateName(), "NewState");  // the first state is the default
    a->setInteger("anim", 1);
    app.frames(1, 0.125f);
    EXPECT_EQ(a->currentStateName(), "CameraAnim");
    app.frames(1, 0.125f);
    EXPECT_TRUE(a->isInState("CameraMoveAnim"));
    // The previous frame entered the state at time 0. This one reaches 0.25 s of a 2 s move from y
    // 5 to y 2, an eighth of the way, so y is 4.625.
    app.frames(1, 0.125f);  // 0.125 s at speed 2
    EXPECT_NEAR(cam->transform().localPosition().y, 5.0f - 3.0f * 0.125f, 1e-4f);
}

struct DataErrorCase {
    const char* what;
    const char* component;  // one component's JSON on the object "Runner/Body"
    const char* field;      // the field the error must name
};

// The suite needs no shared setup, so each case builds its own app inside the test body.
class AnimationDataError : public testing::TestWithParam<DataErrorCase> {};

TEST_P(AnimationDataError, NamesFileObjectAndField) {
    const DataErrorCase& c = GetParam();
    testing_support::TestApp app;
    // The component goes on a child object, so the error has to give the whole path and not just
    // the name "Body".
    std::string scene = std::string(R"({ "objects": [ { "name": "Runner", "children": [ { "name": "Body", "components": [ )") +
                        c.component + " ] } ] } ] }";
    try {
        app.loadSceneJson(scene);
        // Reached only if loading accepts the bad data. FAIL records the failure and returns from
        // the test.
        FAIL() << c.what << ": no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "test scene") << c.what;
        EXPECT_EQ(e.object, "Runner/Body") << c.what;
        EXPECT_EQ(e.field, c.field) << c.what;
    }
}

// The expected field is a path from the component type down to the offending item, with indices
// from zero. In the case of a short key, the first key is complete and [1, 2, 2] lacks a value, so
// keys[1] is named. For keys out of order it is the later one, 0.2 after 0.5. An empty list has no
// item to blame, so the path stops at keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationDataError,
    testing::Values(
        DataErrorCase{"unknown property",
                      R"({ "type": "Animation", "clips": [ { "name": "Roll_1", "tracks": [
                          { "property": "position", "keys": [[0, 0, 0, 0]] } ] } ] })",
                      "Animation.clips[0].tracks[0].property"},
        DataErrorCase{"unknown wrap mode", R"({ "type": "Animation", "clips": [ { "name": "A", "wrap": "pingpong" } ] })",
                      "Animation.clips[0].wrap"},
        DataErrorCase{"key of three numbers",
                      R"({ "type": "Animation", "clips": [ { "name": "A", "tracks": [
                          { "property": "localScale", "keys": [[0, 1, 1, 1], [1, 2, 2]] } ] } ] })",
                      "Animation.clips[0].tracks[0].keys[1]"},
        DataErrorCase{"keys out of time order",
                      R"({ "type": "Animation", "clips": [ { "name": "A", "tracks": [
                          { "property": "localScale", "keys": [[0.5, 1, 1, 1], [0.2, 2, 2, 2]] } ] } ] })",
                      "Animation.clips[0].tracks[0].keys[1]"},
        DataErrorCase{"track without keys",
                      R"({ "type": "Animation", "clips": [ { "name": "A", "tracks": [ { "property": "localScale", "keys": [] } ] } ] })",
                      "Animation.clips[0].tracks[0].keys"},
        DataErrorCase{"unknown field of a clip", R"({ "type": "Animation", "clips": [ { "name": "A", "loop": true } ] })",
                      "Animation.clips[0].loop"},
        DataErrorCase{"unknown condition mode",
                      R"({ "type": "Animator", "transitions": [ { "from": "any", "to": "A",
                          "conditions": [ { "parameter": "p", "mode": "atLeast" } ] } ] })",
                      "Animator.transitions[0].conditions[0].mode"}),
    [](const auto& i) { return testing_support::caseName(i.param.what); });

}  // namespace
