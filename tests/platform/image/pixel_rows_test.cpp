#include "platform/image/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every width around the eight-pixel steps, every start of the target
// within a 32-byte block, cached and streamed: each word is the pixel's three
// stored bytes with alpha 255, and nothing past the row is written.
TEST(PixelRows, BgrRowMatchesEveryPixelAtAnyWidthAndAlignment)
{
    for (int64_t width = 1; width <= 41; ++width)
        for (int offset = 0; offset < 8; ++offset)
            for (bool stream : {false, true}) {
                std::vector<uint8_t> src(size_t(3 * width));
                for (size_t i = 0; i < src.size(); ++i)
                    src[i] = static_cast<uint8_t>(i * 37 + width);
                std::vector<uint32_t> block(size_t(width) + 16, 0x12345678u);
                uint32_t* dst = block.data() + offset;
                qm::bgrRowToBgra(src.data(), dst, width, stream);
                qm::finishStreamedRows();
                for (int64_t x = 0; x < width; ++x) {
                    const uint8_t* p = &src[size_t(3 * x)];
                    const uint32_t want = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                    ASSERT_EQ(dst[x], want) << "width " << width << " offset " << offset << " x " << x;
                }
                for (size_t i = 0; i < block.size(); ++i) {
                    // Braces: the assertion macro ends in an if of its own.
                    if (block.data() + i < dst || block.data() + i >= dst + width) {
                        ASSERT_EQ(block[i], 0x12345678u) << "width " << width << " wrote outside the row";
                    }
                }
            }
}

// The other two converters, at every width around their steps: each output
// pixel holds its source bytes, and nothing past the row is written.
TEST(PixelRows, PackAndInterleaveMatchEveryPixelAtAnyWidth)
{
    for (int64_t width = 1; width <= 41; ++width) {
        std::vector<uint32_t> words(size_t(width) + 1);
        std::vector<uint8_t> alpha(size_t(width) + 8);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint32_t>(i * 0x9E3779B1u + width);
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = static_cast<uint8_t>(i * 53 + 7);
        std::vector<uint8_t> packed(size_t(3 * width) + 16, 0xAB);
        qm::bgraRowToBgr(words.data(), packed.data(), width, words.data());
        std::vector<uint8_t> joined(size_t(4 * width) + 16, 0xCD);
        qm::bgrAlphaRowToBgra(packed.data(), alpha.data(), joined.data(), width);
        for (int64_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const auto want = static_cast<uint8_t>(words[size_t(x)] >> (8 * c));
                ASSERT_EQ(packed[size_t(3 * x + c)], want) << "width " << width << " x " << x;
                ASSERT_EQ(joined[size_t(4 * x + c)], want) << "width " << width << " x " << x;
            }
        for (int64_t x = 0; x < width; ++x)
            ASSERT_EQ(joined[size_t(4 * x + 3)], alpha[size_t(x)]) << "width " << width << " x " << x;
        for (size_t i = size_t(3 * width); i < packed.size(); ++i)
            ASSERT_EQ(packed[i], 0xAB) << "width " << width << " packed past the row";
        for (size_t i = size_t(4 * width); i < joined.size(); ++i)
            ASSERT_EQ(joined[i], 0xCD) << "width " << width << " joined past the row";
    }
}

TEST(PixelRows, OnlyLargePicturesAreStreamed)
{
    EXPECT_FALSE(qm::streamPictureRows(640 * 480 * 4));
    EXPECT_TRUE(qm::streamPictureRows(size_t(4000) * 3000 * 4));
}

} // namespace
