// The runner as every road component finds it: the object tagged "Player", kept between look-ups only while
// a look-up by tag would still give it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "game/shared/PlayerObject.h"

namespace {

using game::playerObject;

// One way for the kept runner to stop qualifying: `what` labels the case in failure output, and
// `lapse` is applied to the object that was being returned.
struct Lapse {
    const char* what;
    std::function<void(carrot::World&, carrot::Object& kept)> lapse;
};

TEST(PlayerObject, IsTheTaggedObjectAndIsLookedUpAgainOnceTheKeptOneNoLongerQualifies) {
    const Lapse lapses[] = {
        {"destroyed", [](carrot::World& w, carrot::Object& o) { w.destroy(o); }},
        {"untagged", [](carrot::World&, carrot::Object& o) { o.tag = "Untagged"; }},
        {"deactivated", [](carrot::World&, carrot::Object& o) { o.setActive(false); }},
    };
    for (const Lapse& l : lapses) {
        SCOPED_TRACE(l.what);
        // A fresh world for each case, so nothing kept or tagged in one lapse carries into the
        // next.
        carrot::World w;
        // Untagged and created first, so a look-up that ignored the tag and took the first object
        // would fail.
        w.createObject("Cone");
        carrot::Object& first = w.createObject("Bunny");
        first.tag = "Player";
        EXPECT_EQ(playerObject(w), &first);
        carrot::Object& second = w.createObject("Bunny");
        second.tag = "Player";
        EXPECT_EQ(playerObject(w), &first) << "kept";
        l.lapse(w, first);
        // No frame is run after the lapse, so even a destroyed runner has to be passed over at the
        // very next look-up.
        EXPECT_EQ(playerObject(w), &second);
        // With the first lapsed and the second untagged, no object qualifies, and the answer has
        // to be null rather than the last one kept.
        second.tag = "Untagged";
        EXPECT_EQ(playerObject(w), nullptr);
    }
}

TEST(PlayerObject, EachWorldHasItsOwn) {
    carrot::World a, b;
    carrot::Object& inA = a.createObject("Bunny");
    inA.tag = "Player";
    EXPECT_EQ(playerObject(a), &inA);
    EXPECT_EQ(playerObject(b), nullptr) << "not the other world's";
    carrot::Object& inB = b.createObject("Bunny");
    inB.tag = "Player";
    EXPECT_EQ(playerObject(b), &inB);
    // Asked again after b has found its own, so a look-up in one world must not change the other's
    // answer.
    EXPECT_EQ(playerObject(a), &inA);
}

}  // namespace
