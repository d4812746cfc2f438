/*
 * Drives Animator state machines frame by frame and checks which state they are in, what pose the
 * state's clip writes and what is logged for bad names. Parameters are set between frames and have
 * no effect until the animator runs; it then takes at most one transition, and a newly entered
 * state shows its clip at time 0 in that same frame. The panel tests load one machine from JSON,
 * while the later tests fill the component's lists in code before the first frame. An exit time is
 * judged by the clip time reached in the frame before, so a state shows its last pose for one
 * frame before it leaves.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/CaseName.h"
#include "support/TestApp.h"

using namespace carrot;

namespace {

// A power of two, so frame times add up without rounding and the exact comparisons below hold. The
// 0.5 s "hide" clip needs four such steps after its first pose.
constexpr float kDt = 0.125f;

// A panel-like machine: "Shown" idles; "Anim" = 0 plays "Hide" (x 0 -> 8 over 0.5 s, once), which ends in
// "Hidden"; "Anim" = 1 shows again. The boolean "alarm" reaches "Alarm" from any state.
const char* kPanel = R"({ "objects": [ { "name": "Panel", "components": [ { "type": "Animator",
  "clips": [ { "name": "hide", "tracks": [ { "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 8, 0, 0]] } ] },
             { "name": "blink", "wrap": "loop", "tracks": [ { "property": "localScale", "keys": [[0, 1, 1, 1], [1, 2, 2, 2]] } ] } ],
  "integers": [ { "name": "Anim", "value": 1 } ],
  "booleans": [ { "name": "alarm" } ],
  "states": [ { "name": "Shown" }, { "name": "Hide", "clip": "hide" }, { "name": "Hidden" },
              { "name": "Alarm", "clip": "blink", "loop": true } ],
  "defaultState": "Shown",
  "transitions": [
    { "from": "Shown", "to": "Hide", "conditions": [ { "parameter": "Anim", "mode": "equals", "value": 0 } ] },
    { "from": "Hide", "to": "Hidden", "hasExitTime": true },
    { "from": "Hidden", "to": "Shown", "conditions": [ { "parameter": "Anim", "mode": "equals", "value": 1 } ] },
    { "from": "any", "to": "Alarm", "conditions": [ { "parameter": "alarm", "mode": "isTrue" } ] },
    { "from": "Alarm", "to": "Shown", "conditions": [ { "parameter": "alarm", "mode": "isFalse" } ] } ] } ] } ] })";

// Loads the panel scene anew for each test. The two pointers belong to the app's world and stay
// null if loading does not produce them, in which case the ASSERT lines end the test.
struct PanelFixture : testing::Test {
    testing_support::TestApp app;
    Object* panel = nullptr;
    Animator* anim = nullptr;
    void SetUp() override {
        app.loadSceneJson(kPanel);
        panel = app.world().find("Panel");
        ASSERT_NE(panel, nullptr);
        anim = panel->getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
    }
    void frames(int n) { app.frames(n, kDt); }
    float x() const { return panel->transform().localPosition().x; }
};

// The state and parameter values can be read before a frame has run. "alarm" has no value in the
// data and reads as false, and "Anim" starts at 1, so no transition out of "Shown" holds.
TEST_F(PanelFixture, StartsInTheDefaultStateWithTheDataValues) {
    EXPECT_EQ(anim->currentStateName(), "Shown");
    EXPECT_EQ(anim->getInteger("Anim"), 1);
    EXPECT_FALSE(anim->getBool("alarm"));
    frames(3);
    EXPECT_TRUE(anim->isInState("Shown"));
}

TEST_F(PanelFixture, IntegerConditionChangesStateInThatFramesLateUpdate) {
    frames(1);
    anim->setInteger("Anim", 0);
    EXPECT_EQ(anim->currentStateName(), "Shown");  // nothing happens before the animator runs
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Hide");
    EXPECT_FLOAT_EQ(x(), 0.0f);  // the new state's first pose
    frames(1);
    // One step is a quarter of the 0.5 s clip, so x is 8 × 0.25 = 2.
    EXPECT_FLOAT_EQ(x(), 2.0f);
}

// "Hide" to "Hidden" has no condition, only an exit time, so the clip's end alone decides. The
// entry frame shows x 0, four more reach 8, and the one after them changes the state.
TEST_F(PanelFixture, ExitTimeLeavesTheStateTheFrameAfterItsClipsLastPose) {
    anim->setInteger("Anim", 0);
    frames(1);  // Hide entered, t = 0
    ASSERT_TRUE(anim->isInState("Hide"));
    frames(4);  // t = 0.5: the last pose
    EXPECT_TRUE(anim->isInState("Hide"));
    EXPECT_FLOAT_EQ(x(), 8.0f);
    frames(1);
    EXPECT_TRUE(anim->isInState("Hidden"));
    EXPECT_FLOAT_EQ(x(), 8.0f);  // a state without a clip poses nothing
    // "Anim" is still 0, so the panel stays hidden until it is set to 1.
    frames(5);
    EXPECT_TRUE(anim->isInState("Hidden"));
    anim->setInteger("Anim", 1);
    frames(1);
    EXPECT_TRUE(anim->isInState("Shown"));
}

// The transition from "any" still holds while the machine is in "Alarm". If it were taken again,
// the clip would go back to time 0 in each frame and stay at its first pose.
TEST_F(PanelFixture, AnyStateTransitionLeavesEveryStateButDoesNotReenterItsTarget) {
    anim->setInteger("Anim", 0);
    frames(2);
    ASSERT_TRUE(anim->isInState("Hide"));
    anim->setBool("alarm", true);
    frames(1);
    EXPECT_TRUE(anim->isInState("Alarm"));
    frames(4);  // the looping clip runs on instead of restarting every frame
    EXPECT_TRUE(anim->isInState("Alarm"));
    // The entry frame is time 0 and four more make 0.5 s of a 1 s clip, so the scale is halfway
    // from 1 to 2.
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(panel->transform().localScale().x, 1.5f, 1e-5f);
    anim->setBool("alarm", false);
    frames(1);
    // "Anim" is still 0, so "Shown" would lead on to "Hide" in the next frame. The check must come
    // after exactly one.
    EXPECT_TRUE(anim->isInState("Shown"));
}

TEST_F(PanelFixture, DisabledAnimatorKeepsStateAndPose) {
    anim->setInteger("Anim", 0);
    frames(3);  // Hide at t = 0.25, x = 4
    anim->setEnabled(false);
    // Ten frames would be far past the clip's end, so an unchanged x of 4 shows that neither time
    // nor transitions moved on.
    frames(10);
    EXPECT_TRUE(anim->isInState("Hide"));
    EXPECT_FLOAT_EQ(x(), 4.0f);
    anim->setBool("alarm", true);  // parameters can still be set
    frames(2);
    EXPECT_TRUE(anim->isInState("Hide"));
    anim->setEnabled(true);
    // The value set while disabled was kept, so the first enabled frame acts on it.
    frames(1);
    EXPECT_TRUE(anim->isInState("Alarm"));
}

// Two writes and one read of the same unknown name give one log line between them, and the writes
// create no parameter: the read still returns 0.
TEST_F(PanelFixture, UnknownParameterIsNamedOnceAndReadsAsZero) {
    size_t before = Log::lines().size();
    anim->setInteger("anim", 1);  // names are case-sensitive
    anim->setInteger("anim", 2);
    EXPECT_EQ(anim->getInteger("anim"), 0);
    ASSERT_EQ(Log::lines().size(), before + 1);
    EXPECT_NE(Log::lines().back().find("\"anim\""), std::string::npos);
    // The name exists, but only among the integers. The call counts as another unknown name with
    // its own log line and leaves the integer at 1.
    anim->setBool("Anim", true);  // an integer is not a boolean
    EXPECT_EQ(Log::lines().size(), before + 2);
    EXPECT_EQ(anim->getInteger("Anim"), 1);
}

// One machine A -> B with a single condition on "p" (integer) or "b" (boolean).
struct ConditionCase {
    ConditionMode mode;
    // Compared with the integer value as "value mode threshold", so Greater with threshold 2 needs
    // a value of 3 or more. The two boolean modes do not use it.
    int threshold;
    int intValue;
    bool boolValue;
    // Whether the machine should be in "B" after one frame.
    bool taken;
};

// Each case builds its own world and machine, so there is no shared setup here.
class AnimatorCondition_ : public testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorCondition_, DecidesTheTransition) {
    const ConditionCase& c = GetParam();
    testing_support::TestApp app;
    Object& o = app.world().createObject("Car");
    auto& a = o.addComponent<Animator>();
    a.integers = {{"p", 0}};
    a.booleans = {{"b", false}};
    // The fields are name, clip, speed and loop. States without a clip are enough, as only the
    // condition matters here.
    a.states = {{"A", "", 1.0f, false}, {"B", "", 1.0f, false}};
    // The boolean modes look at "b" and the others at "p", so the parameter's type fits the mode.
    // The last two fields turn the exit time off and leave its value unused.
    a.transitions = {{"A", "B", {{c.mode == ConditionMode::IsTrue || c.mode == ConditionMode::IsFalse ? "b" : "p",
                                  c.mode, c.threshold}},
                      false, 1.0f}};
    // Both parameters are set in each case, before the first frame, so the condition sees the
    // case's values and not the starting ones.
    a.setInteger("p", c.intValue);
    a.setBool("b", c.boolValue);
    app.frames(1, kDt);
    EXPECT_EQ(a.currentStateName(), c.taken ? "B" : "A");
}

std::string conditionCaseName(const testing::TestParamInfo<ConditionCase>& i) {
    const ConditionCase& c = i.param;
    // Indexed by the enum's numeric value, so the order must follow ConditionMode's declaration,
    // and a new mode needs an entry or the index runs past the end.
    const char* modes[] = {"equals", "notEquals", "greater", "less", "isTrue", "isFalse"};
    // Boolean cases are told apart by their value and integer cases by threshold and value.
    // Parameterized test names must be unique within the suite.
    std::string value = c.mode == ConditionMode::IsTrue || c.mode == ConditionMode::IsFalse
                            ? std::string(c.boolValue ? "true" : "false")
                            : std::to_string(c.threshold) + " value " + std::to_string(c.intValue);
    return testing_support::caseName(modes[static_cast<int>(c.mode)], value, c.taken ? "taken" : "not taken");
}

// Each mode has one case that is taken and one that is not. Greater and Less use equal numbers for
// the refusal, which pins them as strict comparisons.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorCondition_,
    testing::Values(ConditionCase{ConditionMode::Equals, 2, 2, false, true},
                    ConditionCase{ConditionMode::Equals, 2, 3, false, false},
                    ConditionCase{ConditionMode::NotEquals, 2, 3, false, true},
                    ConditionCase{ConditionMode::NotEquals, 2, 2, false, false},
                    ConditionCase{ConditionMode::Greater, 2, 3, false, true},
                    ConditionCase{ConditionMode::Greater, 2, 2, false, false},
                    ConditionCase{ConditionMode::Less, 2, 1, false, true},
                    ConditionCase{ConditionMode::Less, 2, 2, false, false},
                    ConditionCase{ConditionMode::IsTrue, 0, 0, true, true},
                    ConditionCase{ConditionMode::IsTrue, 0, 0, false, false},
                    ConditionCase{ConditionMode::IsFalse, 0, 0, false, true},
                    ConditionCase{ConditionMode::IsFalse, 0, 0, true, false}),
    conditionCaseName);

TEST(Animator, TakesOneTransitionPerFrame) {
    testing_support::TestApp app;
    Object& o = app.world().createObject("Loop");
    auto& a = o.addComponent<Animator>();
    a.states = {{"A", "", 1.0f, false}, {"B", "", 1.0f, false}};
    // With no conditions and no exit time both transitions hold in each frame. If the animator
    // followed them until none applied, this pair would go round without end.
    a.transitions = {{"A", "B", {}, false, 1.0f}, {"B", "A", {}, false, 1.0f}};
    const char* expected[] = {"B", "A", "B", "A"};
    for (const char* name : expected) {
        app.frames(1, kDt);
        EXPECT_EQ(a.currentStateName(), name);
    }
}

TEST(Animator, ExitTimeAndConditionMustBothHold) {
    testing_support::TestApp app;
    Object& o = app.world().createObject("Cam");
    auto& a = o.addComponent<Animator>();
    AnimationClip move;
    move.name = "move";
    // The clip has no tracks, so its duration comes from this length alone.
    move.length = 0.25f;
    a.clips = {move};
    a.integers = {{"anim", 0}};
    a.states = {{"Move", "move", 1.0f, true}, {"Done", "", 1.0f, false}};
    a.transitions = {{"Move", "Done", {{"anim", ConditionMode::Equals, 1}}, true, 1.0f}};
    app.frames(4, kDt);  // two loops of the clip, but "anim" is 0
    EXPECT_EQ(a.currentStateName(), "Move");
    // Clip time is 0.375 by now, past the 0.25 s end, so the parameter is the last thing the
    // transition waits for.
    a.setInteger("anim", 1);
    app.frames(1, kDt);
    EXPECT_EQ(a.currentStateName(), "Done");

    // The condition holds from the start, so only the clip's end is waited for.
    Object& o2 = app.world().createObject("Cam2");
    auto& b = o2.addComponent<Animator>();
    b.clips = a.clips;
    b.integers = {{"anim", 1}};
    b.states = a.states;
    b.transitions = a.transitions;
    app.frames(3, kDt);  // t = 0, 0.125, 0.25
    EXPECT_EQ(b.currentStateName(), "Move");
    // The third frame reached the end at 0.25 s, and the exit time counts from the frame after it.
    app.frames(1, kDt);
    EXPECT_EQ(b.currentStateName(), "Done");
}

// Two transitions leave "Move" at different exit times: halfway if "go" is 1, at the end without a
// condition. The earlier one must neither block the later one nor be lost once its moment has
// passed.
TEST(Animator, AStateWaitsForEachExitTimeAndHearsAParameterSetMeanwhile) {
    testing_support::TestApp app;
    Object& o = app.world().createObject("Cam");
    auto& a = o.addComponent<Animator>();
    AnimationClip move;
    move.name = "move";
    move.length = 1.0f;
    a.clips = {move};
    a.integers = {{"go", 0}};
    a.states = {{"Move", "move", 1.0f, false}, {"Early", "", 1.0f, false}, {"Late", "", 1.0f, false}};
    // The last field is the exit time as a fraction of the clip, so 0.5 is compared with the
    // normalized time and not with seconds.
    a.transitions = {{"Move", "Early", {{"go", ConditionMode::Equals, 1}}, true, 0.5f}, {"Move", "Late", {}, true, 1.0f}};
    // "go" stays 0: the early exit time passes, and the state leaves at the late one.
    for (int frame = 0; frame < 20 && a.currentStateName() == "Move"; ++frame) {
        // Read before the frame runs, because this is the time on which the coming frame decides.
        const float t = a.normalizedTime();
        app.frames(1, kDt);
        EXPECT_EQ(a.currentStateName(), t >= 1.0f ? "Late" : "Move") << "at " << t;
    }
    EXPECT_EQ(a.currentStateName(), "Late");

    // "go" set once the early exit time has passed: the state leaves for "Early" in that frame.
    a.rebuild();
    // The first pose and six steps of 0.125 s make 0.75, beyond the early exit time but short of
    // the end.
    app.frames(7, kDt);
    ASSERT_EQ(a.currentStateName(), "Move");
    ASSERT_GT(a.normalizedTime(), 0.5f);
    // The early exit time alone is not enough: with "go" at 0 the state holds for another frame.
    app.frames(1, kDt);
    EXPECT_EQ(a.currentStateName(), "Move");
    a.setInteger("go", 1);
    app.frames(1, kDt);
    EXPECT_EQ(a.currentStateName(), "Early");
}

TEST(Animator, TransitionNamingAMissingStateIsLeftOutAndNamed) {
    testing_support::TestApp app;
    Object& o = app.world().createObject("Cam");
    auto& a = o.addComponent<Animator>();
    a.states = {{"A", "", 1.0f, false}, {"B", "", 1.0f, false}};
    // The broken transition comes first in the list, so reaching "B" shows that it does not stop
    // the next one from being considered.
    a.transitions = {{"A", "Nowhere", {}, false, 1.0f}, {"A", "B", {}, false, 1.0f}};
    size_t before = Log::lines().size();
    app.frames(1, kDt);
    EXPECT_EQ(a.currentStateName(), "B");
    ASSERT_EQ(Log::lines().size(), before + 1);
    EXPECT_NE(Log::lines().back().find("\"Nowhere\""), std::string::npos);
}

// Animators deleted before leave their prepared lists to new ones: each new one follows only its own data.
TEST(Animator, OneMadeAfterOthersWereDeletedFollowsOnlyItsOwnData) {
    testing_support::TestApp app;
    for (int i = 0; i < 3; ++i) {  // each round, the one before is deleted first
        Object& o = app.world().createObject("Flip");
        auto& a = o.addComponent<Animator>();
        a.integers = {{"n", 0}, {"m", 0}};
        a.booleans = {{"b", true}};
        a.states = {{"A", "", 1.0f, false}, {"B", "", 1.0f, false}, {"C", "", 1.0f, false}};
        // Two frames lead to "C": the first goes to "B" because "b" is true, and the second needs
        // both "n" and "m" to be 0. Different numbers of conditions, one, two and none, make a
        // mix-up between lists show.
        a.transitions = {{"A", "B", {{"b", ConditionMode::IsTrue, 0}}, false, 1.0f},
                         {"B", "C", {{"n", ConditionMode::Equals, 0}, {"m", ConditionMode::Equals, 0}}, false, 1.0f},
                         {"C", "A", {}, false, 1.0f}};
        app.frames(2, kDt);
        EXPECT_EQ(a.currentStateName(), "C");
        // A frame runs between the deletion and the next round, so each new animator is made after
        // the old one is gone.
        app.world().destroy(o);
        app.frames(1, kDt);
    }
    Object& still = app.world().createObject("Still");
    auto& s = still.addComponent<Animator>();
    s.states = {{"A", "", 1.0f, false}, {"B", "", 1.0f, false}};
    // The deleted machines also had states "A" and "B", so a transition left over from them would
    // fit these names and move this one.
    app.frames(3, kDt);
    EXPECT_EQ(s.currentStateName(), "A") << "no transitions of its own, none taken";

    Object& wait = app.world().createObject("Wait");
    auto& w = wait.addComponent<Animator>();
    w.booleans = {{"go", false}};
    w.states = {{"X", "", 1.0f, false}, {"Y", "", 1.0f, false}};
    w.transitions = {{"X", "Y", {{"go", ConditionMode::IsTrue, 0}}, false, 1.0f}};
    // A boolean left at true by an earlier machine would lead to "Y" here, so staying in "X" shows
    // that the values are its own too.
    app.frames(3, kDt);
    EXPECT_EQ(w.currentStateName(), "X");
    EXPECT_FALSE(w.getBool("go")) << "its own parameter values";
    w.setBool("go", true);
    app.frames(1, kDt);
    EXPECT_EQ(w.currentStateName(), "Y");
}

}  // namespace
