// Large blocks kept once freed: the buffers of a render of a large object
// come back to the next render of the same size instead of being mapped and
// faulted in again, a somewhat smaller or a little larger one still finds
// its block, a much smaller or much larger one does not, blocks the heap keeps anyway are left
// to it, and what is kept stays within its bound, the oldest going first;
// a block freed while no render runs goes back to the system.
#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kMB = size_t(1) << 20;

} // namespace

TEST(LargeBlocks, AFreedLargeBlockServesTheNextOneThatFitsIt)
{
    const qm::LargeBlockReuse render;
    qm::DropKeptLargeBlocks();
    const struct
    {
        const char* what;
        size_t first;
        size_t second;
        bool same;
    } cases[] = {
        {"the same size again", 40 * kMB, 40 * kMB, true},
        {"a few rows smaller", 40 * kMB, 39 * kMB, true},
        {"a quarter smaller", 48 * kMB, 36 * kMB, true},
        {"half the size", 80 * kMB, 40 * kMB, false},
        {"a few rows larger", 40 * kMB, 42 * kMB, true},
        {"an eighth larger", 40 * kMB, 45 * kMB, true},
        {"a fifth larger", 40 * kMB, 48 * kMB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* address = nullptr;
        {
            auto block = qm::NewLargeBlock<uint8_t>(c.first);
            block[c.first - 1] = 1;
            address = block.get();
        }
        auto again = qm::NewLargeBlock<uint8_t>(c.second);
        EXPECT_EQ(again.get() == address, c.same);
        again[c.second - 1] = 2;
        again.reset();
        qm::DropKeptLargeBlocks();
    }
    // A block the heap keeps itself is left to the heap.
    qm::NewLargeBlock<uint8_t>(8 * kMB).reset();
    EXPECT_EQ(qm::KeptLargeBlockBytes(), 0u);
}

TEST(LargeBlocks, WhatIsKeptStaysWithinItsBoundTheOldestGoingFirst)
{
    const qm::LargeBlockReuse render;
    qm::DropKeptLargeBlocks();
    // Three fit the bound with their room to grow, four do not.
    const size_t size = 50 * kMB;
    std::vector<uint8_t*> addresses;
    {
        std::vector<qm::LargeBlock<uint8_t>> blocks;
        for (int i = 0; i < 5; ++i) {
            blocks.push_back(qm::NewLargeBlock<uint8_t>(size));
            addresses.push_back(blocks.back().get());
        }
        for (auto& block : blocks)
            block.reset();
    }
    EXPECT_LE(qm::KeptLargeBlockBytes(), qm::kKeptLargeBlockBytes);
    EXPECT_GE(qm::KeptLargeBlockBytes(), 3 * size);
    // The three freed last are the ones kept.
    std::vector<qm::LargeBlock<uint8_t>> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(qm::NewLargeBlock<uint8_t>(size));
    EXPECT_EQ(qm::KeptLargeBlockBytes(), 0u);
    for (const auto& block : taken)
        EXPECT_NE(std::find(addresses.begin() + 2, addresses.end(), block.get()), addresses.end());
    // A block larger than the bound is never kept.
    taken.clear();
    qm::DropKeptLargeBlocks();
    qm::NewLargeBlock<uint8_t>(qm::kKeptLargeBlockBytes + kMB).reset();
    EXPECT_EQ(qm::KeptLargeBlockBytes(), 0u);
}

// A picture's pixels freed when its object goes for good, no render
// running: nothing of them is held.
TEST(LargeBlocks, ABlockFreedWhileNoRenderRunsIsNotKept)
{
    qm::DropKeptLargeBlocks();
    auto picture = qm::NewLargeBlock<uint8_t>(64 * kMB);
    picture[0] = 1;
    picture.reset();
    EXPECT_EQ(qm::KeptLargeBlockBytes(), 0u);
    {
        const qm::LargeBlockReuse render;
        qm::NewLargeBlock<uint8_t>(64 * kMB).reset();
    }
    EXPECT_GE(qm::KeptLargeBlockBytes(), 64 * kMB);
    qm::DropKeptLargeBlocks();
}
