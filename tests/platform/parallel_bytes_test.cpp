/*
 * Runs the byte fill, the byte copy and the 32-bit word fill over the same range of sizes, from
 * nothing to past 8 MB. Each result is checked for a fully written span and for untouched
 * neighbours on both sides.
 */
#include "platform/parallel_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Spans below, at and past the size that is split, ending inside a piece,
// each written between two guard bytes that must stay.
TEST(ParallelBytes, FillsAndCopiesWriteExactlyTheirSpan)
{
    constexpr size_t kMB = size_t(1) << 20;
    for (const size_t n : {size_t(0), size_t(1), 8 * kMB - 1, 8 * kMB, 8 * kMB + 3, 11 * kMB + 5}) {
        std::vector<uint8_t> bytes(n + 2, 0xEE);
        // Starting one element in leaves room for the front guard and also gives the fill an
        // unaligned start.
        qm::fillBytes(bytes.data() + 1, 0x5A, n);
        EXPECT_EQ(bytes.front(), 0xEE);
        EXPECT_EQ(bytes.back(), 0xEE);
        EXPECT_EQ(std::count(bytes.begin() + 1, bytes.end() - 1, 0x5A), static_cast<ptrdiff_t>(n)) << n;

        std::vector<uint8_t> source(n);
        // The values wrap from 255 to 0, and neighbouring bytes always differ, so a piece copied
        // one byte off would show.
        std::iota(source.begin(), source.end(), uint8_t{3});
        qm::copyBytes(bytes.data() + 1, source.data(), n);
        EXPECT_EQ(bytes.front(), 0xEE);
        EXPECT_EQ(bytes.back(), 0xEE);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), bytes.begin() + 1)) << n;

        // The remainder varies the word count around a quarter of n: 8 MB - 1 gives 2097151 + 1 =
        // 2097152 words, exactly 8 MB.
        const size_t words = n / 4 + n % 3;
        std::vector<uint32_t> pixels(words + 2, 0xEEEEEEEEu);
        qm::fillWords(pixels.data() + 1, 0x12345678u, words);
        EXPECT_EQ(pixels.front(), 0xEEEEEEEEu);
        EXPECT_EQ(pixels.back(), 0xEEEEEEEEu);
        EXPECT_EQ(std::count(pixels.begin() + 1, pixels.end() - 1, 0x12345678u), static_cast<ptrdiff_t>(words)) << n;
    }
}

} // namespace
