#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Transform.h"

namespace {
using namespace physicstest;
using carrot::Object;
using Turning = PhysicsTest;

// Turns its object about y to the next of its angles before every physics step, as a spinning pickup does.
struct Turner : carrot::Component {
    std::vector<float> angles;
    size_t next = 0;
    void fixedUpdate() override {
        if (next < angles.size()) transform().setLocalRotation(carrot::Transform::fromEuler({0, angles[next++], 0}));
    }
};

::testing::AssertionResult contains(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& innerLo,
                                    const glm::vec3& innerHi) {
    if (glm::all(glm::lessThanEqual(lo, innerLo)) && glm::all(glm::greaterThanEqual(hi, innerHi)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bound does not hold the box";
}

// A long thin trigger turns in place next to a resting body: the body is 0.5 off the plank's line at angle 0,
// on it at about 18 degrees, and off it again (by 0.7) at 45 degrees, where the plank's own world-axis box
// still reaches over the body. Entry and exit follow the turned box; the broadphase bound, set at the first
// turn, holds every angle and is not made again per turn.
TEST_F(Turning, ATurningTriggerMeetsWhatItsTurnedBoxMeetsWithOneBoundForEveryAngle) {
    Object& plank = box({.name = "Plank", .size = {4, 1, 0.2f}, .trigger = true});
    Turner& turner = plank.addComponent<Turner>();
    turner.angles = {0, 5, 15, 20, 25, 35, 45, 60, 90, 120, 160, 195, 200, 205, 215, 270};
    Object& crate = box({.name = "Crate", .position = {1.5f, 0, -0.5f}, .size = {0.2f, 0.2f, 0.2f},
                         .body = Body::Kinematic, .gravity = false});
    steps(1);  // placed before the first turn
    turner.next = 0;

    carrot::PhysicsWorld& p = physics();
    glm::vec3 held[2];
    std::vector<float> inside;  // the angles at which the crate was inside
    bool in = false;
    size_t seen = 0;
    for (size_t i = 0; i < turner.angles.size(); ++i) {
        steps(1);
        const Recorder& r = rec(crate);
        for (; seen < r.log.size(); ++seen) in = r.log[seen].kind == "enter";
        if (in) inside.push_back(turner.angles[i]);

        glm::vec3 lo, hi, boxLo, boxHi;
        ASSERT_TRUE(p.broadphaseBounds(collider(plank), lo, hi));
        collider(plank).worldBounds(boxLo, boxHi);
        EXPECT_TRUE(contains(lo, hi, boxLo, boxHi)) << "at " << turner.angles[i];
        if (i == 1) {
            held[0] = lo;
            held[1] = hi;
            EXPECT_GE(hi.x - lo.x, 2 * glm::length(glm::vec3(2, 0.5f, 0.1f))) << "a ball around the plank";
        } else if (i > 1) {
            EXPECT_EQ(lo, held[0]) << "at " << turner.angles[i];
            EXPECT_EQ(hi, held[1]) << "at " << turner.angles[i];
        }
    }
    // Off the line by 0.5 cos(a) - 1.5 sin(a) (half widths 0.1 + 0.1 touch at 0.2, a bit more at the corners).
    EXPECT_EQ(inside, (std::vector<float>{15, 20, 25, 195, 200, 205}));
    EXPECT_EQ(rec(crate).count("enter", "Plank"), 2);
    EXPECT_EQ(rec(crate).count("exit", "Plank"), 2);
    EXPECT_EQ(rec(plank).count("enter", "Crate"), 2);
}

// Far from everything a turn is told to the narrow phase only when a pair needs it: the pose it then meets
// is the box at its angle of that step, not the one last told. Here the plank last met the crate at 20
// degrees (on it); while the crate is away it turns on, and the crate comes back at 45 degrees, where the
// plank's line is 0.7 off it but its world-axis box still reaches over it, and then at 200 degrees (on it).
TEST_F(Turning, AFarTurnIsTheBoxAtItsAngleWhenAPairNeedsIt) {
    Object& plank = box({.name = "Plank", .size = {4, 1, 0.2f}, .trigger = true});
    Turner& turner = plank.addComponent<Turner>();
    Object& crate = box({.name = "Crate", .position = {1.5f, 0, -0.5f}, .size = {0.2f, 0.2f, 0.2f},
                         .body = Body::Kinematic, .gravity = false});
    const glm::vec3 near(1.5f, 0, -0.5f), away(40, 0, -0.5f);
    steps(1);
    turner.angles = {0, 10, 20};
    turner.next = 0;
    steps(3);
    ASSERT_EQ(rec(crate).count("enter", "Plank"), 1) << "on the plank's line at 20 degrees";
    crate.transform().setPosition(away);
    for (int a = 30; a <= 170; a += 10) turner.angles.push_back(static_cast<float>(a));
    steps(15);
    EXPECT_EQ(rec(crate).count("exit", "Plank"), 1);
    crate.transform().setPosition(near);
    turner.angles.push_back(45);
    steps(1);
    EXPECT_EQ(rec(crate).count("enter", "Plank"), 1) << "0.7 off the plank's line at 45 degrees";
    turner.angles.push_back(200);
    steps(1);
    EXPECT_EQ(rec(crate).count("enter", "Plank"), 2) << "on it again at 200 degrees";
    EXPECT_EQ(rec(plank).count("enter", "Crate"), 2);
}

// What a turning collider's bound does when it is more than turned.
TEST_F(Turning, ATurningBoundFollowsAMoveAResizeAndALayerChange) {
    Object& plank = box({.name = "Plank", .size = {4, 1, 0.2f}, .trigger = true});
    Object& crate = box({.name = "Crate", .position = {1.5f, 0, -0.5f}, .size = {0.2f, 0.2f, 0.2f},
                         .body = Body::Kinematic, .gravity = false});
    carrot::Transform& t = plank.transform();
    carrot::PhysicsWorld& p = physics();
    steps(1);
    glm::vec3 lo, hi, lo2, hi2;
    t.setLocalRotation(carrot::Transform::fromEuler({0, 18, 0}));
    steps(1);
    EXPECT_EQ(rec(crate).count("enter"), 1);
    ASSERT_TRUE(p.broadphaseBounds(collider(plank), lo, hi));

    // Moved while it turns: the same bound, carried along; the crate is left.
    t.setLocalPosition({10, 0, 0});
    t.setLocalRotation(carrot::Transform::fromEuler({0, 30, 0}));
    steps(1);
    EXPECT_EQ(rec(crate).count("exit"), 1);
    ASSERT_TRUE(p.broadphaseBounds(collider(plank), lo2, hi2));
    EXPECT_EQ(lo2, lo + glm::vec3(10, 0, 0));
    EXPECT_EQ(hi2, hi + glm::vec3(10, 0, 0));

    // Resized: the bound fits the box again (with Bullet's contact margin), and it turns back onto the crate.
    collider(plank).size = {24, 1, 0.2f};
    t.setLocalRotation(carrot::Transform::fromEuler({0, 0, 0}));
    steps(1);
    ASSERT_TRUE(p.broadphaseBounds(collider(plank), lo, hi));
    collider(plank).worldBounds(lo2, hi2);
    EXPECT_LT(glm::length(lo - lo2), 0.1f);
    EXPECT_LT(glm::length(hi - hi2), 0.1f);
    EXPECT_EQ(rec(crate).count("enter"), 1) << "0.5 off the plank's line";
    t.setLocalPosition({10, 0, -0.5f});
    steps(1);
    EXPECT_EQ(rec(crate).count("enter"), 2);

    // Put on another layer after a turn (its Bullet object is added again, with its own bound): the next
    // turns get a bound for every angle again.
    t.setLocalRotation(carrot::Transform::fromEuler({0, 10, 0}));
    steps(1);
    plank.layer = 3;
    steps(1);
    for (float angle : {60.0f, 90.0f, 150.0f}) {
        t.setLocalRotation(carrot::Transform::fromEuler({0, angle, 0}));
        steps(1);
        ASSERT_TRUE(p.broadphaseBounds(collider(plank), lo, hi));
        collider(plank).worldBounds(lo2, hi2);
        EXPECT_TRUE(contains(lo, hi, lo2, hi2)) << "at " << angle;
    }
}

}  // namespace
