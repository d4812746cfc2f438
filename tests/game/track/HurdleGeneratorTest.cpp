/*
 * Checks how a row fills its three slots and how resetHurdle() replaces the contents. The first
 * layout happens during the first frame after row(), so each test runs frameOnly() before it
 * inspects or resets anything. Layouts are random, so the tests mostly loop over seeds and check
 * rules that hold for every outcome, then count outcomes to prove the interesting ones came up. In
 * these checks arr gives the order in which slots were filled, while containBig and ContainCoins
 * describe the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/track/HurdleGenerator.h"
#include "game/track/TrackFixture.h"

namespace {

using game::HurdleGenerator;
using tracktest::has;
using tracktest::templ;

const char* const kPlain = "Hurdle1_cone";
const char* const kTurning = "Hurdle2_Ramp";  // "R"
const char* const kSideways = "Hurdle4_Zig";  // "Z"
const char* const kBig = "Hurdle8_Bus";       // "B"
// This name and kLine both contain "Coin", so a search for that word counts either as a carrot
// item. Telling them apart needs the full name.
const char* const kGroup = "CoinGroup";
const char* const kLine = "CoinLine";

std::string clone(const char* name) { return std::string(name) + " (Clone)"; }

class Rows : public tracktest::TrackFixture {
protected:
    std::vector<carrot::Prefab> allKinds() {
        return {templ(kPlain), templ(kTurning), templ(kSideways), templ(kBig), templ(kGroup)};
    }

    // Three different slots with one item each and exactly one carrot item, or the big obstacle alone
    // in slot 2.
    void expectValidLayout(const HurdleGenerator& h) {
        // The big obstacle ends the layout early, so the slot order and the carrot rules below are
        // not checked for it.
        if (h.containBig) {
            EXPECT_TRUE(held(h, 1).empty());
            EXPECT_TRUE(held(h, 3).empty());
            auto mid = held(h, 2);
            ASSERT_EQ(mid.size(), 1u);
            EXPECT_EQ(mid[0]->name, clone(kBig));
            return;
        }
        // A copy is sorted to show that arr is a permutation of 1, 2 and 3. The original order is
        // still needed below to know which slot was filled last.
        std::vector<int> slots = h.arr;
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, (std::vector<int>{1, 2, 3}));
        int carrots = 0;
        for (int b = 1; b <= 3; ++b) {
            auto items = held(h, b);
            ASSERT_EQ(items.size(), 1u) << "slot " << b;
            carrots += has(items[0]->name, "Coin");
            EXPECT_FLOAT_EQ(items[0]->transform().position().x, h.slot(b)->transform().position().x);
        }
        EXPECT_EQ(carrots, 1);
        // The flag covers the first two fills only. With arr {3, 1, 2} and the carrot item in slot
        // 2, it is false and slot 2 must hold a CoinLine copy.
        EXPECT_EQ(h.ContainCoins, has(held(h, h.arr[0])[0]->name, "Coin") || has(held(h, h.arr[1])[0]->name, "Coin"));
        // With no carrot group among the first two, the third slot gets a carrot row.
        if (!h.ContainCoins) {
            EXPECT_EQ(held(h, h.arr[2])[0]->name, clone(kLine));
        }
    }
};

TEST_F(Rows, EntriesOneToThreeAreTheSlots) {
    HurdleGenerator& h = row(30.0f, {templ(kPlain)}, {templ(kLine)});
    frameOnly();
    ASSERT_EQ(h.child.size(), 4u);
    // Entry 0 is the row's own object, which is why slot numbers 1 to 3 index the list with no
    // offset.
    EXPECT_EQ(h.child[0].get(), &h.object());
    for (int b = 1; b <= 3; ++b) EXPECT_EQ(h.child[b]->name, "Slot" + std::to_string(b));
}

TEST_F(Rows, LayoutInvariantsOverManySeeds) {
    int big = 0, groups = 0, lines = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        carrot::Random::seed(seed);
        HurdleGenerator& h = row(50.0f, allKinds(), {templ(kLine)});
        frameOnly();
        expectValidLayout(h);
        for (int again = 0; again < 3; ++again) {
            h.resetHurdle();
            expectValidLayout(h);
            // Only layouts made by a reset are counted, 300 seeds times 3, or 900. The third
            // counter takes those where neither flag is set.
            big += h.containBig;
            groups += h.ContainCoins;
            lines += !h.containBig && !h.ContainCoins;
            frameOnly();
        }
        world().destroy(h.object());
        frameOnly();
    }
    // Every kind of layout came up.
    EXPECT_GT(big, 0);
    EXPECT_GT(groups, 0);
    EXPECT_GT(lines, 0);
}

TEST_F(Rows, ResetRemovesThePreviousLayout) {
    HurdleGenerator& h = row(50.0f, {templ(kPlain)}, {templ(kLine)});
    frameOnly();
    std::vector<carrot::Ref<carrot::Object>> before;
    for (int b = 1; b <= 3; ++b)
        for (carrot::Object* o : held(h, b)) before.push_back(o->ref());
    ASSERT_EQ(before.size(), 3u);
    h.resetHurdle();
    // The old items still exist until the next frame, so the Refs can be followed here. They must
    // already be detached, or a slot would show old and new items together.
    for (auto& r : before) EXPECT_EQ(r->parent(), nullptr);  // out of its slot at once
    frameOnly();
    for (auto& r : before) EXPECT_FALSE(r);
    EXPECT_EQ(liveNamed(clone(kPlain)), 2);
    EXPECT_EQ(liveNamed(clone(kLine)), 1);
}

TEST_F(Rows, BigObstacleFirstEndsTheLayout) {
    // The big obstacle is the sole template, so it is drawn first for every seed. Nothing stands
    // in the row yet, hence no "clean" line.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        carrot::Random::seed(seed);
        carrot::Log::clear();
        HurdleGenerator& h = row(50.0f, {templ(kBig)}, {templ(kLine)});
        frameOnly();
        EXPECT_TRUE(h.containBig);
        expectValidLayout(h);
        EXPECT_EQ(tracktest::logLinesWith("clean"), 0);
        EXPECT_EQ(liveNamed(clone(kBig)), 1);
        EXPECT_EQ(liveNamed(clone(kLine)), 0);
        world().destroy(h.object());
        frameOnly();
    }
}

// With a plain obstacle and a big one, a big one drawn second clears the first item wherever it stood.
TEST_F(Rows, BigObstacleSecondClearsTheFirstItem) {
    struct Case {
        bool reset;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.reset ? "resetHurdle" : "first layout");
        int seen = 0;
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            carrot::Random::seed(seed);
            // Cleared for each seed, because the line counts below must belong to this one layout.
            carrot::Log::clear();
            HurdleGenerator& h = row(50.0f, {templ(kPlain), templ(kBig)}, {templ(kLine)});
            frameOnly();
            // Holds the items of the first layout, so that their removal by the reset is not
            // mistaken for a removal made within the new layout.
            std::set<carrot::Object*> earlier;
            if (c.reset) {
                for (int b = 1; b <= 3; ++b)
                    for (carrot::Object* o : held(h, b)) earlier.insert(o);
                carrot::Log::clear();
                h.resetHurdle();
            }
            // Copies of the plain obstacle this layout made and took out again.
            int plainCopies = 0, plainHeld = 0;
            // After a direct resetHurdle() no frame has run yet, so removed copies are still in
            // the world's list and can be counted by their destroyed() flag.
            for (auto& o : world().objects())
                plainCopies += o->name == clone(kPlain) && o->destroyed() && !earlier.count(o.get());
            for (int b = 1; b <= 3; ++b)
                for (carrot::Object* o : held(h, b)) plainHeld += o->name == clone(kPlain);
            // The first layout runs inside a frame, so its removed copy is gone already: its log line says it.
            const bool cleared = c.reset ? plainCopies == 1 : tracktest::logLinesWith("clean " + clone(kBig)) == 1;
            // A big obstacle drawn first has nothing to clear and is not counted. The final check
            // on seen keeps the test from passing without having met the case it is about.
            if (h.containBig && cleared) {
                ++seen;
                expectValidLayout(h);
                EXPECT_EQ(tracktest::logLinesWith("clean"), c.reset ? 0 : 1);
                EXPECT_EQ(liveNamed(clone(kPlain)), 0);
            }
            if (h.containBig) {
                EXPECT_EQ(plainHeld, 0);
            }
            world().destroy(h.object());
            frameOnly();
        }
        EXPECT_GT(seen, 0);
    }
}

struct TurnCase {
    const char* name;
    bool reset;
    // The complete set of yaws that must turn up: one outside it fails, and so does one that never
    // appears.
    std::set<int> yaws;
};

TEST_F(Rows, TurningItems) {
    // Templates are built at yaw 30, which no turn produces, so 30 means the item was left alone.
    // For "Hurdle5_RZ" the first layout lets "Z" have the last word, while a reset ignores "Z" and
    // leaves the three yaws of "R".
    const TurnCase cases[] = {
        {kSideways, false, {90, 270}},
        {kSideways, true, {30}},  // keeps its template's rotation
        {kTurning, false, {0, 90, 270}},
        {kTurning, true, {0, 90, 270}},
        {"Hurdle5_RZ", false, {90, 270}},  // "Z" comes after "R"
        {"Hurdle5_RZ", true, {0, 90, 270}},
        {kPlain, false, {30}},
        {kPlain, true, {30}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.reset ? " reset" : " start"));
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            carrot::Random::seed(seed);
            HurdleGenerator& h = row(50.0f, {templ(c.name, 30.0f)}, {templ(kLine, 30.0f)});
            frameOnly();
            if (c.reset) h.resetHurdle();
            for (int i = 0; i < 2; ++i) {
                // Rounded to whole degrees, so that small floating-point errors do not make 90
                // look like a different yaw.
                int yaw = static_cast<int>(std::lround(tracktest::yawOf(held(h, h.arr[i])[0]->transform())));
                EXPECT_TRUE(c.yaws.count(yaw)) << yaw;
                seen.insert(yaw);
            }
            // The third item is never turned.
            EXPECT_NEAR(tracktest::yawOf(held(h, h.arr[2])[0]->transform()), 30.0f, 1e-3f);
            world().destroy(h.object());
            frameOnly();
        }
        EXPECT_EQ(seen, c.yaws);
    }
}

// A layout takes one carrot group at most, and there is no other template to draw from, so the
// remaining slots stay empty. The first layout and three resets make four layouts, yet the message
// is logged once.
TEST_F(Rows, OnlyCarrotGroupsGiveOneItemAndOneLogLine) {
    HurdleGenerator& h = row(50.0f, {templ(kGroup)}, {templ(kLine)});
    frameOnly();
    for (int i = 0; i < 3; ++i) {
        int items = 0;
        for (int b = 1; b <= 3; ++b) items += static_cast<int>(held(h, b).size());
        EXPECT_EQ(items, 1);
        EXPECT_TRUE(h.ContainCoins);
        h.resetHurdle();
    }
    EXPECT_EQ(tracktest::logLinesWith("every obstacle template is a carrot group"), 1);
}

TEST_F(Rows, MissingTemplatesLeaveTheRowEmpty) {
    HurdleGenerator& none = row(50.0f, {}, {templ(kLine)});
    HurdleGenerator& noRows = row(60.0f, {templ(kPlain)}, {});
    frameOnly();
    none.resetHurdle();
    for (int b = 1; b <= 3; ++b) EXPECT_TRUE(held(none, b).empty());
    int items = 0;
    for (int b = 1; b <= 3; ++b) items += static_cast<int>(held(noRows, b).size());
    // The first two slots are filled from the obstacle templates as usual. Only the third needs a
    // carrot row, so it alone stays empty.
    EXPECT_EQ(items, 2);
    EXPECT_EQ(tracktest::logLinesWith("no obstacle templates"), 1);
    EXPECT_EQ(tracktest::logLinesWith("no carrot row templates"), 1);
}

TEST_F(Rows, ItemsStandAtTheirSlotsWorldPosition) {
    carrot::Object& piece = world().createObject("Floor");
    piece.transform().setPosition(glm::vec3(2.0f, 1.0f, 300.0f));
    HurdleGenerator& h = row(0.0f, {templ(kPlain)}, {templ(kLine)}, &piece);
    h.transform().setLocalPosition(glm::vec3(0.0f, 0.0f, 25.0f));
    frameOnly();
    for (int b = 1; b <= 3; ++b) {
        glm::vec3 at = held(h, b)[0]->transform().position();
        glm::vec3 want = h.slot(b)->transform().position();
        EXPECT_NEAR(glm::distance(at, want), 0.0f, 1e-4f);
    }
    // The piece at 300 plus the row's local 25 gives 325, so the item follows the whole parent
    // chain and not just the row.
    EXPECT_NEAR(held(h, 2)[0]->transform().position().z, 325.0f, 1e-4f);
}

}  // namespace
