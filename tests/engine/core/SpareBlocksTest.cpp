#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/SpareBlocks.h"

namespace {

TEST(SpareBlocks, ComeBackLastInFirstOutWithTheirContentsGone) {
    alignas(void*) unsigned char blocks[3][32];
    carrot::SpareBlocks spares(sizeof blocks[0]);
    EXPECT_EQ(spares.blockSize(), sizeof blocks[0]);
    for (auto& b : blocks) {
        std::memset(b, 0xab, sizeof b);
        spares.give(b);
    }
    EXPECT_EQ(spares.size(), 3u);
    for (int i = 2; i >= 0; --i) EXPECT_EQ(spares.take(), blocks[i]);
    EXPECT_EQ(spares.take(), nullptr) << "none kept";
    EXPECT_EQ(spares.size(), 0u);
}

}  // namespace
