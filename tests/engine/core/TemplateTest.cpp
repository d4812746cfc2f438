/*
 * Exercises building object trees from JSON templates, from a scene and from a live object, and
 * then moving transforms between parents. Before each test the fixture registers the test
 * component types and writes two templates into a temporary content folder; most tests then make
 * crates through copy() and compare them with the data in kCrate and kSpark. References between
 * parts are checked by address against parts looked up by path. Where objects are destroyed, a
 * frame is run before the test relies on them being gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "Fixtures.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using coretest::Piece;

namespace {

// The expected values in the tests below come from this text, so a change here has to be matched
// there. The references cover three directions: from the root down to a child ("Lid"), down to a
// component on a grandchild ("Lid/Knob"), and from that grandchild back up to the root ("Crate").
const char* kCrate = R"({
  "name": "Crate", "tag": "Box", "layer": 3,
  "transform": {"scale": [2, 2, 2]},
  "components": [{"type": "CoreTestPiece", "count": 3, "speed": 1.5, "label": "box", "offset": [1, 2, 3],
                  "kind": "Dotted", "numbers": [4, 5], "spots": [{"x": 0.5, "label": "a"}],
                  "target": "Lid", "peer": "Lid/Knob", "spawn": "templates/spark"}],
  "children": [
    {"name": "Lid", "transform": {"position": [0, 1, 0]},
     "children": [{"name": "Knob", "components": [{"type": "CoreTestPiece", "label": "knob", "target": "Crate"}]}]},
    {"name": "Spark", "template": "templates/spark", "transform": {"position": [0, 0, 1]}}]
})";
// Used in two ways: nested as a child of the crate, and as the template that the crate's "spawn"
// field names by path.
const char* kSpark = R"({"name": "Spark", "components": [{"type": "CoreTestPiece", "label": "spark", "target": "."}]})";

// Members are constructed in the order declared and destroyed in reverse, so the temporary content
// folder is set up after the application and goes away before it. SetUp() runs once both exist,
// which is why its writes reach the temporary folder.
struct Templates : ::testing::Test {
    void SetUp() override {
        coretest::registerTestTypes();
        content.write("templates/crate.json", kCrate);
        content.write("templates/spark.json", kSpark);
    }
    testing_support::TestApp app;  // first: it points the content folder at the source tree
    coretest::TempContent content;
    carrot::World& world() { return app.world(); }
    // Asks for the template by path on each call, so a test that calls it repeatedly covers
    // repeated lookups as well as repeated copies. The default rotation is the identity, as glm's
    // quaternion constructor takes w first.
    carrot::Object& copy(const glm::vec3& pos = glm::vec3(0.0f), const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
        return carrot::Content::instantiate(world(), carrot::Content::prefab("templates/crate"), pos, rot);
    }
};

// Compares the length of the difference, not each axis on its own. On failure it prints the value
// found and the label, but not the value expected.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST_F(Templates, CopyHasTheNameChildrenAndComponentData) {
    // A yaw of 90 degrees takes +z to +x, hence the forward of (1, 0, 0) expected below.
    glm::quat rot = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    carrot::Object& c = copy({5, 0, 10}, rot);
    EXPECT_EQ(c.name, "Crate (Clone)");
    EXPECT_EQ(c.tag, "Box");
    EXPECT_EQ(c.layer, 3);
    expectNear(c.transform().position(), {5, 0, 10}, "position");
    expectNear(c.transform().forward(), {1, 0, 0}, "forward");
    expectNear(c.transform().localScale(), {2, 2, 2}, "scale");
    Piece* p = c.getComponent<Piece>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "box");
    EXPECT_EQ(p->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(p->kind, coretest::PieceKind::Dotted);
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
    ASSERT_EQ(p->spots.size(), 1u);
    EXPECT_EQ(p->spots[0].label, "a");
    EXPECT_EQ(p->spawn.path, "templates/spark");
    EXPECT_TRUE(p->spawn);
    carrot::Object* lid = world().find("Crate (Clone)/Lid");
    ASSERT_NE(lid, nullptr);
    // The lid's local (0, 1, 0) is doubled by the root's scale to (0, 2, 0), is unchanged by a
    // turn about y, and with the root's (5, 0, 10) added gives (5, 2, 10).
    expectNear(lid->transform().position(), {5, 2, 10}, "the child follows its parent's placement");
    EXPECT_NE(world().find("Crate (Clone)/Lid/Knob"), nullptr);
    carrot::Object* spark = world().find("Crate (Clone)/Spark");
    ASSERT_NE(spark, nullptr) << "a template used inside a template keeps the name given to it";
    EXPECT_EQ(spark->getComponent<Piece>()->label, "spark");
}

TEST_F(Templates, ReferencesInsideATemplatePointAtTheCopysOwnParts) {
    // The first copy is built from the data, the second finds each reference by its path, later ones
    // by the way the second found it.
    carrot::Object& a = copy({0, 0, 0});
    carrot::Object& b = copy({10, 0, 0});
    carrot::Object& third = copy({20, 0, 0});
    // All three copies exist before the first check, so a reference left pointing into another
    // copy would show. Parts are looked up from each copy's own transform because the three roots
    // share one name; the x position printed on failure (0, 10 or 20) tells which copy it was.
    for (carrot::Object* c : {&a, &b, &third}) {
        Piece* root = c->getComponent<Piece>();
        carrot::Object* lid = &c->transform().find("Lid")->object();
        carrot::Object* knob = &c->transform().find("Lid/Knob")->object();
        carrot::Object* spark = &c->transform().find("Spark")->object();
        EXPECT_EQ(root->target.get(), lid) << c->transform().position().x;
        EXPECT_EQ(root->peer.get(), knob->getComponent<Piece>());
        // The data says "Crate" although the finished copy is called "Crate (Clone)", so the
        // reference has to reach the root in spite of the changed name.
        EXPECT_EQ(knob->getComponent<Piece>()->target.get(), c) << "the root by its name";
        // The spark sits inside the crate here, yet "." must stop at the spark and not go on to
        // the crate's root.
        EXPECT_EQ(spark->getComponent<Piece>()->target.get(), spark) << "\".\" is the template's own root";
    }
}

TEST_F(Templates, ReferencesInASceneResolveAcrossItsRoots) {
    // Player refers to Road/Lane and Camera, which come after it in the list, while Camera refers
    // back to Player. Binding references as each root is made, in list order, would leave Player's
    // two empty.
    carrot::Content::buildScene(world(), carrot::Json::parse(R"({"objects": [
        {"name": "Player", "components": [{"type": "CoreTestPiece", "target": "Road/Lane", "peer": "Camera"}]},
        {"name": "Road", "children": [{"name": "Lane"}]},
        {"name": "Camera", "components": [{"type": "CoreTestPiece", "target": "Player"}]}]})"),
                                "scenes/test.json");
    Piece* player = world().find("Player")->getComponent<Piece>();
    EXPECT_EQ(player->target.get(), world().find("Road/Lane"));
    EXPECT_EQ(player->peer.get(), world().find("Camera")->getComponent<Piece>());
    EXPECT_EQ(world().find("Camera")->getComponent<Piece>()->target.get(), world().find("Player"));
}

TEST_F(Templates, CopyOfALiveObjectIsDeep) {
    carrot::Object& outside = world().createObject("Outside");
    carrot::Object& live = copy();
    live.name = "Live";
    Piece* p = live.getComponent<Piece>();
    p->count = 7;
    p->numbers.push_back(6);
    p->target = outside.ref();  // a reference out of the tree stays on the same object
    carrot::Object& added = world().createObject("Added", &live);
    // Points from a child added at run time back up to the root. Unlike the reference to Outside,
    // this one lies within the tree and has to be redirected to the copy.
    added.addComponent<Piece>().target = live.ref();
    live.transform().find("Lid")->object().setActive(false);

    carrot::Object& c = carrot::Content::instantiate(world(), live, {0, 3, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(c.name, "Live (Clone)");
    Piece* q = c.getComponent<Piece>();
    // Stops the test here if both are the same component, since the comparisons after it would
    // then prove nothing.
    ASSERT_NE(q, p);
    EXPECT_EQ(q->count, 7);
    EXPECT_EQ(q->numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(q->target.get(), &outside);
    carrot::Transform* knob = c.transform().find("Lid/Knob");
    ASSERT_NE(knob, nullptr);
    // The live crate's peer was bound from the template's data and has not been touched since, so
    // this covers redirecting a component reference. The knob is found and matched even though the
    // lid above it is inactive.
    EXPECT_EQ(q->peer.get(), knob->object().getComponent<Piece>()) << "points into the copy, not the original";
    EXPECT_EQ(knob->object().getComponent<Piece>()->target.get(), &c);
    carrot::Transform* addedCopy = c.transform().find("Added");
    ASSERT_NE(addedCopy, nullptr) << "children added at run time are copied";
    EXPECT_EQ(addedCopy->object().getComponent<Piece>()->target.get(), &c);
    EXPECT_FALSE(c.transform().find("Lid")->object().activeSelf()) << "active flags are copied";
    p->count = 8;
    EXPECT_EQ(q->count, 7) << "the copy owns its data";
}

TEST_F(Templates, CopyIsCreatedAndEnabledInsideTheCallThatMakesIt) {
    content.write("templates/probe.json", R"({"name": "P", "components": [{"type": "CoreTestProbe"}]})");
    coretest::events().clear();
    carrot::Content::instantiate(world(), carrot::Content::prefab("templates/probe"), {}, glm::quat(1, 0, 0, 0));
    // No frame has been run since the events were cleared, so both must have come from within
    // instantiate(). The absence of "start" shows that it waits for a frame.
    EXPECT_EQ(coretest::eventsOf("P (Clone)"), (std::vector<std::string>{"awake", "enable"}));
}

TEST_F(Templates, EveryCopyIsMadeWithTheTemplatesDataWhateverWasDoneToTheOnesBefore) {
    // Earlier copies stay alive beside the new one, so the world holds several objects named
    // "Crate (Clone)". Parts are therefore looked up through c's transform and not by a path from
    // the world.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        carrot::Object& c = copy({static_cast<float>(i), 0, 0});
        EXPECT_EQ(c.name, "Crate (Clone)");
        EXPECT_EQ(c.tag, "Box");
        EXPECT_EQ(c.layer, 3);
        expectNear(c.transform().localScale(), {2, 2, 2}, "scale");
        expectNear(c.transform().find("Lid")->localPosition(), {0, 1, 0}, "a child's position");
        Piece* p = c.getComponent<Piece>();
        EXPECT_EQ(p->count, 3);
        EXPECT_EQ(p->countAtAwake, 3) << "the data is in place before awake";
        EXPECT_EQ(p->label, "box");
        EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
        ASSERT_EQ(p->spots.size(), 1u);
        EXPECT_EQ(p->spots[0].label, "a");
        EXPECT_EQ(p->spawn.path, "templates/spark");
        EXPECT_EQ(c.transform().find("Lid/Knob")->object().getComponent<Piece>()->label, "knob");
        EXPECT_EQ(c.transform().find("Spark")->object().getComponent<Piece>()->label, "spark");
        // Lid and Spark. The "Extra" child added at the end of the previous round would make it
        // three if copies shared their list of children.
        EXPECT_EQ(c.transform().children().size(), 2u);
        // What the game does to one copy is not in the next.
        p->count = 99;
        // The changes cover a list that grows, an element edited in place, a tag, a child's
        // placement and an added child, because a copy could share one of these with the template
        // while the others are separate.
        p->numbers.push_back(6);
        p->spots[0].label = "changed";
        c.tag = "Other";
        c.transform().find("Lid")->setLocalPosition({5, 5, 5});
        world().createObject("Extra", &c);
    }
}

TEST_F(Templates, ACopyInTheMemoryOfADestroyedOneStartsAfreshAndOldHandlesReadNone) {
    carrot::Object& a = copy();
    Piece* p = a.getComponent<Piece>();
    p->count = 99;
    // Too long for the space a string usually keeps inside itself, so the label owns heap memory
    // as well, and text left over in reused memory would show.
    p->label = "used, and longer than a short text";
    p->numbers = {7, 8, 9, 10};  // longer than the data's list
    p->spots.clear();            // shorter
    carrot::Ref<carrot::Object> oldObject = a.ref();
    carrot::Ref<Piece> oldPiece(p);
    std::vector<const void*> before;
    // Collects the addresses of the whole tree, objects and components alike, to compare with
    // those of the next copy. They are kept as plain pointers because handles would still be held
    // when the memory has to be free for reuse.
    a.visit([&](carrot::Object& o) {
        before.push_back(&o);
        for (auto& c : o.components()) before.push_back(c.get());
    });
    world().destroy(a);
    app.frames(1);
    EXPECT_FALSE(oldObject) << "a handle to the destroyed copy reads none";
    EXPECT_FALSE(oldPiece);
    oldObject.reset();
    oldPiece.reset();  // the last handles gone: the memory can be used again

    // Nothing else is created between the destruction and this copy, as another object could take
    // one of the freed places and make the address lists differ.
    carrot::Object& b = copy();
    std::vector<const void*> after;
    b.visit([&](carrot::Object& o) {
        after.push_back(&o);
        for (auto& c : o.components()) after.push_back(c.get());
    });
    // Freed memory may be handed out in another order than it was first taken, so the two lists
    // are compared as sets.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the new copy lives in the destroyed one's memory";
    Piece* q = b.getComponent<Piece>();
    EXPECT_EQ(q->count, 3);
    EXPECT_EQ(q->label, "box");
    EXPECT_EQ(q->numbers, (std::vector<int>{4, 5})) << "lists are the data's, not what the deleted copy held";
    ASSERT_EQ(q->spots.size(), 1u);
    EXPECT_EQ(q->spots[0].label, "a");
    EXPECT_EQ(q->countAtAwake, 3);
    EXPECT_TRUE(q->isActiveAndEnabled());
    EXPECT_FALSE(q->started()) << "started anew, before its first update";
    EXPECT_EQ(q->target.get(), &b.transform().find("Lid")->object());
    carrot::Ref<carrot::Object> newObject = b.ref();
    EXPECT_EQ(newObject.get(), &b);
}

TEST_F(Templates, EveryCopyIsCreatedAndEnabledInsideTheCallThatMakesIt) {
    content.write("templates/probe.json", R"({"name": "P", "components": [{"type": "CoreTestProbe"}]})");
    coretest::events().clear();
    for (int i = 1; i <= 3; ++i) {
        carrot::Content::instantiate(world(), carrot::Content::prefab("templates/probe"), {}, glm::quat(1, 0, 0, 0));
        // Copy i adds two events, so its pair sits at 2i - 2 and 2i - 1: the first copy's at 0 and
        // 1, the third's at 4 and 5. The assertion stops the test before an index could run past
        // the end.
        ASSERT_EQ(coretest::events().size(), static_cast<size_t>(2 * i)) << "copy " << i;
        EXPECT_EQ(coretest::events()[2 * i - 2], "P (Clone):awake");
        EXPECT_EQ(coretest::events()[2 * i - 1], "P (Clone):enable");
    }
    app.frames(1);
    // The six events from creation come first, pair by pair. The frame then runs in stages over
    // the three copies: every start before the first update, and every update before the first
    // late.
    EXPECT_EQ(coretest::eventsOf("P (Clone)"),
              (std::vector<std::string>{"awake", "enable", "awake", "enable", "awake", "enable", "start", "start",
                                        "start", "update", "update", "update", "late", "late", "late"}));
}

TEST_F(Templates, CopyUnderAParentIsPlacedInTheWorld) {
    carrot::Object& parent = world().createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    carrot::Object& c = carrot::Content::instantiate(world(), carrot::Content::prefab("templates/crate"), {1, 0, 0},
                                                     glm::quat(1, 0, 0, 0), &parent);
    EXPECT_EQ(c.parent(), &parent);
    // The parent stands at x 10, so a position taken as local would end up at x 11. Staying at x 1
    // in the world needs a local x of -9.
    expectNear(c.transform().position(), {1, 0, 0}, "world position as given");
}

// What to ask of setParent(), and where the child should then be and face in the world.
struct ParentCase {
    bool keepWorld;
    glm::vec3 worldPosition;
    glm::vec3 worldForward;
};

TEST_F(Templates, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    // The parent's yaw takes +x to -z and +z to +x. Local (1, 2, 3) thus becomes (3, 2, -1), and
    // adding the parent's x of 10 gives (13, 2, -1), with forward along +x.
    const ParentCase cases[] = {
        {true, {1, 2, 3}, {0, 0, 1}},
        {false, {10 + 3, 2, -1}, {1, 0, 0}},  // local (1, 2, 3) under a parent at x 10 turned 90° about y
    };
    for (const ParentCase& k : cases) {
        carrot::Object& parent = world().createObject("Parent");
        parent.transform().setLocalPosition({10, 0, 0});
        parent.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        carrot::Object& child = world().createObject("Child");
        child.transform().setLocalPosition({1, 2, 3});
        child.transform().setParent(&parent.transform(), k.keepWorld);
        expectNear(child.transform().position(), k.worldPosition, k.keepWorld ? "keep world" : "keep local");
        expectNear(child.transform().forward(), k.worldForward, k.keepWorld ? "keep world" : "keep local");
        // Detaching keeps the world placement in both cases, so the position expected is the one
        // just checked, whichever way the child was attached.
        child.transform().setParent(nullptr, true);
        expectNear(child.transform().position(), k.worldPosition, "back to a root, in place");
        // The child is a root again by now and no longer in the parent's tree, so it is destroyed
        // by its own call.
        world().destroy(parent);
        world().destroy(child);
        app.frames(1);
    }
}

TEST_F(Templates, ParentingUnderItsOwnDescendantIsRefused) {
    carrot::Object& a = world().createObject("A");
    carrot::Object& b = world().createObject("B", &a);
    carrot::Object& c = world().createObject("C", &b);
    carrot::Log::clear();
    // Three depths of the same mistake: under itself, under its child and under its grandchild.
    // The last one also passes false, so the refusal is seen to hold when locals are kept.
    b.transform().setParent(&b.transform());
    a.transform().setParent(&b.transform());
    a.transform().setParent(&c.transform(), false);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_EQ(carrot::Log::lines().size(), 3u) << "each refusal is logged";
    EXPECT_TRUE(carrot::Log::contains("cannot parent 'A' under 'C'"));
    // A world position depends on the whole chain of parents. Had one of the calls made a loop,
    // the chain would have no root to end at.
    expectNear(b.transform().position(), {0, 0, 0}, "the hierarchy still works");
}

}  // namespace
