/*
 * Checks what happens between destroying an object or component and its actual removal. Destroying
 * only marks it: it is no longer found or called, but its memory and handles stay valid until the
 * frame ends, when the handles turn empty. Probe components write their callbacks to a shared
 * event log, and the tests compare that log, the handles and the world's lists before and after a
 * frame. The last test repeats this over many frames against its own list of survivors.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "engine/core/World.h"

using coretest::events;
using coretest::eventsOf;
using coretest::Probe;
using Events = std::vector<std::string>;

namespace {

// The event log is shared by all tests here and outlives the world, so it is emptied before each
// test.
struct Destruction : ::testing::Test {
    void SetUp() override {
        coretest::registerTestTypes();
        events().clear();
    }
    testing_support::TestApp app;
    carrot::World& world() { return app.world(); }
};

TEST_F(Destruction, DestroyedObjectAnswersUntilTheFrameEndsThenItsRefReadsNone) {
    carrot::Object& victim = world().createObject("Victim");
    victim.addComponent<Probe>();
    // Handles are taken while the victim is alive. Afterwards they are the only way to ask about
    // it, since the plain reference dangles once the frame is over.
    carrot::Ref<carrot::Object> ref = victim.ref();
    carrot::Ref<Probe> compRef(victim.getComponent<Probe>());
    Probe& killer = world().createObject("Killer").addComponent<Probe>();
    bool answeredInFrame = false;
    killer.onUpdateHook = [&](Probe&) {
        // Keeps the hook from following an empty handle if it runs in a later frame.
        if (!ref) return;
        world().destroy(*ref);
        // Same frame: still there, with its name and components.
        answeredInFrame = ref && ref->name == "Victim" && ref->getComponent<Probe>() && ref->destroyed() && compRef;
    };
    app.frames(1);
    EXPECT_TRUE(answeredInFrame);
    EXPECT_FALSE(ref) << "the handle reads none once the frame is over";
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(compRef);
    // It had its update before Killer's; once destroyed it is called no more, not even late.
    EXPECT_EQ(eventsOf("Victim"), (Events{"awake", "enable", "start", "update", "disable", "destroy"}));
    // Only Killer is left.
    EXPECT_EQ(world().liveObjectCount(), 1u);
}

TEST_F(Destruction, ObjectDestroyedDuringAPassIsNotCalledAgain) {
    // Created in order A, Killer, B: Killer's update destroys both, before and after itself.
    Probe& a = world().createObject("A").addComponent<Probe>();
    Probe& killer = world().createObject("Killer").addComponent<Probe>();
    Probe& b = world().createObject("B").addComponent<Probe>();
    // Gets awake, enable and start out of the way, so that the log below holds just the frame of
    // the destruction.
    app.frames(1);
    events().clear();
    killer.onUpdateHook = [&](Probe&) {
        world().destroy(a.object());
        world().destroy(b.object());
    };
    app.frames(1);
    // The second frame at 1/60 s reaches the first 0.02 s physics step, which runs before the per-frame pass.
    EXPECT_EQ(eventsOf("A"), (Events{"fixed", "update", "disable", "destroy"})) << "A had its update, then no late";
    EXPECT_EQ(eventsOf("B"), (Events{"fixed", "disable", "destroy"})) << "B is skipped from the moment it is destroyed";
}

TEST_F(Destruction, DestroyingAParentDestroysItsChildren) {
    carrot::Object& root = world().createObject("Root");
    carrot::Object& child = world().createObject("Child", &root);
    carrot::Object& grandChild = world().createObject("Grand", &child);
    grandChild.addComponent<Probe>();
    carrot::Object& other = world().createObject("Other");
    // Taken before the destruction, so that all three levels can be checked once the objects
    // themselves are gone.
    auto refs = std::vector<carrot::Ref<carrot::Object>>{root.ref(), child.ref(), grandChild.ref()};
    app.frames(1);
    world().destroy(root);
    // The mark reaches children, grandchildren and their components at once, with no frame in
    // between. Only the removal waits.
    EXPECT_TRUE(child.destroyed());
    EXPECT_TRUE(grandChild.getComponent<Probe>()->destroyed());
    app.frames(1);
    for (auto& r : refs) EXPECT_FALSE(r);
    EXPECT_EQ(eventsOf("Grand").back(), "destroy");
    EXPECT_EQ(world().objects().size(), 1u);
    // The list owns its objects, so the survivor is compared by address to prove that the right
    // one was kept.
    EXPECT_EQ(world().objects()[0].get(), &other);
}

TEST_F(Destruction, DestroyingAChildDetachesItFromItsParent) {
    carrot::Object& root = world().createObject("Root");
    carrot::Object& child = world().createObject("Child", &root);
    world().destroy(child);
    // The parent's child list is changed only at the end of the frame, so code walking over it
    // during the frame is not disturbed.
    EXPECT_EQ(root.transform().children().size(), 1u) << "still there within the frame";
    app.frames(1);
    EXPECT_TRUE(root.transform().children().empty());
    EXPECT_EQ(world().find("Root/Child"), nullptr);
}

TEST_F(Destruction, DestroyingAComponentLeavesItsObject) {
    carrot::Object& o = world().createObject("Holder");
    Probe& p = o.addComponent<Probe>();
    o.addComponent<coretest::Piece>();
    carrot::Ref<Probe> ref(&p);
    app.frames(1);
    // Destroys between two frames, after a complete first one. That is why the log below has a
    // late, unlike the one for an object destroyed during its update.
    world().destroy(p);
    world().destroy(p);  // twice is harmless
    app.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_NE(o.getComponent<coretest::Piece>(), nullptr);
    // A single disable and destroy, although destroy was called twice.
    EXPECT_EQ(eventsOf("Holder"), (Events{"awake", "enable", "start", "update", "late", "disable", "destroy"}));
}

TEST_F(Destruction, NeverAwokenComponentEndsWithoutOnDestroy) {
    carrot::Object& o = world().createObject("Sleeper");
    // Switched off before the component is added, so its awake never runs. A component that was
    // never awake gets no destroy callback either, which leaves the log empty.
    o.setActive(false);
    o.addComponent<Probe>();
    carrot::Ref<carrot::Object> ref = o.ref();
    world().destroy(o);
    app.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(eventsOf("Sleeper").empty());
}

TEST_F(Destruction, FindSkipsDestroyedObjects) {
    carrot::Object& o = world().createObject("Gone");
    o.tag = "Hurdle";
    o.addComponent<coretest::Piece>();
    EXPECT_EQ(world().findWithTag("Hurdle"), &o);
    // No frame follows, so the object is still in the world's list. The finds have to skip it by
    // its mark.
    world().destroy(o);
    EXPECT_EQ(world().find("Gone"), nullptr);
    EXPECT_EQ(world().findWithTag("Hurdle"), nullptr);
    EXPECT_EQ(world().findComponent<coretest::Piece>(), nullptr);
}

// Objects go a few at a time over many frames (past the points where the list is tidied) and new ones come:
// the others keep their creation order in the list, in the finds and in the per-frame calls.
TEST_F(Destruction, OthersKeepTheirOrderInTheListTheFindsAndTheCallsAsObjectsComeAndGo) {
    // The test's own model of the world: changed in step with it and used to derive each expected
    // order.
    std::vector<carrot::Object*> alive;  // in creation order
    std::vector<carrot::Ref<carrot::Object>> gone;
    int made = 0;
    // Names are numbered by a counter that never goes back, so they stay unique after removals.
    // Tags repeat every four objects: O5 gets T1, and so does O9.
    auto make = [&] {
        carrot::Object& o = world().createObject("O" + std::to_string(made));
        o.tag = "T" + std::to_string(made % 4);
        o.addComponent<Probe>();
        alive.push_back(&o);
        ++made;
    };
    for (int i = 0; i < 40; ++i) make();
    app.frames(1);
    // Each frame: the places (in the list of those alive) to destroy, and how many to make.
    const std::vector<std::pair<std::vector<size_t>, int>> frames = {
        {{5}, 0},          {{0, 38}, 1},  {{12, 13, 14}, 0},     {{1, 2, 3, 4, 6, 7}, 2}, {{}, 1},
        {{20, 21, 22, 23, 24, 25, 26, 27}, 0}, {{9}, 3}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0}, {{2}, 1},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const auto& [places, newOnes] = frames[f];
        // The index is unsigned, so it is tested before it is lowered. This handles an empty list
        // of places and stops after index 0. Going forward would be wrong: after erasing place 1,
        // place 2 would hold the next object.
        for (size_t k = places.size(); k-- > 0;) {  // from the back, so that the places stay put
            // The handle has to be made before the object is destroyed and dropped from the model.
            gone.push_back(alive[places[k]]->ref());
            world().destroy(*alive[places[k]]);
            alive.erase(alive.begin() + static_cast<long>(places[k]));
        }
        for (int n = 0; n < newOnes; ++n) make();
        events().clear();
        app.frames(1);
        app.frames(1);  // the new ones have started

        std::vector<carrot::Object*> listed;
        for (auto& o : world().objects()) listed.push_back(o.get());
        // Compares addresses in sequence, so a list tidied by swapping the last object into a gap
        // would fail here.
        EXPECT_EQ(listed, alive);
        EXPECT_EQ(world().liveObjectCount(), alive.size());
        // Handles from earlier frames are checked again too, so one that came back to life when
        // new objects were made would be noticed.
        for (auto& r : gone) EXPECT_FALSE(r);
        // Drops the start-up calls of new objects, leaving one ordinary frame to compare.
        events().clear();
        app.frames(1, 0.001f);
        Events updates;
        // The updates of all objects come first, then the late calls of all, each pass in creation
        // order. One loop that did both per object would give the wrong sequence.
        for (auto* o : alive) updates.push_back(o->name + ":update");
        for (auto* o : alive) updates.push_back(o->name + ":late");
        Events called;
        for (auto& e : events())
            if (e.ends_with(":update") || e.ends_with(":late")) called.push_back(e);
        EXPECT_EQ(called, updates);
        for (int t = 0; t < 4; ++t) {
            const std::string tag = "T" + std::to_string(t);
            std::vector<carrot::Object*> tagged;
            for (auto* o : alive)
                if (o->tag == tag) tagged.push_back(o);
            EXPECT_EQ(world().findAllWithTag(tag), tagged) << tag;
            // A single find must agree with the first entry of the full one, or give null when no
            // object has the tag.
            EXPECT_EQ(world().findWithTag(tag), tagged.empty() ? nullptr : tagged.front()) << tag;
        }
        EXPECT_EQ(world().find(alive.back()->name), alive.back());
        EXPECT_EQ(world().findComponents<Probe>().size(), alive.size());
    }
}

}  // namespace
