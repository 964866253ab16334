// Large blocks' pages kept once freed: the buffers of a render of a large
// object come back to the next render instead of being mapped and faulted
// in again, whatever the sizes of its buffers; small blocks, and mid-sized
// ones outside a render, are left to the heap; what is kept stays within its
// bound, the oldest going first; a block freed while no render runs goes
// back to the system.
#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr size_t kMB = size_t(1) << 20;
constexpr size_t kPage = 2 * kMB;

size_t wholePages(size_t bytes)
{
    return (bytes + kPage - 1) / kPage * kPage;
}

// A mark in each large page of a block, told apart by the page's number.
void markPages(uint8_t* block, size_t bytes)
{
    for (size_t at = 0; at < bytes; at += kPage)
        block[at] = static_cast<uint8_t>(at / kPage + 1);
}

bool holdsMarks(const uint8_t* block, size_t bytes)
{
    for (size_t at = 0; at < bytes; at += kPage) {
        if (block[at] != static_cast<uint8_t>(at / kPage + 1))
            return false;
    }
    return true;
}

} // namespace

// A smaller or equal block is the freed one's head; a larger one holds the
// freed pages, moved, with their bytes, and fresh ones past them.
TEST(LargeBlocks, AFreedBlocksPagesServeTheNextLargeBlockWhateverItsSize)
{
    const qm::LargeBlockReuse render;
    qm::DropKeptLargeBlocks();
    const struct
    {
        const char* what;
        size_t first;
        size_t second;
    } cases[] = {
        {"the same size again", 40 * kMB, 40 * kMB},   {"a few rows smaller", 40 * kMB, 37 * kMB + 12345},
        {"half the size", 80 * kMB, 40 * kMB},         {"a few rows larger", 40 * kMB, 42 * kMB},
        {"three times the size", 40 * kMB, 120 * kMB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* address = nullptr;
        {
            auto block = qm::NewLargeBlock<uint8_t>(c.first);
            markPages(block.get(), c.first);
            address = block.get();
        }
        EXPECT_EQ(qm::KeptLargeBlockBytes(), c.first);
        auto again = qm::NewLargeBlock<uint8_t>(c.second);
        if (c.second <= c.first) {
            EXPECT_EQ(again.get(), address);
            EXPECT_EQ(qm::KeptLargeBlockBytes(), wholePages(c.first) - wholePages(c.second));
        } else {
            EXPECT_TRUE(holdsMarks(again.get(), c.first));
            EXPECT_EQ(qm::KeptLargeBlockBytes(), 0u);
        }
        // Every byte of it is there to write.
        std::fill_n(again.get(), c.second, uint8_t(7));
        again.reset();
        qm::DropKeptLargeBlocks();
    }
}

// The heap serves small blocks, and mid-sized ones outside a render (a
// tool's buffer made and freed on every move stays with the heap); in a
// render a mid-sized block comes from the kept pages, whichever thread asks,
// so that the masks made on the row workers come back to the next render.
TEST(LargeBlocks, MidSizedBlocksAreKeptOnlyInARender)
{
    const struct
    {
        const char* what;
        size_t bytes;
        bool rendering;
        bool mapped;
        bool kept;
    } cases[] = {
        {"a small block in a render", 3 * kMB, true, false, false},
        {"a mid-sized block in a render", 11 * kMB, true, true, true},
        {"a mid-sized block outside a render", 11 * kMB, false, false, false},
        {"a large block outside a render", 40 * kMB, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qm::DropKeptLargeBlocks();
        const size_t before = qm::LargeBlockBytesInUse();
        std::optional<qm::LargeBlockReuse> render;
        if (c.rendering)
            render.emplace();
        auto block = qm::NewLargeBlock<uint8_t>(c.bytes);
        std::fill_n(block.get(), c.bytes, uint8_t(3));
        EXPECT_EQ(qm::LargeBlockBytesInUse() > before, c.mapped);
        block.reset();
        EXPECT_EQ(qm::LargeBlockBytesInUse(), before);
        EXPECT_EQ(qm::KeptLargeBlockBytes(), c.kept ? wholePages(c.bytes) : 0u);
    }
    qm::DropKeptLargeBlocks();
}

TEST(LargeBlocks, WhatIsKeptStaysWithinItsBoundTheOldestGoingFirst)
{
    const qm::LargeBlockReuse render;
    qm::DropKeptLargeBlocks();
    // Three fit the bound whole and a fourth in part.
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
    EXPECT_EQ(qm::KeptLargeBlockBytes(), qm::kKeptLargeBlockBytes);
    // The three freed last are kept whole.
    std::vector<qm::LargeBlock<uint8_t>> taken;
    for (int i = 0; i < 3; ++i)
        taken.push_back(qm::NewLargeBlock<uint8_t>(size));
    EXPECT_EQ(qm::KeptLargeBlockBytes(), qm::kKeptLargeBlockBytes - 3 * size);
    for (const auto& block : taken)
        EXPECT_NE(std::find(addresses.begin() + 2, addresses.end(), block.get()), addresses.end());
    // Of a block larger than the bound, the bound's worth is kept.
    taken.clear();
    qm::DropKeptLargeBlocks();
    qm::NewLargeBlock<uint8_t>(qm::kKeptLargeBlockBytes + 4 * kMB).reset();
    EXPECT_EQ(qm::KeptLargeBlockBytes(), qm::kKeptLargeBlockBytes);
    qm::DropKeptLargeBlocks();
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
