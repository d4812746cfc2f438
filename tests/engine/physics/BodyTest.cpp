/*
 * Runs a small physics world in fixed steps and checks how rigid bodies and box colliders answer
 * to forces, gravity, moves made by code and changes of shape. Tests build objects with box(),
 * reach their parts through body(), collider() and rec(), and advance time with steps(). Most
 * changes show only after a step, so the usual path is to change, step and then check. rec() gives
 * the hits, enters and exits an object has been told of, and these counts add up over a whole
 * test. Expected numbers follow from a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Content.h"

namespace {
using namespace physicstest;
using carrot::Object;

using Bodies = PhysicsTest;

// A NaN peak also chooses the checks made after the flight: steady rising instead of a fall back
// to the floor.
struct JumpCase {
    const char* name;
    float mass;
    bool gravity;
    float velocityAfterOneStep;  // f * dt / m, less one step of gravity when it is on
    float peak;                  // highest point of the crate's bottom, or NaN when it keeps rising
};

TEST_F(Bodies, AForceForOneStepChangesVelocityByForceTimesStepOverMass) {
    const float g = 9.81f, dt = carrot::World::kFixedStep;
    const JumpCase cases[] = {
        {"1 kg without gravity", 1.0f, false, 330 * dt / 1, NAN},
        {"2 kg without gravity", 2.0f, false, 330 * dt / 2, NAN},
        // v = 6.6 m/s, h = v^2 / 2g = 2.22 m; stepping the flight in 0.02 s gives a few cm less.
        {"1 kg jump from the floor", 1.0f, true, 330 * dt / 1 - g * dt, 6.6f * 6.6f / (2 * g)},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& floor = box({.name = "Plane", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
        Object& crate = box({.name = "Runner", .position = {0, 0.5f, 0}, .body = Body::Dynamic, .gravity = c.gravity});
        body(crate).mass = c.mass;
        // These steps also give the first of the two floor hits counted at the end.
        steps(10);  // settled
        body(crate).addForce({0, 330, 0});
        steps(1);
        // Without gravity, 330 * 0.02 / 1 = 6.6 m/s, and half of that for 2 kg. With gravity, one
        // step takes off 9.81 * 0.02, which leaves about 6.4 m/s.
        EXPECT_NEAR(body(crate).velocity().y, c.velocityAfterOneStep, 0.01f);
        // The step must use the force up. If it stayed pending, each further step would add the
        // same velocity again.
        EXPECT_EQ(body(crate).pendingForce(), glm::vec3(0.0f));
        float y0 = 0.5f, top = crate.transform().position().y;
        // 100 steps are 2 s. The jump lasts about 2 * 6.6 / 9.81 = 1.35 s, so the crate has landed
        // by the end, and top keeps the highest point seen on the way.
        for (int i = 0; i < 100; ++i) {
            steps(1);
            top = std::max(top, crate.transform().position().y);
        }
        // NaN is not equal even to itself, so this has to be isnan() and not a comparison.
        if (std::isnan(c.peak)) {
            EXPECT_NEAR(body(crate).velocity().y, c.velocityAfterOneStep, 1e-4f) << "the force lasted one step";
            // The step that took the force counts too, hence 101: for 1 kg, 6.6 * 101 * 0.02 =
            // 13.3 m.
            EXPECT_NEAR(crate.transform().position().y - y0, c.velocityAfterOneStep * 101 * dt, 0.01f);
        } else {
            EXPECT_NEAR(top - y0, c.peak, 0.1f);
            EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "back on the floor";
            EXPECT_EQ(rec(crate).count("hit", "Plane"), 2) << "the start and the landing";
        }
        // The next case builds its floor and crate in the same places, so this pair has to go
        // first.
        world().destroy(floor);
        world().destroy(crate);
        steps(1);
    }
}

TEST_F(Bodies, GravityCanBeSwitchedOffAndOnAtRunTime) {
    Object& crate = box({.name = "Crate", .position = {0, 10, 0}, .body = Body::Dynamic});
    steps(10);
    EXPECT_LT(crate.transform().position().y, 10.0f);
    body(crate).useGravity = false;
    // Switching gravity off does not stop a fall. Ten steps have built up about 2 m/s, which must
    // be cleared for the crate to hang still.
    body(crate).setVelocity({0, 0, 0});
    steps(1);
    float held = crate.transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, held);
    body(crate).useGravity = true;
    steps(10);
    // The speed starts again from zero: 9.81 * 10 * 0.02 = 1.962 m/s downward.
    EXPECT_NEAR(body(crate).velocity().y, -9.81f * 10 * carrot::World::kFixedStep, 1e-3f);
}

TEST_F(Bodies, APoseSetByCodeIsATeleportThatKeepsTheVelocity) {
    Object& crate = box({.name = "Crate", .body = Body::Dynamic, .gravity = false});
    body(crate).setVelocity({0, 0, 1});
    steps(5);
    // 1 m/s for 5 steps of 0.02 s.
    EXPECT_NEAR(crate.transform().position().z, 0.1f, 1e-4f);
    crate.transform().setPosition({3, 0, 0});
    crate.transform().setEulerAngles({0, 90, 0});
    steps(1);
    EXPECT_NEAR(crate.transform().position().x, 3.0f, 1e-4f);
    // z was set back to 0 and one step at 1 m/s adds 0.02. The jump of 3 along x is not turned
    // into speed, and the 90 degree turn does not turn the velocity, which stays along the world's
    // z.
    EXPECT_NEAR(crate.transform().position().z, 0.02f, 1e-4f);
    EXPECT_NEAR(body(crate).velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(crate.transform().eulerAngles().y, 90.0f, 1e-3f) << "frozen rotation stays as set";

    // Teleported straight into a trigger: the entry comes at the next step.
    Object& zone = box({.name = "Zone", .position = {-20, 0, 0}, .size = {2, 2, 2}, .trigger = true});
    steps(3);
    // The zone is some 20 units away, so this rules out an entry from before the teleport.
    EXPECT_EQ(rec(crate).count("enter"), 0);
    crate.transform().setPosition({-20, 0, 0});
    steps(1);
    EXPECT_EQ(rec(crate).count("enter"), 1);
    EXPECT_EQ(rec(zone).count("enter"), 1);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Object& pusher = box({.name = "Pusher", .size = {1, 1, 1}, .body = Body::Kinematic});
    Object& crate = box({.name = "Crate", .position = {0, 0, 1.2f}, .body = Body::Dynamic, .gravity = false});
    // Mover's step is a distance per fixed step, not a speed.
    pusher.addComponent<Mover>().step = {0, 0, 0.05f};
    // 40 moves of 0.05 bring the pusher to 2.0, well past the crate's start at 1.2, so a crate
    // that was not pushed would be overlapped or left behind.
    steps(40);
    EXPECT_NEAR(pusher.transform().position().z, 2.0f, 1e-4f) << "not moved by the contact";
    // No velocity was ever set: it is worked out from the moves as 0.05 / 0.02 = 2.5 m/s.
    EXPECT_NEAR(body(pusher).velocity().z, 0.05f / carrot::World::kFixedStep, 1e-3f) << "from its moves";
    EXPECT_GT(crate.transform().position().z, 2.0f + 0.95f) << "pushed ahead, not overlapped";
    EXPECT_GE(rec(crate).count("hit", "Pusher"), 1);
}

TEST_F(Bodies, ChildCollidersFormOneBodyThatMovesTheWholeObject) {
    Object& floor = box({.name = "Plane", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
    Object& bunny = world().createObject("Bunny");
    bunny.transform().setPosition({0, 3, 0});
    bunny.addComponent<Recorder>();
    // The parent has the body but no collider of its own; its shape comes wholly from the two
    // children below.
    bunny.addComponent<carrot::RigidBody>();
    Object& legs = world().createObject("Legs", &bunny);
    legs.transform().setLocalPosition({0, -1, 0});
    legs.addComponent<carrot::BoxCollider>().size = {1, 0.5f, 1};
    Object& head = world().createObject("Head", &bunny);
    head.transform().setLocalPosition({0, 1, 0});
    head.addComponent<carrot::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    // The legs' bottom is 1 + 0.25 = 1.25 below the origin, so from a height of 3 it falls 1.75 m.
    // That takes about 0.6 s of the 2.4 s run, and the rest lets it settle.
    steps(120);
    // Legs' bottom at 0: the body's origin rests 1.25 above the floor and the parts keep their places.
    EXPECT_NEAR(bunny.transform().position().y, 1.25f, 0.05f);
    EXPECT_NEAR(head.transform().position().y, 2.25f, 0.05f);
    // A collider on a child finds the body on its parent.
    EXPECT_EQ(legs.getComponent<carrot::BoxCollider>()->attachedRigidbody(), bunny.getComponent<carrot::RigidBody>());
    ASSERT_EQ(rec(bunny).count("hit"), 1) << "the body's object hears of its legs' contact";
    EXPECT_EQ(rec(bunny).hits[0].other, &floor);
    EXPECT_EQ(rec(floor).hits[0].other, &legs) << "the other object is the one owning the collider";
}

// The runner's collider is changed while it runs toward a high barrier (its bottom at 0.8).
struct ShapeCase {
    // The barrier's bottom is 1.4 - 0.6 = 0.8 and the runner's origin is at 0.5. Standing reaches
    // up to 1.0 and hits. Rolled, the centre is at 0.25 and the top at 0.45, so it passes under.
    // Lifted, the box spans 0.9 to 1.3 and hits although it is just as low in height as the rolled
    // one.
    const char* name;
    bool colliderOnChild;
    glm::vec3 center, size;  // set before the run
    int hits;
};

TEST_F(Bodies, ColliderCentreAndSizeChangesTakeEffectAtTheNextStep) {
    const ShapeCase cases[] = {
        {"standing", false, {0, 0, 0}, {0.5f, 1, 0.5f}, 1},
        {"rolled", false, {0, -0.25f, 0}, {0.5f, 0.4f, 0.5f}, 0},
        {"standing, collider on a child", true, {0, 0, 0}, {0.5f, 1, 0.5f}, 1},
        {"rolled, collider on a child", true, {0, -0.25f, 0}, {0.5f, 0.4f, 0.5f}, 0},
        {"lifted into the barrier", false, {0, 0.6f, 0}, {0.5f, 0.4f, 0.5f}, 1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& barrier = box({.name = "Barrier", .position = {0, 1.4f, 5}, .size = {2, 1.2f, 0.5f}});
        Object& runner = box({.name = "Runner",
                              .position = {0, 0.5f, 0},
                              .size = {0.5f, 1, 0.5f},
                              .body = Body::Dynamic,
                              .gravity = false,
                              .colliderOnChild = c.colliderOnChild});
        runner.addComponent<Mover>();
        steps(5);  // placed with its first shape
        // The body has already been stepped with its standing shape. If the new values were not
        // picked up, the rolled cases would still hit.
        collider(runner).center = c.center;
        collider(runner).size = c.size;
        steps(55);
        // The cases that hit show that the run is long enough to reach the barrier, which gives
        // the zero of the rolled cases its meaning.
        EXPECT_EQ(rec(runner).count("hit", "Barrier"), c.hits);
        EXPECT_EQ(rec(barrier).count("hit"), c.hits);
        world().destroy(runner);
        world().destroy(barrier);
        steps(1);
    }

    // A static trigger that grows until it reaches a resting body reports at the next step.
    Object& zone = box({.name = "Zone", .position = {0, 0, 3}, .size = {1, 1, 1}, .trigger = true});
    Object& crate = box({.name = "Crate", .body = Body::Dynamic, .gravity = false});
    steps(3);
    EXPECT_EQ(rec(crate).count("enter"), 0);
    // Along z the zone covered 2.5 to 3.5; with size 6 around the same centre it covers 0 to 6 and
    // reaches into the crate at the origin.
    collider(zone).size = {1, 1, 6};
    steps(1);
    EXPECT_EQ(rec(crate).count("enter"), 1);
    // The centre is relative to the object, so the zone now lies around z = 6 and covers 3 to 9.
    collider(zone).center = {0, 0, 3};  // and moves off it again
    steps(1);
    EXPECT_EQ(rec(crate).count("exit"), 1);
    // Back over the crate, but solid in the same step. The enter count must stay at the 1 from
    // before, while a first hit is added.
    collider(zone).center = {0, 0, 0};
    collider(zone).isTrigger = false;  // becomes solid under it: a contact, not an entry
    steps(1);
    EXPECT_EQ(rec(crate).count("enter"), 1);
    EXPECT_EQ(rec(crate).count("hit", "Zone"), 1);
}

TEST_F(Bodies, SceneDataDeclaresBodiesAndColliders) {
    app.loadSceneJson(R"({ "objects": [
      { "name": "Plane", "transform": { "position": [0, -0.5, 0] },
        "components": [ { "type": "BoxCollider", "size": [10, 1, 10] } ] },
      { "name": "Crate", "transform": { "position": [0, 2, 0] },
        "components": [ { "type": "RigidBody", "mass": 2, "useGravity": true, "isKinematic": false,
                          "freezeRotation": false },
                        { "type": "BoxCollider", "center": [0, 0.25, 0], "size": [1, 0.5, 1] } ] },
      { "name": "Zone", "transform": { "position": [0, 1, 0] },
        "components": [ { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true } ] }
    ] })");
    Object* crate = world().find("Crate");
    // The asserts stop the test before a missing object or component is used through its pointer.
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->getComponent<carrot::RigidBody>();
    // From here on this name hides the fixture's box() helper.
    auto* box = crate->getComponent<carrot::BoxCollider>();
    auto* zone = world().find("Zone")->getComponent<carrot::BoxCollider>();
    ASSERT_TRUE(rb && box && zone);
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_FALSE(rb->freezeRotation);
    EXPECT_EQ(box->center, glm::vec3(0, 0.25f, 0));
    EXPECT_TRUE(zone->isTrigger);
    steps(100);
    // The collider's centre is 0.25 up and its half height is 0.25, so its bottom is level with
    // the crate's origin, which therefore rests at 0.
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f) << "the box's bottom (origin) on the floor";
    // The pair left is the crate and the floor. The zone lies across the crate's way down from 2,
    // and being a trigger it does not stop the fall.
    EXPECT_EQ(physics().touchingPairCount(), 1u) << "landed, and passed the zone on the way";
}

}  // namespace

namespace {
// The world's list of colliders holds the enabled ones by a serial that is never given twice, and counts steps.
TEST_F(Bodies, ColliderListHoldsTheEnabledCollidersBySerialAndStepsAreCounted) {
    // Copies names and serials out in list order, so a list taken earlier can still be compared
    // after colliders have come and gone.
    auto serials = [&] {
        std::vector<std::pair<std::string, uint64_t>> out;
        for (const auto& e : physics().colliders()) out.push_back({e.collider->object().name, e.serial});
        return out;
    };
    Object& a = box({.name = "A", .position = {0, 0, 0}});
    Object& b = box({.name = "B", .position = {5, 0, 0}, .body = Body::Dynamic});
    Object& c = box({.name = "C", .position = {9, 0, 0}, .trigger = true});
    auto first = serials();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, "A");
    EXPECT_EQ(first[1].first, "B");
    EXPECT_EQ(first[2].first, "C");
    EXPECT_LT(first[0].second, first[1].second);
    EXPECT_LT(first[1].second, first[2].second);
    b.setActive(false);
    // No step runs in between: switching an object off takes its collider out at once, and the
    // others keep their serials and order.
    EXPECT_EQ(serials(), (std::vector<std::pair<std::string, uint64_t>>{first[0], first[2]}));
    b.setActive(true);
    auto again = serials();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].first, "B") << "enabled again, it comes last";
    // Serials rise along the list, so a returning collider needs one above the last, not its old
    // one. Code that remembers a serial can then tell the two stays apart.
    EXPECT_GT(again[2].second, first[2].second) << "with a new serial";
    world().destroy(a);
    world().destroy(c);
    // The counter is compared with an earlier reading, so the test does not depend on where it
    // started.
    const uint64_t before = physics().steps();
    steps(3);
    EXPECT_EQ(physics().steps(), before + 3);
    // Of the three only B was not destroyed, so it alone is left, whatever its place was before.
    ASSERT_EQ(serials().size(), 1u);
    EXPECT_EQ(serials()[0].first, "B");
}
}  // namespace
