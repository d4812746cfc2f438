#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Pool.h"
#include "engine/core/SpareCapacity.h"
#include "engine/core/World.h"

namespace {

using carrot::SpareCapacity;

std::vector<int> listWithCapacity(std::size_t n) {
    std::vector<int> v;
    v.reserve(n);
    v.push_back(7);
    return v;
}

TEST(SpareCapacity, HandsBackTheMemoryItWasGivenRoomiestFirst) {
    SpareCapacity<std::vector<int>> spares;
    std::vector<int> small = listWithCapacity(10), large = listWithCapacity(100), middle = listWithCapacity(50);
    const int* smallData = small.data();
    const int* largeData = large.data();
    const int* middleData = middle.data();
    EXPECT_TRUE(spares.give(std::move(small)));
    EXPECT_TRUE(spares.give(std::move(large)));
    EXPECT_TRUE(spares.give(std::move(middle)));
    EXPECT_EQ(spares.size(), 3u);

    const int* expected[] = {largeData, middleData, smallData};
    for (const int* data : expected) {
        std::vector<int> into;
        ASSERT_TRUE(spares.take(into));
        EXPECT_EQ(into.data(), data);
    }
    // Empty: the list asked for keeps what it held.
    std::vector<int> into = {1, 2, 3};
    EXPECT_FALSE(spares.take(into));
    EXPECT_EQ(into, (std::vector<int>{1, 2, 3}));
}

TEST(SpareCapacity, RefusesWhatHoldsNoMemoryAndWhatIsBeyondItsLimit) {
    SpareCapacity<std::string> spares(2);
    std::string shortText = "abc";  // inside the string itself: no memory to keep
    EXPECT_FALSE(spares.give(std::move(shortText)));
    EXPECT_EQ(spares.size(), 0u);

    std::string first(100, 'a'), second(200, 'b'), third(300, 'c');
    EXPECT_TRUE(spares.give(std::move(first)));
    EXPECT_TRUE(spares.give(std::move(second)));
    const char* thirdData = third.data();
    EXPECT_FALSE(spares.give(std::move(third)));
    EXPECT_EQ(third.data(), thirdData) << "a refused text stays with its owner";
    EXPECT_EQ(third, std::string(300, 'c'));
    EXPECT_EQ(spares.size(), 2u);
}

TEST(SpareCapacity, RecordsOfListsComeBackLastInFirstOut) {
    struct Lists {
        std::vector<int> a, b;
    };
    SpareCapacity<Lists> spares(1);
    Lists first{listWithCapacity(8), listWithCapacity(9)}, second{listWithCapacity(4), {}};
    const int* firstA = first.a.data();
    EXPECT_TRUE(spares.give(std::move(first)));
    EXPECT_FALSE(spares.give(std::move(second))) << "one at most";
    Lists into;
    ASSERT_TRUE(spares.take(into));
    EXPECT_EQ(into.a.data(), firstA);
    EXPECT_FALSE(spares.take(into));
}

TEST(SpareCapacity, AWarmedStoreServesEveryRoundFromTheSameMemory) {
    // Lists of different lengths are made and dropped each round, as a run makes and drops its effects. The
    // roomiest spare goes to the first taker, who may not be the one that needs it most: a list may grow in
    // the second round too, but from the third on nothing grows and the same buffers serve every round.
    SpareCapacity<std::vector<int>> spares;
    const std::size_t lengths[] = {3, 40, 12};
    std::vector<const int*> before;
    for (int round = 0; round < 6; ++round) {
        std::vector<std::vector<int>> lists(3);
        std::vector<const int*> buffers;
        for (std::size_t i = 0; i < 3; ++i) {
            spares.take(lists[i]);
            lists[i].clear();
            lists[i].resize(lengths[i], round);
            buffers.push_back(lists[i].data());
        }
        std::sort(buffers.begin(), buffers.end());
        if (round >= 2) {
            EXPECT_EQ(buffers, before) << "round " << round;
        }
        before = buffers;
        for (auto& l : lists) EXPECT_TRUE(spares.give(std::move(l)));
        EXPECT_EQ(spares.size(), 3u);
    }
}

TEST(SpareCapacity, APoolsBlockGivenBackServesTheNextRequestNotTheHeap) {
    using Pool = carrot::BlockPool<1237, 16>;  // a size of its own, so no record shares its blocks
    void* first = Pool::take();
    Pool::give(first);
    // A heap request of the same size in between: it would get the block had the pool freed it.
    void* heap = ::operator new(Pool::kSize, std::align_val_t(Pool::kAlign));
    void* again = Pool::take();
    void* another = Pool::take();
    EXPECT_EQ(again, first);
    EXPECT_NE(heap, first);
    EXPECT_NE(another, first) << "a block in use is not handed out twice";
    ::operator delete(heap, std::align_val_t(Pool::kAlign));
    Pool::give(another);
    Pool::give(again);
}

TEST(SpareCapacity, ADeletedObjectsNameMemoryGoesToTheNextObject) {
    // Longer than any other name, so it is the roomiest spare.
    const std::string longName(1 << 16, 'n');
    const char* memory = nullptr;
    {
        carrot::World world;
        carrot::Object& o = world.createObject(longName);
        memory = o.name.data();
    }
    carrot::World world;
    carrot::Object& next = world.createObject("Next");
    EXPECT_EQ(next.name, "Next");
    EXPECT_EQ(next.name.data(), memory);
}

TEST(SpareCapacity, ALoadedLevelKeepsAListOfChildrenWaitingForEachOfItsObjects) {
    carrot::World world;
    // The level's parents take every spare list earlier users left (the store holds 4096 at most), so the
    // lists waiting after the load are the ones it keeps.
    for (int i = 0; i < 4200; ++i) world.createObject("Child", &world.createObject("Level"));
    world.markLevelLoaded();
    // Made mid-run: the first child of each finds a roomy list kept up front, not one grown for it.
    for (int i = 0; i < 50; ++i) {
        carrot::Object& parent = world.createObject("Made");
        for (int k = 0; k < 12; ++k) world.createObject("Child", &parent);
        EXPECT_GE(parent.transform().children().capacity(), 16u) << "parent " << i;
    }
}

}  // namespace
