/*
 * Builds small scenes of boxes, advances physics by known numbers of steps and checks what both
 * sides of a touch are told: hits and unhits for solids, enters and exits for triggers, with their
 * order, timing and number. The tests read an object's own Recorder while the object lives, and
 * the shared journal gHeard once it may have been destroyed. Table-driven tests run their rows in
 * one world, so each row destroys its objects and runs one more step before the next row builds
 * its own. Expected step numbers follow from box faces and the Mover's fixed stride.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

namespace {
using namespace physicstest;
using carrot::Object;

using Contacts = PhysicsTest;

// The crate is 1 high and starts with its centre at y 2, so its underside is 1.5 above the floor's
// top at y 0, and it comes to rest with its centre at 0.5.
TEST_F(Contacts, AFallingBoxLandsWithOneBeginAndRestsWithoutMore) {
    Object& floor = box({.name = "Plane", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
    Object& crate = box({.name = "Crate", .position = {0, 2, 0}, .body = Body::Dynamic});
    steps(150);  // about half a second of fall, then 2.5 s at rest

    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "rests on the floor";
    // The size checks are fatal because the lines below index log[0], which must not be done on an
    // empty log.
    ASSERT_EQ(rec(crate).log.size(), 1u) << "one begin, none per resting step";
    ASSERT_EQ(rec(floor).log.size(), 1u);
    EXPECT_EQ(rec(crate).log[0].kind, "hit");
    EXPECT_EQ(rec(crate).log[0].other, "Plane");
    EXPECT_EQ(rec(floor).log[0].other, "Crate");
    EXPECT_TRUE(rec(crate).log[0].inPhysics);
    // Falling 1.5 m takes sqrt(2 * 1.5 / 9.81) = 0.553 s, about 28 steps; the contact shows a step late.
    EXPECT_NEAR(rec(crate).log[0].step, 29, 2);

    // The Recorder copied this Collision inside the callback, so its contact points can still be
    // read long after the step that made them.
    const carrot::Collision& seenByCrate = rec(crate).hits[0];
    EXPECT_EQ(seenByCrate.collider, &collider(floor));
    ASSERT_FALSE(seenByCrate.contacts.empty());
    for (auto& p : seenByCrate.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "pushes the crate up, away from the floor";
    }
    // Each receiver gets the normal from its own side: +1 in y for the crate, -1 for the floor
    // beneath it.
    ASSERT_FALSE(rec(floor).hits[0].contacts.empty());
    EXPECT_NEAR(rec(floor).hits[0].contacts[0].normal.y, -1.0f, 1e-3f);
    // The resting pair is still counted as touching, although no event has come since the first
    // one.
    EXPECT_EQ(physics().touchingPairCount(), 1u);
}

// A runner-like mover goes along z from 0 to 12 at 0.2 per step through a volume at z = 5.
struct PassCase {
    const char* name;
    Body runnerBody;
    bool colliderOnChild;
    // A trigger on either side is enough to turn hits into enters, so a row expects one kind or
    // the other, never both.
    bool runnerTrigger;
    bool targetTrigger;
    int hits;    // contact begins seen by each side
    int unhits;
    int enters;  // trigger enters seen by each side
    int exits;
    bool heldBack = false;  // a dynamic body stopped in front of a solid, not pushed through it
};

// The target spans z 4.5 to 5.5 and the runner is 0.5 deep. They overlap while the runner's centre
// is between 4.25 and 5.75, which at 0.2 per step means from move 22 (z 4.4) to move 28 (z 5.6).
TEST_F(Contacts, ARunnerMovedAlongZReportsEachVolumeOnce) {
    // The same solid hurdle gives a dynamic runner a hit but no unhit, because it is held there,
    // and a kinematic one both, because nothing stops it. With no body on either side, nothing is
    // reported even though one box moves through the other.
    const PassCase cases[] = {
        {"dynamic runner through a static trigger", Body::Dynamic, false, false, true, 0, 0, 1, 1},
        {"kinematic runner through a static trigger", Body::Kinematic, false, false, true, 0, 0, 1, 1},
        {"collider on the runner's child", Body::Dynamic, true, false, true, 0, 0, 1, 1},
        {"trigger runner through a static solid", Body::Dynamic, false, true, false, 0, 0, 1, 1},
        {"trigger runner through a static trigger", Body::Dynamic, false, true, true, 0, 0, 1, 1},
        {"dynamic runner into a solid hurdle: it keeps pushing", Body::Dynamic, false, false, false, 1, 0, 0, 0, true},
        {"kinematic runner through a solid hurdle", Body::Kinematic, false, false, false, 1, 1, 0, 0},
        {"static trigger moved through a static trigger", Body::None, false, true, true, 0, 0, 0, 0},
        {"static solid moved through a static solid", Body::None, false, false, false, 0, 0, 0, 0},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& target = box({.name = "Target", .position = {0, 0.5f, 5}, .size = {2, 2, 1}, .trigger = c.targetTrigger});
        Object& runner = box({.name = "Runner",
                              .position = {0, 0.5f, 0},
                              .size = {0.5f, 0.5f, 0.5f},
                              .trigger = c.runnerTrigger,
                              .body = c.runnerBody,
                              .gravity = false,
                              .colliderOnChild = c.colliderOnChild});
        runner.addComponent<Mover>();
        // gStep runs on from row to row, because the fixture is built once per test, so the step
        // checks below count from this value.
        const long start = gStep;
        steps(60);

        std::vector<Recorder*> sides = {&rec(runner), &rec(target)};
        // With the collider on a child, both the runner, which owns the body, and "Part", which
        // owns the collider, must hear of the touch. Each has its own Recorder.
        if (c.colliderOnChild) sides.push_back(&rec(*world().find("Runner/Part")));
        for (Recorder* r : sides) {
            SCOPED_TRACE(r->object().name);
            EXPECT_EQ(r->count("hit"), c.hits);
            EXPECT_EQ(r->count("unhit"), c.unhits);
            EXPECT_EQ(r->count("enter"), c.enters);
            EXPECT_EQ(r->count("exit"), c.exits);
        }
        if (c.enters == 1) {
            // Enter once the runner's front passes 4.5, exit once its back passes 5.5 (one step late).
            EXPECT_NEAR(rec(runner).log[0].step - start, 22, 2);
            EXPECT_NEAR(rec(runner).log[1].step - start, 30, 2);
        }
        // z + 0.25 is the runner's front face and 4.5 the hurdle's near face; the extra 0.1 leaves
        // room for a little sinking in while the Mover keeps pushing.
        if (c.heldBack) {
            EXPECT_LT(runner.transform().position().z + 0.25f, 4.5f + 0.1f) << "at the hurdle's face";
        }
        // The other object is the one owning the runner's collider (its child "Part" when it sits there).
        const std::string runnerSide = collider(runner).object().name;
        // At most one of the two kinds is non-zero in a row, so the sum checks the name for solids
        // and triggers alike, and gives 0 for the rows without a body.
        EXPECT_EQ(rec(target).count("hit", runnerSide) + rec(target).count("enter", runnerSide), c.hits + c.enters)
            << "the target is told of the runner's collider";
        // Both names are used again by the next row, and the extra step lets the world finish with
        // this pair before new boxes stand in the same place.
        world().destroy(runner);
        world().destroy(target);
        steps(1);
    }
}

// All three boxes overlap, and one is a trigger, yet without a body on either side there is
// neither an event nor a counted pair.
TEST_F(Contacts, StaticCollidersOverlappingFromTheStartNeverReport) {
    Object& a = box({.name = "A", .size = {2, 2, 2}});
    Object& b = box({.name = "B", .position = {0.5f, 0, 0}, .size = {2, 2, 2}});
    Object& t = box({.name = "T", .position = {0, 0.5f, 0}, .trigger = true});
    steps(10);
    // Still overlapping after the move: the point is that a changed transform alone does not wake
    // a pair of static colliders.
    a.transform().setPosition({0.2f, 0, 0});  // moved by code, still without a body
    steps(10);
    for (Object* o : {&a, &b, &t}) EXPECT_TRUE(rec(*o).log.empty()) << o->name;
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

// The gate spans z 1.9 to 2.1 and the runner is 0.2 deep, moving 0.25 per step. Moves 7, 8 and 9
// put it at 1.75, 2.0 and 2.25, and only 2.0 overlaps. With five steps per frame the frames end at
// 1.25, 2.5 and 3.75, so a check made once per frame would miss the pass.
TEST_F(Contacts, EventsComeOncePerStepEvenWhenAFrameRunsSeveralSteps) {
    Object& gate = box({.name = "Gate", .position = {0, 0, 2}, .size = {2, 2, 0.2f}, .trigger = true});
    Object& runner = box({.name = "Runner", .size = {0.2f, 0.2f, 0.2f}, .body = Body::Dynamic, .gravity = false});
    runner.addComponent<Mover>().step = {0, 0, 0.25f};
    app.frames(3, 0.1f);  // five steps per frame: the runner is inside the gate for one or two of them
    ASSERT_EQ(rec(runner).log.size(), 2u);
    EXPECT_EQ(rec(runner).log[0].kind, "enter");
    EXPECT_EQ(rec(runner).log[1].kind, "exit");
    EXPECT_LT(rec(runner).log[0].step, rec(runner).log[1].step);
    EXPECT_TRUE(rec(runner).log[0].inPhysics && rec(runner).log[1].inPhysics);
    EXPECT_EQ(rec(gate).count("enter"), 1);
    EXPECT_EQ(rec(gate).count("exit"), 1);
}

// A ends at z 5.0 and B starts at 5.5, a gap as wide as the runner. Move 26 leaves it at 5.2,
// still in A; move 27 takes it to 5.4, already in B. One step therefore holds both the exit and
// the enter.
TEST_F(Contacts, LeavingOneVolumeAndEnteringTheNextInOneStepReportsTheExitFirst) {
    box({.name = "A", .position = {0, 0, 4.75f}, .size = {2, 2, 0.5f}, .trigger = true});
    box({.name = "B", .position = {0, 0, 5.75f}, .size = {2, 2, 0.5f}, .trigger = true});
    Object& runner = box({.name = "Runner", .size = {0.5f, 0.5f, 0.5f}, .body = Body::Dynamic, .gravity = false});
    runner.addComponent<Mover>();
    steps(40);
    auto& log = rec(runner).log;
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind + " " + log[0].other, "enter A");
    EXPECT_EQ(log[1].kind + " " + log[1].other, "exit A");
    EXPECT_EQ(log[2].kind + " " + log[2].other, "enter B");
    EXPECT_EQ(log[3].kind + " " + log[3].other, "exit B");
    EXPECT_EQ(log[1].step, log[2].step) << "the exit and the enter of the same step";
}

struct LayerCase {
    const char* name;
    int crateLayer, floorLayer;
    // With -1 the row leaves the matrix untouched.
    int offA, offB;       // a pair of layers switched off in the matrix, or -1
    bool changeAtRunTime;  // the crate starts on layer 0 and moves to crateLayer after 5 steps
    // Also the value layersCollide must give for the two layers, so the query and the simulation
    // are held to the same answer.
    bool lands;
};

// The crate falls from y 3, so its underside has 2.5 to go: sqrt(2 * 2.5 / 9.81) = 0.71 s, about
// 36 steps. The 80 steps leave time to settle, or to drop far below the floor when the layers do
// not meet.
TEST_F(Contacts, TheLayerMatrixDecidesWhatMeets) {
    const LayerCase cases[] = {
        {"default matrix", 8, 9, -1, -1, false, true},
        {"pair switched off", 8, 9, 8, 9, false, false},
        {"pair switched off, given the other way", 8, 9, 9, 8, false, false},
        {"same layer, other pair off", 8, 8, 8, 9, false, true},
        {"unrelated pair off", 8, 9, 8, 10, false, true},
        {"a layer off with itself", 3, 3, 3, 3, false, false},
        {"moved to a layer that does not meet", 8, 9, 8, 9, true, false},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& floor = box({.name = "Plane", .position = {0, -0.5f, 0}, .size = {10, 1, 10}, .layer = c.floorLayer});
        Object& crate = box({.name = "Crate",
                             .position = {0, 1, 0},
                             .body = Body::Dynamic,
                             .layer = c.changeAtRunTime ? 0 : c.crateLayer});
        // On the floor's layer, so one matrix entry governs both a trigger and a solid: a pair
        // switched off must silence the sensor as well as let the crate fall through.
        Object& sensor = box({.name = "Sensor", .position = {0, 3, 0}, .trigger = true, .layer = c.floorLayer});
        crate.transform().setPosition({0, 3, 0});  // starts inside the sensor
        if (c.offA >= 0) physics().setLayerCollision(c.offA, c.offB, false);
        EXPECT_EQ(physics().layersCollide(c.crateLayer, c.floorLayer), c.lands);
        // One step on layer 0 comes first, so the crate is already being simulated when its layer
        // changes and the change must reach an existing body. It may have met the sensor in that
        // step, which is why the sensor's count is not checked for this row.
        if (c.changeAtRunTime) {
            steps(1);
            crate.layer = c.crateLayer;
        }
        steps(80);
        // A landed crate has its centre at about 0.5 and one that fell through is far below 0, so
        // 0.4 separates the two.
        EXPECT_EQ(crate.transform().position().y > 0.4f, c.lands) << "y " << crate.transform().position().y;
        EXPECT_EQ(rec(floor).count("hit"), c.lands ? 1 : 0);
        if (!c.changeAtRunTime) {
            EXPECT_EQ(rec(sensor).count("enter"), c.lands ? 1 : 0);
        }
        world().destroy(floor);
        world().destroy(crate);
        world().destroy(sensor);
        steps(1);
        // The matrix belongs to the world and outlives the row's objects. Without this reset a
        // pair switched off here would stay off for later rows, which expect to start from the
        // default.
        for (int a = 0; a < carrot::PhysicsWorld::kLayers; ++a)
            for (int b = 0; b < carrot::PhysicsWorld::kLayers; ++b) physics().setLayerCollision(a, b, true);
    }
}

// Something ends a touch in a way other than moving apart.
enum class Ending { DestroyOther, DestroySelf, DeactivateOther, DeactivateSelf, DisableOtherCollider, MoveAway };

struct EndCase {
    const char* name;
    Ending ending;
    bool trigger;
    // True only for the rows that move the box away; destroying, deactivating or disabling ends
    // the touch silently on both sides.
    bool exitExpected;
};

// Every row starts from an established touch. In the trigger rows gravity is off, so the box stays
// inside the zone; in the solid rows it stands on the floor from the start, its underside at y 0.
TEST_F(Contacts, OnlyMovingApartEndsATouchWithAnExit) {
    const EndCase cases[] = {
        {"trigger destroyed", Ending::DestroyOther, true, false},
        {"runner destroyed in a trigger", Ending::DestroySelf, true, false},
        {"trigger deactivated", Ending::DeactivateOther, true, false},
        {"runner deactivated", Ending::DeactivateSelf, true, false},
        {"trigger's collider disabled", Ending::DisableOtherCollider, true, false},
        {"runner moved out of the trigger", Ending::MoveAway, true, true},
        {"floor destroyed under a resting box", Ending::DestroyOther, false, false},
        {"resting box destroyed", Ending::DestroySelf, false, false},
        {"floor deactivated", Ending::DeactivateOther, false, false},
        {"resting box lifted away", Ending::MoveAway, false, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& other = c.trigger ? box({.name = "Zone", .size = {4, 4, 4}, .trigger = true})
                                  : box({.name = "Plane", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
        Object& self = box({.name = "Runner", .position = {0, 0.5f, 0}, .body = Body::Dynamic, .gravity = !c.trigger});
        steps(10);
        const char* began = c.trigger ? "enter" : "hit";
        const char* ended = c.trigger ? "exit" : "unhit";
        ASSERT_EQ(rec(self).count(began), 1);
        ASSERT_EQ(rec(other).count(began), 1);
        // Copied now, because a destroyed object can no longer be asked for its name after the
        // frame.
        const std::string selfName = self.name, otherName = other.name;
        // Emptied so that the counts below see only what the ending itself causes.
        gHeard.clear();
        switch (c.ending) {
            case Ending::DestroyOther: world().destroy(other); break;
            case Ending::DestroySelf: world().destroy(self); break;
            case Ending::DeactivateOther: other.setActive(false); break;
            case Ending::DeactivateSelf: self.setActive(false); break;
            case Ending::DisableOtherCollider: collider(other).setEnabled(false); break;
            case Ending::MoveAway: self.transform().setPosition({20, 20, 0}); break;
        }
        // Counted from the journal: a destroyed object's recorder is gone once the frame ends.
        long at = gStep;
        app->step(carrot::World::kFixedStep);
        int selfEnds = heard(selfName, ended), otherEnds = heard(otherName, ended);
        if (c.ending == Ending::MoveAway) {
            EXPECT_EQ(selfEnds, 1) << "at the next step";
            EXPECT_EQ(otherEnds, 1);
            ASSERT_FALSE(gHeard.empty());
            // The move is made between steps, so the end must carry the number of the very next
            // step, not a later one.
            EXPECT_EQ(gHeard.back().step, at + 1);
        } else {
            EXPECT_EQ(selfEnds, 0);
            EXPECT_EQ(otherEnds, 0);
        }
        bool selfGone = c.ending == Ending::DestroySelf;
        bool otherGone = c.ending == Ending::DestroyOther;
        // A destroyed object's reference must not be used again, so the later check and the
        // clean-up run only for what is left. The ten further steps would show an end that came
        // late.
        if (!selfGone) {
            steps(10);
            EXPECT_EQ(rec(self).count(ended), c.exitExpected ? 1 : 0) << "nothing later either";
            world().destroy(self);
        }
        if (!otherGone) world().destroy(other);
        steps(1);
    }
}

// The zone spans z 4 to 6 and the Mover covers 12 in 60 steps, so the runner crosses the whole
// zone while it is inactive.
TEST_F(Contacts, ADeactivatedTriggerStopsReportingAndBeginsAnewWhenBack) {
    Object& zone = box({.name = "Zone", .position = {0, 0, 5}, .size = {2, 2, 2}, .trigger = true});
    Object& runner = box({.name = "Runner", .size = {0.5f, 0.5f, 0.5f}, .body = Body::Dynamic, .gravity = false});
    zone.setActive(false);
    runner.addComponent<Mover>();
    steps(60);  // straight through while it is off
    EXPECT_TRUE(rec(runner).log.empty());
    zone.setActive(true);
    runner.transform().setPosition({0, 0, 5});  // dropped right into it
    // The Mover is stopped so that the runner stays inside; otherwise it would walk out and add an
    // exit of its own.
    runner.getComponent<Mover>()->setEnabled(false);
    steps(2);
    EXPECT_EQ(rec(runner).count("enter"), 1);
    EXPECT_EQ(rec(zone).count("enter"), 1);
    // The runner stays in place while the collider is off and on again. The second enter therefore
    // comes without an exit between, and enters and exits need not balance.
    collider(zone).setEnabled(false);
    steps(3);
    collider(zone).setEnabled(true);
    steps(3);
    EXPECT_EQ(rec(runner).count("enter"), 2) << "a collider enabled again begins anew";
    EXPECT_EQ(rec(runner).count("exit"), 0);
}

// Two components on the runner receive the same entry; the first one does something drastic.
struct FirstHandler : carrot::Component {
    // May be empty, in which case the entry is ignored.
    std::function<void(carrot::Collider&)> act;
    void onTriggerEnter(carrot::Collider& c) override {
        if (act) act(c);
    }
};

struct LivenessCase {
    const char* name;
    std::function<void(carrot::Component& self, carrot::Collider& other)> act;
    // 1 or 0: whether the runner's Recorder, added after FirstHandler, still gets the entry.
    int secondReceives;       // on the runner, after the first handler
    int pickupReceives;       // on the pickup
};

// Destroying and deactivating differ. A pickup destroyed by the first handler is still reported to
// the runner's second one, and a destroyed runner is still reported to the pickup. A deactivated
// runner silences both. In each row a receiver that is itself destroyed, deactivated or disabled
// hears nothing.
TEST_F(Contacts, LivenessIsCheckedBeforeEveryHandler) {
    const LivenessCase cases[] = {
        {"nothing", [](auto&, auto&) {}, 1, 1},
        {"destroys the pickup: still seen by the runner's next handler",
         [](carrot::Component& self, carrot::Collider& o) { self.world().destroy(o.object()); }, 1, 0},
        {"deactivates the pickup", [](auto&, carrot::Collider& o) { o.object().setActive(false); }, 1, 0},
        {"deactivates the runner", [](carrot::Component& self, auto&) { self.object().setActive(false); }, 0, 0},
        {"destroys the runner", [](carrot::Component& self, auto&) { self.world().destroy(self.object()); }, 0, 1},
        {"disables the next handler",
         [](carrot::Component& self, auto&) { self.object().getComponents<Recorder>().front()->setEnabled(false); }, 0, 1},
    };
    for (const LivenessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The runner registers first, so its side of the entry is served first.
        Object& runner = world().createObject("Runner");
        // Put together by hand instead of with box(), which adds the Recorder first; here
        // FirstHandler has to come before it.
        runner.addComponent<carrot::RigidBody>().useGravity = false;
        runner.addComponent<carrot::BoxCollider>().size = glm::vec3(0.5f);
        auto& first = runner.addComponent<FirstHandler>();
        int acted = 0;
        // The lambda captures this row's locals by reference, which holds because the entry
        // happens within the same pass of the loop.
        first.act = [&](carrot::Collider& o) {
            ++acted;
            c.act(first, o);
        };
        runner.addComponent<Recorder>();
        Object& pickup = box({.name = "Carrot_for_Game", .position = {0, 0, 3}, .trigger = true});
        runner.addComponent<Mover>();
        // Refs give null once their object is gone, so the clean-up can tell survivors from what
        // the handler destroyed.
        carrot::Ref<Object> runnerRef = runner.ref(), pickupRef = pickup.ref();
        gHeard.clear();
        // Counted from the journal: what a handler destroyed is gone once its frame ends.
        for (int i = 0; i < 20 && acted == 0; ++i) app->step(carrot::World::kFixedStep);
        // The pickup's near face is at z 2.5, so the runner overlaps it from move 12 (z 2.4) on.
        // The loop allows 20 frames and stops at the entry, so the journal holds that moment and
        // little else.
        ASSERT_EQ(acted, 1) << "the first handler saw the entry";
        EXPECT_EQ(heard("Runner", "enter"), c.secondReceives);
        EXPECT_EQ(heard("Carrot_for_Game", "enter"), c.pickupReceives);
        for (carrot::Ref<Object> left : {runnerRef, pickupRef})
            if (Object* o = left.get()) world().destroy(*o);
        steps(1);
    }
}

}  // namespace

// A static trigger on a grandchild, moved only through its ancestors (nothing set on the collider's own
// transform), is where the world says at the next step; moved back, the body leaves it.
using Move = std::function<void(Object& grand, Object& parent, Object& other)>;
// Each row starts with the zone 8 or more away from the crate and changes one ancestor to bring it
// to the origin.
struct AncestorMove {
    const char* name;
    glm::vec3 grandAt, parentAt, zoneAt;  // local positions
    Move onto, away;                       // onto the crate at the origin, and off it again
};

// In the rotation row the zone is at local x 8 under a parent at z 8; turning the parent 90
// degrees about y swings that offset to z -8, which cancels out. In the scale row 0.01 shrinks the
// offset of 8 to 0.08, within the crate's half size of 0.25. In the last row the parent keeps its
// local position of 0 and so lands on "Other", at the origin.
TEST_F(Contacts, AStaticTriggerMovedThroughItsAncestorsReportsAtTheNextStep) {
    const AncestorMove cases[] = {
        {"grandparent's position", {0, 0, 8}, {0, 0, 0}, {0, 0, 0},
         [](Object& g, Object&, Object&) { g.transform().setLocalPosition({0, 0, 0}); },
         [](Object& g, Object&, Object&) { g.transform().setLocalPosition({0, 0, 8}); }},
        {"parent's rotation", {0, 0, 8}, {0, 0, 0}, {8, 0, 0},
         [](Object&, Object& p, Object&) { p.transform().setLocalEulerAngles({0, 90, 0}); },
         [](Object&, Object& p, Object&) { p.transform().setLocalEulerAngles({0, 0, 0}); }},
        {"grandparent's scale", {0, 0, 0}, {0, 0, 8}, {0, 0, 0},
         [](Object& g, Object&, Object&) { g.transform().setLocalScale({1, 1, 0.01f}); },
         [](Object& g, Object&, Object&) { g.transform().setLocalScale({1, 1, 1}); }},
        {"parent moved under another", {0, 0, 8}, {0, 0, 0}, {0, 0, 0},
         [](Object&, Object& p, Object& o) { p.transform().setParent(&o.transform(), false); },
         [](Object& g, Object& p, Object&) { p.transform().setParent(&g.transform(), false); }},
    };
    for (const AncestorMove& c : cases) {
        SCOPED_TRACE(c.name);
        Object& crate = box({.name = "Crate", .size = {0.5f, 0.5f, 0.5f}, .body = Body::Dynamic, .gravity = false});
        Object& other = world().createObject("Other");
        Object& grand = world().createObject("Grand");
        grand.transform().setLocalPosition(c.grandAt);
        Object& parent = world().createObject("Parent", &grand);
        parent.transform().setLocalPosition(c.parentAt);
        Object& zone = world().createObject("Zone", &parent);
        zone.transform().setLocalPosition(c.zoneAt);
        auto& trigger = zone.addComponent<carrot::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {1, 1, 1};
        // The zone is settled at its far place first, so the enter below can only come from the
        // ancestor's change.
        steps(3);
        EXPECT_EQ(rec(crate).count("enter"), 0);
        c.onto(grand, parent, other);
        // Exactly one step: a world position refreshed a step late would fail here.
        steps(1);
        EXPECT_EQ(rec(crate).count("enter"), 1);
        c.away(grand, parent, other);
        steps(2);
        EXPECT_EQ(rec(crate).count("exit"), 1);
        world().destroy(crate);
        // The last row's second move has put the parent back under "Grand", so the same clean-up
        // serves every row.
        world().destroy(grand);
        world().destroy(other);
        steps(1);
    }
}

namespace {
using namespace physicstest;
using carrot::Object;
using Contacts = PhysicsTest;

// Who hears of a solid hit first; the mover is made first, so by creation order it would be first every time.
TEST_F(Contacts, TheObjectRunIntoHearsOfTheHitBeforeTheMover) {
    struct OrderCase {
        const char* name;
        Body runnerBody;
        const char* first;
    };
    const OrderCase cases[] = {
        {"a dynamic runner into a static hurdle", Body::Dynamic, "Target"},
        {"a kinematic runner: neither moves by itself, creation order", Body::Kinematic, "Runner"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& runner = box({.name = "Runner", .position = {0, 0.5f, 0}, .size = {0.5f, 0.5f, 0.5f},
                              .body = c.runnerBody, .gravity = false});
        runner.addComponent<Mover>();
        Object& target = box({.name = "Target", .position = {0, 0.5f, 5}, .size = {2, 2, 1}});
        gHeard.clear();
        steps(60);
        std::vector<std::string> hits;
        // Only hits count for the order; the kinematic runner passes through the hurdle and adds
        // unhits to the journal too.
        for (auto& h : gHeard)
            if (h.kind == "hit") hits.push_back(h.receiver);
        // Fatal, because both of the first two entries are read below.
        ASSERT_GE(hits.size(), 2u);
        EXPECT_EQ(hits[0], c.first);
        EXPECT_NE(hits[1], hits[0]) << "both sides hear of it in the same step";
        world().destroy(runner);
        world().destroy(target);
        steps(1);
    }
}

}  // namespace
// A collider made after others were removed takes over their records and Bullet objects: it must stand
// only where and as it is, with nothing of the one before.
TEST_F(Contacts, AColliderMadeAfterOthersWereRemovedIsOnlyWhatItIs) {
    Object& runner = box({.name = "Runner", .size = {0.5f, 0.5f, 0.5f}, .body = Body::Kinematic});
    Object& wall = box({.name = "Wall", .position = {0, 0, 3}, .size = {2, 2, 1}});
    Object& ride = box({.name = "Ride", .colliderOnChild = true});
    // "Ride" has no body of its own, so under the runner its collider belongs to the runner's
    // body.
    ride.transform().setParent(&runner.transform(), false);
    collider(ride).isTrigger = true;  // a trigger riding on the runner's body
    steps(2);
    // Both go before the runner starts to move, so a hit on "Wall" at z 3 could only come from
    // something left behind.
    world().destroy(wall);
    world().destroy(ride);
    steps(1);
    Object& zone = box({.name = "Zone", .position = {0, 0, 8}, .size = {2, 2, 1}, .trigger = true});
    Object& post = box({.name = "Post", .position = {0, 0, 14}, .size = {2, 2, 1}});
    runner.addComponent<Mover>();
    // 90 steps carry the runner to z 18, past the zone (7.5 to 8.5) and the post (13.5 to 14.5).
    // Being kinematic, it is not stopped by the post.
    steps(90);
    EXPECT_EQ(rec(runner).count("hit", "Wall"), 0) << "the removed wall is gone";
    EXPECT_EQ(rec(runner).count("enter", "Zone"), 1);
    EXPECT_EQ(rec(runner).count("exit", "Zone"), 1);
    EXPECT_EQ(rec(zone).count("enter", "Runner"), 1);
    EXPECT_EQ(rec(runner).count("hit", "Post"), 1) << "a static solid again, though the record was a riding trigger's";
    EXPECT_EQ(rec(post).count("hit", "Runner"), 1);
    // An enter here would mean the post was still treated as a trigger.
    EXPECT_EQ(rec(post).count("enter"), 0);
}
