/*
 * Checks transform maths (Euler angles, slerp, lerp, moveTowards) and the placement of transforms
 * in a hierarchy. The maths tests work on plain values from tables, while the TransformTest
 * fixture makes real objects in a test application's world. The hierarchy tests read world values,
 * change something above, at or beside the transform, and compare what is read next with matrices
 * multiplied out afresh, so that a stale cached value is caught. They also check when a
 * transform's world version changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "Fixtures.h"
#include "engine/core/World.h"

using carrot::Transform;

namespace {

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both vectors when they
    // differ.
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Takes the vector by value, so changing one axis leaves the caller's vector alone.
glm::vec3 withAxis(glm::vec3 v, int axis, float value) {
    v[axis] = value;
    return v;
}

// The distance the short way round the circle: 359.999 against 0 gives 0.001, not 359.999.
float angleDiff(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

struct EulerCase {
    glm::vec3 in;
    glm::vec3 out;  // as read back
};

TEST(TransformMaths, EulerAnglesReadBackInZeroTo360) {
    // Negative angles and those past a full turn come back wrapped: -30 as 330, 370 as 10, 720 as
    // 0. The pitches stay within 90 degrees of level (300 is 60 the other way), since a steeper
    // one can be read back as a different pitch, yaw and roll for the same rotation.
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 45, 350}, {330, 45, 350}},
        {{0, 370, 0}, {0, 10, 0}},
        {{80, -90, -45}, {80, 270, 315}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        {{300, 720, 181}, {300, 0, 181}},
    };
    for (const EulerCase& c : cases) {
        glm::vec3 e = Transform::toEuler(Transform::fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range is half open, so 360 itself is not allowed. The case of -0.001 sits just
            // below the wrap, where rounding could produce it.
            EXPECT_GE(e[i], 0.0f) << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_LT(e[i], 360.0f) << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_LT(angleDiff(e[i], c.out[i]), 2e-3f) << "axis " << i << " of " << c.in.x << "," << c.in.y << ","
                                                          << c.in.z << " read " << e[i];
        }
    }
}

TEST(TransformMaths, RotationIsYawTimesPitchTimesRoll) {
    const glm::vec3 angles[] = {{30, 40, 50}, {-70, 200, 15}, {5, 0, 90}};
    for (const glm::vec3& a : angles) {
        glm::quat ry = glm::angleAxis(glm::radians(a.y), glm::vec3(0, 1, 0));
        glm::quat rx = glm::angleAxis(glm::radians(a.x), glm::vec3(1, 0, 0));
        glm::quat rz = glm::angleAxis(glm::radians(a.z), glm::vec3(0, 0, 1));
        glm::quat q = Transform::fromEuler(a);
        // The axes are compared after turning, not the quaternions, because q and -q are the same
        // rotation with different numbers. Agreement on three perpendicular axes fixes the whole
        // rotation. In the product roll acts first, then pitch, then yaw.
        for (glm::vec3 v : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
            EXPECT_TRUE(near(q * v, ry * rx * rz * v)) << a.x << "," << a.y << "," << a.z;
    }
    // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down to -y.
    EXPECT_TRUE(near(Transform::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(near(Transform::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
}

struct TransformTest : ::testing::Test {
    testing_support::TestApp app;
    carrot::Object& obj(const std::string& n, carrot::Object* parent = nullptr) {
        return app.world().createObject(n, parent);
    }
};

TEST_F(TransformTest, RotateAboutTheOwnAxesPostMultiplies) {
    Transform& t = obj("T").transform();
    t.setLocalEulerAngles({0, 0, 90});  // rolled: own up is world -x
    t.rotate({0, 90, 0});               // about the own vertical axis
    glm::quat expected = Transform::fromEuler({0, 0, 90}) * Transform::fromEuler({0, 90, 0});
    EXPECT_TRUE(near(t.forward(), expected * glm::vec3(0, 0, 1)));
    // Turning about the own vertical axis leaves that axis where it was, at world -x after the
    // roll.
    EXPECT_TRUE(near(t.up(), {-1, 0, 0}));
    t.rotate({0, 90, 0}, carrot::Space::World);
    // Forward points along world +y by now, so a turn about the world's y axis leaves it there. A
    // second turn about the own axis would have carried it to -z.
    EXPECT_TRUE(near(t.forward(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * expected * glm::vec3(0, 0, 1)));
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    const glm::vec3 targets[] = {{1, 2, 13}, {-5, 2, 3}, {1, 10, 3.5f}, {1, 12, 3}, {1, -8, 3}, {4, 5, 0}};
    for (const glm::vec3& target : targets) {
        carrot::Object& parent = obj("Parent");
        // With the parent turned, lookAt() has to allow for the parent's rotation; a world
        // rotation stored as the local one would be 45 degrees off.
        parent.transform().setEulerAngles({0, 45, 0});
        Transform& t = obj("Eye", &parent).transform();
        t.setPosition({1, 2, 3});
        t.lookAt(target);
        glm::vec3 want = glm::normalize(target - glm::vec3(1, 2, 3));
        EXPECT_TRUE(near(t.forward(), want)) << target.x << "," << target.y << "," << target.z;
        EXPECT_TRUE(near(t.position(), {1, 2, 3}));
        // Looking almost straight up or down leaves no clear upright, so those targets are checked
        // for direction alone. That skips three of the six: (1, 12, 3), (1, -8, 3), and (1, 10,
        // 3.5), whose direction has a y of about 0.998.
        if (std::abs(want.y) < 0.99f) {
            EXPECT_GT(t.up().y, 0.0f) << "stays upright";
            EXPECT_NEAR(t.right().y, 0.0f, 1e-4f) << "no roll";
        }
        app.world().destroy(parent);
        app.frames(1);
    }
}

TEST_F(TransformTest, TranslateAlongTheOwnForwardMovesInLocalSpace) {
    carrot::Object& parent = obj("Parent");
    parent.transform().setLocalPosition({0, 0, 5});
    parent.transform().setEulerAngles({0, 90, 0});
    Transform& t = obj("Child", &parent).transform();
    t.translate({0, 0, 2});
    // The parent's yaw of 90 turns the child's forward to world +x, so two units along it lead
    // from (0, 0, 5) to (2, 0, 5).
    EXPECT_TRUE(near(t.position(), {2, 0, 5})) << "own forward is world +x";
    t.translate({0, 1, 0}, carrot::Space::World);
    EXPECT_TRUE(near(t.position(), {2, 1, 5}));
    // The child's -90 cancels the parent's 90.
    t.setLocalEulerAngles({0, -90, 0});  // faces world +z again
    t.translate({0, 0, 1});
    EXPECT_TRUE(near(t.position(), {2, 1, 6}));
}

TEST_F(TransformTest, WorldPlacementComposesThroughTheHierarchy) {
    carrot::Object& parent = obj("Parent");
    parent.transform().setLocalPosition({1, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    Transform& t = obj("Child", &parent).transform();
    t.setLocalPosition({0, 1, 0});
    // The parent's scale doubles the child's local y of 1 to 2, and its position adds 1 in x.
    EXPECT_TRUE(near(t.position(), {1, 2, 0}));
    EXPECT_TRUE(near(t.lossyScale(), {2, 2, 2}));
    t.setPosition({5, 5, 5});
    // The way back: subtract the parent's position, then divide by its scale. (5 - 1) / 2 is 2 in
    // x, and 5 / 2 is 2.5 in y and z.
    EXPECT_TRUE(near(t.localPosition(), {2, 2.5f, 2.5f}));
    EXPECT_TRUE(near(t.inverseTransformPoint(t.transformPoint({1, 2, 3})), {1, 2, 3}));
}

// The world matrix made from scratch, by the same products as the cached one.
glm::mat4 fromScratch(const Transform& t) {
    return t.parent() ? fromScratch(*t.parent()) * t.localMatrix() : t.localMatrix();
}
// Multiplies from the root down, as the matrix version does. Floating-point products depend on
// their order, and the test compares the results exactly.
glm::quat rotationFromScratch(const Transform& t) {
    return t.parent() ? rotationFromScratch(*t.parent()) * t.localRotation() : t.localRotation();
}

// One step of the hierarchy test: a change to make and what it should do to the child's world
// placement.
struct HierarchyEdit {
    const char* name;
    std::function<void(carrot::Object& grand, carrot::Object& parent, carrot::Object& child, carrot::Object& other)> edit;
    enum { Moves, Stays, Remade } child;  // Remade: the same placement, up to rounding, made anew
};

// Each edit comes after the world values were read (and kept), so a stale value shows.
TEST_F(TransformTest, WorldValuesFollowEveryChangeUpTheHierarchy) {
    using carrot::Object;
    // The steps build on one another and their order matters. For instance, "the new grandparent
    // moves" has its meaning only after the parent was put under the other root, and the last step
    // needs the child to have left.
    const HierarchyEdit edits[] = {
        {"grandparent position", [](Object& g, Object&, Object&, Object&) { g.transform().setLocalPosition(g.transform().localPosition() + glm::vec3(3, 0, 0)); }, HierarchyEdit::Moves},
        {"grandparent rotation",
         [](Object& g, Object&, Object&, Object&) { g.transform().setLocalRotation(Transform::fromEuler({0, 30, 0})); }, HierarchyEdit::Moves},
        {"parent scale", [](Object&, Object& p, Object&, Object&) { p.transform().setLocalScale({2, 1, 3}); }, HierarchyEdit::Moves},
        {"child's own position", [](Object&, Object&, Object& c, Object&) { c.transform().setLocalPosition(withAxis(c.transform().localPosition(), 2, 4)); }, HierarchyEdit::Moves},
        {"a local value set to the value it had", [](Object&, Object& p, Object&, Object&) {
             // Writes back an equal value, which must not count as a change.
             p.transform().setLocalPosition(glm::vec3(p.transform().localPosition()));
         }, HierarchyEdit::Stays},
        {"the other root moves", [](Object&, Object&, Object&, Object& o) { o.transform().setLocalPosition(withAxis(o.transform().localPosition(), 1, 9)); }, HierarchyEdit::Stays},
        {"parent moved under the other root, keeping locals",
         [](Object&, Object& p, Object&, Object& o) { p.transform().setParent(&o.transform(), false); }, HierarchyEdit::Moves},
        {"the new grandparent moves", [](Object&, Object&, Object&, Object& o) { o.transform().rotate({10, 0, 0}); }, HierarchyEdit::Moves},
        {"the old grandparent moves", [](Object& g, Object&, Object&, Object&) { g.transform().setLocalPosition(g.transform().localPosition() + glm::vec3(0, -5, 0)); }, HierarchyEdit::Stays},
        {"parent back, keeping its world placement",
         [](Object& g, Object& p, Object&, Object&) { p.transform().setParent(&g.transform(), true); }, HierarchyEdit::Remade},
        {"child made a root, keeping locals",
         [](Object&, Object&, Object& c, Object&) { c.transform().setParent(nullptr, false); }, HierarchyEdit::Moves},
        {"parent moves after the child left", [](Object&, Object& p, Object&, Object&) { p.transform().setLocalPosition(withAxis(p.transform().localPosition(), 0, 7)); }, HierarchyEdit::Stays},
    };
    Object& grand = obj("Grand");
    grand.transform().setLocalPosition({1, 2, 3});
    Object& parent = obj("Parent", &grand);
    parent.transform().setLocalPosition({0, 1, 0});
    parent.transform().setLocalEulerAngles({0, 0, 45});
    Object& child = obj("Child", &parent);
    child.transform().setLocalPosition({1, 0, 0});
    Object& other = obj("Other");
    other.transform().setLocalPosition({-4, 0, 2});
    for (const HierarchyEdit& e : edits) {
        SCOPED_TRACE(e.name);
        const Transform& c = child.transform();
        // Reading the matrix and the version before the edit makes sure there are values to go
        // stale. The matrix is copied, so the edit cannot alter it.
        const glm::mat4 before = c.localToWorld();
        const uint64_t version = c.worldVersion();
        EXPECT_EQ(c.worldVersion(), version) << "reading does not change it";
        e.edit(grand, parent, child, other);
        // An exact comparison, with no tolerance: a cached matrix that lagged behind by even a
        // tiny change would fail.
        EXPECT_EQ(c.localToWorld(), fromScratch(c));
        EXPECT_EQ(c.rotation(), rotationFromScratch(c));
        EXPECT_EQ(c.position(), glm::vec3(c.parent() ? fromScratch(*c.parent()) * glm::vec4(c.localPosition(), 1.0f)
                                                     : glm::vec4(c.localPosition(), 1.0f)));
        EXPECT_TRUE(near(c.inverseTransformPoint(c.transformPoint({1, 2, 3})), {1, 2, 3}));
        if (e.child == HierarchyEdit::Moves) {
            EXPECT_NE(c.worldVersion(), version);
            EXPECT_NE(c.localToWorld(), before);
        } else {
            // Column 3 of the matrix holds the world position. This covers Stays and Remade; for
            // Remade the version is left unchecked, as a matrix made anew may differ by rounding.
            EXPECT_TRUE(near(glm::vec3(c.localToWorld()[3]), glm::vec3(before[3])));
        }
        // Where nothing above the child changed, the matrix must be the same to the last bit and
        // the version must not move.
        if (e.child == HierarchyEdit::Stays) {
            EXPECT_EQ(c.worldVersion(), version);
            EXPECT_EQ(c.localToWorld(), before);
        }
    }
}

TEST_F(TransformTest, WorldVersionsDifferAcrossTransformsAndChangeOnlyWithThePlacement) {
    Transform& a = obj("A").transform();
    Transform& b = obj("B").transform();
    // Both have the same default placement, yet their versions differ, so equal versions cannot
    // come from these two transforms by chance.
    EXPECT_NE(a.worldVersion(), b.worldVersion());
    const uint64_t va = a.worldVersion();
    a.setLocalPosition({0, 0, 0});
    a.setLocalScale({1, 1, 1});
    EXPECT_EQ(a.worldVersion(), va);
    // -0.0f == 0.0f is true, so a plain comparison of values would overlook this change.
    a.setLocalPosition(withAxis(a.localPosition(), 1, -0.0f));  // a different value to the bit, so a new matrix
    EXPECT_NE(a.worldVersion(), va);
    const uint64_t vb = b.worldVersion();
    // The new parent's placement does not move b anywhere, but the version has to change all the
    // same.
    b.setParent(&a, false);
    EXPECT_NE(b.worldVersion(), vb);
}

struct SlerpCase {
    glm::vec3 a, b;
    float t;
    glm::vec3 want;
};

TEST(TransformMaths, SlerpTurnsTheDirectionAndMovesTheLength) {
    // The direction half way between +x and +z has this value in both axes. With the length half
    // way from 1 to 2, the first case expects (h, 0, h) times 1.5.
    const float h = std::sqrt(0.5f);
    const SlerpCase cases[] = {
        {{1, 0, 0}, {0, 0, 2}, 0.5f, glm::vec3(h, 0, h) * 1.5f},
        {{1, 0, 0}, {0, 0, 2}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 2}, 1.0f, {0, 0, 2}},
        {{1, 0, 0}, {0, 0, 2}, 2.0f, {0, 0, 2}},   // t clamped
        {{1, 0, 0}, {0, 0, 2}, -1.0f, {1, 0, 0}},  // t clamped
        {{0, 3, 0}, {0, 1, 0}, 0.5f, {0, 2, 0}},   // same direction: the length only
        {{0, 0, 0}, {0, 0, 4}, 0.25f, {0, 0, 1}},  // from nothing: a straight line
    };
    for (const SlerpCase& c : cases)
        EXPECT_TRUE(near(carrot::math::slerp(c.a, c.b, c.t), c.want)) << "t " << c.t;
    // Between opposite directions there is no single shortest way round, so the checks ask for the
    // length and for being at right angles to both ends, not for one particular direction.
    glm::vec3 opposite = carrot::math::slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-4f);
    EXPECT_NEAR(opposite.x, 0.0f, 1e-4f) << "half way round, whichever way";
}

TEST(TransformMaths, LerpClampsAndMoveTowardsStopsAtTheTarget) {
    struct Case {
        float t, want;
    };
    // From 2 to 6, a t of 0.25 gives 2 + 4 * 0.25 = 3. Values of t outside 0 to 1 give the nearer
    // end.
    const Case cases[] = {{-1.0f, 2.0f}, {0.0f, 2.0f}, {0.25f, 3.0f}, {1.0f, 6.0f}, {3.0f, 6.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(carrot::math::lerp(2.0f, 6.0f, c.t), c.want) << c.t;
        EXPECT_TRUE(near(carrot::math::lerp(glm::vec3(2), glm::vec3(6), c.t), glm::vec3(c.want))) << c.t;
    }
    // The third argument is the longest step allowed: 3 of the 10 units are covered here, while
    // the step of 30 in the next call ends on the target and does not pass it.
    EXPECT_TRUE(near(carrot::math::moveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
    EXPECT_TRUE(near(carrot::math::moveTowards({0, 0, 0}, {0, 0, 10}, 30), {0, 0, 10}));
}

}  // namespace
