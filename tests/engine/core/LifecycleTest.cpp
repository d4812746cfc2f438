/*
 * Runs frames of chosen length and compares the calls that components and engine systems receive
 * with the expected sequence. Probe, StepRecorder and the components with a single call all append
 * to the shared event list, which the fixture clears before each test, so the interleaving of
 * components and engine steps can be read from it. Physics advances in steps of 0.02 s, so the
 * frame length decides what a frame contains: 0.001 s is too short for a step on a fresh clock,
 * 0.02 s holds one and 0.04 s two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Fixtures.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"

using coretest::events;
using coretest::eventsOf;
using coretest::Probe;
using Events = std::vector<std::string>;

namespace {

struct Lifecycle : ::testing::Test {
    void SetUp() override {
        coretest::registerTestTypes();
        events().clear();
    }
    testing_support::TestApp app;
    carrot::World& world() { return app.world(); }
    Probe& probe(const std::string& name, carrot::Object* parent = nullptr) {
        return world().createObject(name, parent).addComponent<Probe>();
    }
};

// Records the engine's own steps among the components' calls.
struct StepRecorder : carrot::WorldSystem {
    // to_string gives six decimals, so 0.02 becomes "0.020000" and its first four characters are
    // "0.02"; the rounding noise of the float stays out of the comparison.
    void physicsStep(float dt) override { events().push_back("system:physics " + std::to_string(dt).substr(0, 4)); }
    void draw() override { events().push_back("system:draw"); }
    void endFrame() override { events().push_back("system:end"); }
};

TEST_F(Lifecycle, CreatedThenEnabledAtOnceStartedBeforeTheFirstFrameCalls) {
    probe("A");
    EXPECT_EQ(eventsOf("A"), (Events{"awake", "enable"}));
    // The frame is exactly one physics step long, so "fixed" appears once; start comes before it,
    // and the second frame shows that start is not repeated.
    app.frames(1, 0.02f);
    EXPECT_EQ(eventsOf("A"), (Events{"awake", "enable", "start", "fixed", "update", "late"}));
    app.frames(1, 0.02f);
    EXPECT_EQ(eventsOf("A"), (Events{"awake", "enable", "start", "fixed", "update", "late", "fixed", "update", "late"}));
}

TEST_F(Lifecycle, PhysicsStepsThenPerFrameThenLateThenDrawAcrossComponents) {
    StepRecorder rec;
    world().addSystem(&rec);
    probe("A");
    probe("B");
    app.frames(1, 0.02f);  // starts both
    events().clear();
    app.frames(1, 0.04f);  // two physics steps
    // The world was given a pointer to a local that dies before the fixture's app does, so the
    // recorder has to be taken out before the test returns.
    world().removeSystem(&rec);
    // Every physics step calls fixedUpdate on all components and only then the systems, so the
    // pair A, B and the physics entry appear twice, not A twice and then B twice. The per-frame
    // calls follow once, however many steps there were.
    EXPECT_EQ(events(), (Events{"A:fixed", "B:fixed", "system:physics 0.02", "A:fixed", "B:fixed",
                                "system:physics 0.02", "A:update", "B:update", "A:late", "B:late", "system:draw",
                                "system:end"}));
}

// A system that, in one of its steps, brings in more systems than the world had room for.
struct Spawning : carrot::WorldSystem {
    enum class In { Physics, Draw, End } in;
    carrot::World* world = nullptr;
    // Owns the recorders while the world gets plain pointers to them. Being held by unique_ptr,
    // they keep their addresses when this vector grows; they must be removed from the world before
    // the Spawning object goes.
    std::vector<std::unique_ptr<StepRecorder>> made;
    explicit Spawning(In i) : in(i) {}
    void spawn() {
        // The chosen step comes round every frame, but only its first run adds systems; the count
        // in the test relies on a single batch of 16.
        if (!made.empty()) return;
        for (int i = 0; i < 16; ++i) {
            made.push_back(std::make_unique<StepRecorder>());
            world->addSystem(made.back().get());
        }
    }
    void physicsStep(float) override {
        if (in == In::Physics) spawn();
    }
    void draw() override {
        if (in == In::Draw) spawn();
    }
    void endFrame() override {
        if (in == In::End) spawn();
    }
};

// Adds 16 systems from inside a physics, draw or end step, while the world is walking its systems,
// with one more system still to be walked. The frame that spawns them is only required to get
// through; the calls are counted in the frame after it.
TEST_F(Lifecycle, SystemAddedDuringAnEngineStepTakesPartFromThenOn) {
    for (Spawning::In in : {Spawning::In::Physics, Spawning::In::Draw, Spawning::In::End}) {
        Spawning s(in);
        s.world = &world();
        StepRecorder after;  // walked after the spawning one in the same step
        world().addSystem(&s);
        world().addSystem(&after);
        app.frames(1, 0.02f);
        ASSERT_EQ(s.made.size(), 16u);
        events().clear();
        app.frames(1, 0.02f);
        // The 16 spawned recorders and the one named after make 17; Spawning itself records
        // nothing.
        EXPECT_EQ(std::count(events().begin(), events().end(), "system:draw"), 17);
        EXPECT_EQ(std::count(events().begin(), events().end(), "system:end"), 17);
        world().removeSystem(&s);
        world().removeSystem(&after);
        // All three cases share one world, so recorders left behind would be counted by the next
        // case, and s.made frees them at the end of this one.
        for (auto& m : s.made) world().removeSystem(m.get());
    }
}

struct StepCase {
    float dt;
    int frames;
    int physicsSteps;
};

// Checks the number of steps against the time simulated: 10 frames of 0.01 s are 0.1 s, which
// holds 5 steps of 0.02 s, and 4 frames of 0.05 s are 0.2 s, which holds 10. The single 1 s frame
// is cut to 0.333 s, and 0.333 / 0.02 = 16.65 leaves 16 whole steps.
TEST_F(Lifecycle, PhysicsStepsFollowTheAccumulatedTimeWithCappedCatchUp) {
    const StepCase cases[] = {
        {0.02f, 10, 10},    // one step a frame
        {0.01f, 10, 5},     // every other frame
        {1.0f / 60, 60, 50},  // one second at 60 fps
        {0.05f, 4, 10},     // two or three a frame
        {1.0f, 1, 16},      // a long stall catches up at most 0.333 s
    };
    for (const StepCase& c : cases) {
        // Each case gets its own app, so time left over from one case can't add a step to the
        // next.
        testing_support::TestApp fresh;
        Probe& p = fresh.world().createObject("P").addComponent<Probe>();
        fresh.frames(c.frames, c.dt);
        EXPECT_EQ(p.fixedUpdates, c.physicsSteps) << "dt " << c.dt << " x " << c.frames;
        EXPECT_EQ(p.updates, c.frames);
        if (p.fixedUpdates) {
            EXPECT_FLOAT_EQ(p.lastFixedDelta, 0.02f) << "a physics step sees the step length";
        }
        EXPECT_FLOAT_EQ(p.lastDelta, c.dt) << "a per-frame call sees the frame time";
    }
}

// Start is not tied to the physics step: in a frame without one it still comes ahead of update.
// Disabling and enabling afterwards leaves the count at 1.
TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstPerFrameCallEvenWithoutPhysicsStep) {
    Probe& p = probe("A");
    app.frames(1, 0.001f);  // too short for a physics step
    EXPECT_EQ(eventsOf("A"), (Events{"awake", "enable", "start", "update", "late"}));
    p.setEnabled(false);
    p.setEnabled(true);
    app.frames(3);
    EXPECT_EQ(p.starts, 1);
}

TEST_F(Lifecycle, ComponentCreatedDuringAPassIsFirstCalledFromTheNextPass) {
    coretest::TempContent content;
    content.write("templates/made.json", R"({"name": "Made", "components": [{"type": "CoreTestProbe"}]})");
    struct Case {
        const char* how;
        // Makes the component from inside the maker's update. The two ways differ in the resulting
        // object's name, since a copy of a template gets " (Clone)" appended, hence the separate
        // name to look up.
        std::function<Probe&(Lifecycle&)> make;
        const char* name;
    };
    const Case cases[] = {
        {"added to a new object", [](Lifecycle& t) -> Probe& { return t.probe("Made"); }, "Made"},
        {"copied from a template",
         [](Lifecycle& t) -> Probe& {
             carrot::Object& o = carrot::Content::instantiate(t.world(), carrot::Content::prefab("templates/made"),
                                                              glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
             return *o.getComponent<Probe>();
         },
         "Made (Clone)"},
    };
    for (const Case& c : cases) {
        events().clear();
        Probe* made = nullptr;
        Probe& maker = probe("Maker");
        app.frames(1, 0.001f);  // the maker starts
        maker.onUpdateHook = [&](Probe&) {
            // The hook runs again in the next frame; without this check it would create a second
            // object and add its events under the same name.
            if (made) return;
            made = &c.make(*this);
            EXPECT_EQ(eventsOf(c.name), (Events{"awake", "enable"})) << c.how << ": created and enabled at once";
        };
        app.frames(1, 0.02f);
        ASSERT_NE(made, nullptr) << c.how;
        EXPECT_EQ(made->updates, 0) << c.how << ": not called by the pass that created it";
        // Creation happens in the update pass, after this frame's physics step, so there is no
        // "fixed" and no "update" yet. The late pass is a later pass of the same frame, so the new
        // component is started and takes part in it.
        EXPECT_EQ(eventsOf(c.name), (Events{"awake", "enable", "start", "late"})) << c.how;
        app.frames(1, 0.02f);
        EXPECT_EQ(eventsOf(c.name), (Events{"awake", "enable", "start", "late", "fixed", "update", "late"})) << c.how;
        world().destroy(maker.object());
        world().destroy(made->object());
        app.frames(1);
    }
}

TEST_F(Lifecycle, ComponentCreatedDuringAPhysicsStepWaitsForTheNextStep) {
    Probe* made = nullptr;
    Probe& maker = probe("Maker");
    maker.onFixedHook = [&](Probe&) {
        // Only the first step creates the object, so the maker ends with 2 calls and the new one
        // with 1, that of the second step.
        if (!made) made = &probe("Made");
    };
    app.frames(1, 0.04f);  // two steps: Made is created in the first
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fixedUpdates, 1);
    EXPECT_EQ(maker.fixedUpdates, 2);
}

// Turns a probe off and on through its own flag, its object and its parent, and expects the same
// from all three: one disable, no updates while off, one enable, then updates again without a
// second start.
TEST_F(Lifecycle, DisablingStopsCallsAndEnablingRunsOnEnableAgain) {
    struct Case {
        const char* how;
        std::function<void(carrot::Object& parent, Probe& p, bool on)> set;
    };
    const Case cases[] = {
        {"component", [](carrot::Object&, Probe& p, bool on) { p.setEnabled(on); }},
        {"object", [](carrot::Object&, Probe& p, bool on) { p.object().setActive(on); }},
        {"parent", [](carrot::Object& parent, Probe&, bool on) { parent.setActive(on); }},
    };
    for (const Case& c : cases) {
        events().clear();
        carrot::Object& parent = world().createObject(std::string("Parent-") + c.how);
        Probe& p = probe("Child", &parent);
        app.frames(2);
        c.set(parent, p, false);
        EXPECT_EQ(eventsOf("Child").back(), "disable") << c.how;
        EXPECT_FALSE(p.isActiveAndEnabled());
        // Read while the probe is off: three frames must leave it unchanged, and the two frames
        // after enabling must add exactly 2.
        int before = p.updates;
        app.frames(3);
        EXPECT_EQ(p.updates, before) << c.how;
        c.set(parent, p, true);
        EXPECT_EQ(eventsOf("Child").back(), "enable") << c.how;
        app.frames(2);
        EXPECT_EQ(p.updates, before + 2) << c.how;
        EXPECT_EQ(p.starts, 1) << c.how;
        world().destroy(parent);
        app.frames(1);
    }
}

TEST_F(Lifecycle, InactiveObjectsComponentIsAwokenOnlyAtFirstActivation) {
    carrot::Object& parent = world().createObject("Parent");
    parent.setActive(false);
    // The child's own flag stays active; it is held back only by its parent, which is why
    // activating the parent alone wakes both.
    carrot::Object& child = world().createObject("Child", &parent);
    Probe& own = parent.addComponent<Probe>();
    Probe& nested = child.addComponent<Probe>();
    app.frames(3);
    EXPECT_TRUE(events().empty()) << "nothing runs on an object that was never active";
    EXPECT_EQ(own.updates + nested.updates, 0);
    parent.setActive(true);
    EXPECT_EQ(eventsOf("Parent"), (Events{"awake", "enable"}));
    EXPECT_EQ(eventsOf("Child"), (Events{"awake", "enable"}));
    app.frames(1, 0.02f);
    EXPECT_EQ(eventsOf("Child"), (Events{"awake", "enable", "start", "fixed", "update", "late"}));
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(eventsOf("Parent"), (Events{"awake", "enable", "start", "fixed", "update", "late", "disable", "enable"}))
        << "awake runs once";
}

// Adds parts to its own object and children under it when it wakes, as a builder component does.
struct Builder : carrot::Component {
    void awake() override {
        // These run in the middle of the activation that called awake, so the object's component
        // list and its child list both grow while the engine is going through them.
        for (int i = 0; i < 8; ++i) object().addComponent<Probe>();
        for (int i = 0; i < 8; ++i) world().createObject("Part", &object()).addComponent<Probe>();
    }
};

TEST_F(Lifecycle, ComponentsAndChildrenAddedWhileAnObjectIsActivatedAreAwokenOnce) {
    carrot::Object& parent = world().createObject("Parent");
    parent.setActive(false);
    carrot::Object& holder = world().createObject("Holder", &parent);
    world().createObject("Sibling", &parent).addComponent<Probe>();
    // Nothing wakes yet, because the parent is inactive; the Builder's awake runs inside the
    // setActive below, with the sibling and the other probe also waiting to be awoken.
    holder.addComponent<Builder>();
    holder.addComponent<Probe>();
    parent.setActive(true);
    // Eight probes from the Builder and the one added by hand give 9 x 2 = 18 events; the eight
    // parts give 8 x 2 = 16. The Builder records nothing, so a part skipped or awoken twice shows
    // in these numbers.
    EXPECT_EQ(eventsOf("Holder").size(), 18u) << "nine probes, each awoken and enabled once";
    EXPECT_EQ(eventsOf("Part").size(), 16u);
    EXPECT_EQ(eventsOf("Sibling"), (Events{"awake", "enable"}));
}

TEST_F(Lifecycle, InactiveObjectInSceneDataIsNotAwokenUntilActivated) {
    app.loadSceneJson(R"({"objects": [
        {"name": "Shown", "components": [{"type": "CoreTestProbe"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "CoreTestProbe"}],
         "children": [{"name": "Inner", "components": [{"type": "CoreTestProbe"}]}]}]})");
    EXPECT_EQ(eventsOf("Shown"), (Events{"awake", "enable"}));
    EXPECT_TRUE(eventsOf("Hidden").empty());
    EXPECT_TRUE(eventsOf("Inner").empty());
    app.frames(2);
    carrot::Object* hidden = nullptr;
    // Walks the full object list, because find passes over inactive objects and would not return
    // this one.
    for (auto& o : world().objects())
        if (o->name == "Hidden") hidden = o.get();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(world().find("Hidden"), nullptr) << "finding searches active objects";
    hidden->setActive(true);
    EXPECT_EQ(eventsOf("Inner"), (Events{"awake", "enable"}));
    EXPECT_EQ(world().find("Hidden/Inner"), &hidden->transform().children()[0]->object());
}

TEST_F(Lifecycle, AwakeSeesTheDataOfTheScene) {
    app.loadSceneJson(R"({"objects": [{"name": "One", "components": [{"type": "CoreTestPiece", "count": 4}]}]})");
    carrot::Object* o = world().find("One");
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->getComponent<coretest::Piece>(), nullptr);
    // Starts at -1 and is copied from count in awake, so 4 means that the scene's fields were
    // filled in first; an awake that came earlier would have copied the default 0.
    EXPECT_EQ(o->getComponent<coretest::Piece>()->countAtAwake, 4);
}

}  // namespace

namespace {

// Components with only one of the per-step calls, as most are.
struct UpdateOnly : carrot::Component {
    void update() override { events().push_back(object().name + ":update"); }
};
struct LateOnly : carrot::Component {
    void lateUpdate() override { events().push_back(object().name + ":late"); }
};
struct FixedOnly : carrot::Component {
    void fixedUpdate() override { events().push_back(object().name + ":fixed"); }
};

// Creation order holds within each pass, not across the frame: U, P, L, F were made in that order,
// so the physics pass is P, F, the update pass U, P and the late pass P, L. Idle overrides nothing
// and leaves no trace.
TEST_F(Lifecycle, ComponentsWithOnlySomeCallsGetThoseEveryFrameInCreationOrder) {
    world().createObject("U").addComponent<UpdateOnly>();
    probe("P");
    world().createObject("L").addComponent<LateOnly>();
    world().createObject("F").addComponent<FixedOnly>();
    world().createObject("Idle").addComponent<carrot::Component>();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        events().clear();
        app.frames(1, 0.02f);
        Events want = {"P:fixed", "F:fixed", "U:update", "P:update", "P:late", "L:late"};
        // Only Probe records its start, so the first frame differs by that single entry.
        if (frame == 0) want = {"P:start", "P:fixed", "F:fixed", "U:update", "P:update", "P:late", "L:late"};
        EXPECT_EQ(events(), want);
    }
    // One created after the others were sorted out takes its place after them.
    world().createObject("U2").addComponent<UpdateOnly>();
    // This frame takes U2 into the passes before the compared one; both are too short for a
    // physics step, so no "fixed" entries appear.
    app.frames(1, 0.001f);
    events().clear();
    app.frames(1, 0.001f);
    EXPECT_EQ(events(), (Events{"U:update", "P:update", "U2:update", "P:late", "L:late"}));
}

// As with a snapshot of the pass: one enabled again during a pass is called by it if it comes after the
// component that enabled it, and from the next pass if it comes before.
TEST_F(Lifecycle, ComponentEnabledAgainDuringAPassIsCalledByItWhenItComesLater) {
    Probe& before = probe("Before");
    Probe& enabler = probe("Enabler");
    Probe& after = probe("After");
    app.frames(1, 0.001f);
    before.setEnabled(false);
    after.setEnabled(false);
    app.frames(2, 0.001f);  // both left the passes while off
    enabler.onUpdateHook = [&](Probe&) {
        before.setEnabled(true);
        after.setEnabled(true);
        // Makes the hook act once. Clearing it destroys the running lambda along with its
        // captures, so this has to stay the last statement.
        enabler.onUpdateHook = nullptr;
    };
    events().clear();
    app.frames(1, 0.001f);
    // Before was already passed when it was enabled, so it misses this update pass but joins the
    // late pass, which begins afterwards. After was still ahead and is called in both.
    EXPECT_EQ(events(), (Events{"Enabler:update", "Before:enable", "After:enable", "After:update", "Before:late",
                                "Enabler:late", "After:late"}));
    events().clear();
    app.frames(1, 0.001f);
    EXPECT_EQ(events(), (Events{"Before:update", "Enabler:update", "After:update", "Before:late", "Enabler:late",
                                "After:late"}));
}

// The probes become enabled in the order Second, Third, First, and Third isn't even awoken until
// its object is activated, yet all the starts and later passes follow the order of creation.
TEST_F(Lifecycle, ComponentsStartInCreationOrderWhateverOrderTheyWereEnabledIn) {
    Probe& first = probe("First");
    first.setEnabled(false);
    app.frames(1, 0.001f);  // passed over while disabled
    probe("Second");
    carrot::Object& third = world().createObject("Third");
    third.setActive(false);
    third.addComponent<Probe>();
    third.setActive(true);
    first.setEnabled(true);
    events().clear();
    app.frames(1, 0.001f);
    EXPECT_EQ(events(), (Events{"First:start", "Second:start", "Third:start", "First:update",
                                "Second:update", "Third:update", "First:late", "Second:late", "Third:late"}));
}

}  // namespace
