// Texture size rules and upload buffers (no context needed).
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Restores the process-wide values a test changes.
class TextureRules : public testing::Test
{
protected:
    void SetUp() override
    {
        m_max = qm::maxTextureSize();
        m_npot = qm::npotSupport();
        qm::setMaxTextureSize(1024);
    }
    void TearDown() override
    {
        qm::setMaxTextureSize(m_max);
        qm::setNpotSupport(m_npot);
    }
    int m_max = 0;
    int m_npot = 0;
};

TEST_F(TextureRules, SizesArePowersOfTwoStrictlyAboveAndCapped)
{
    struct Case
    {
        qm::Size in;
        int any;
        qm::Size pow2;
        qm::Size capped;
    };
    const Case cases[] = {
        {{256, 256}, 0, {512, 512}, {512, 512}},       {{300, 40}, 0, {512, 64}, {512, 64}},
        {{300, 40}, 1, {300, 40}, {300, 40}},          {{1, 255}, 0, {2, 256}, {2, 256}},
        {{0, 1000}, 0, {1, 1024}, {1, 1024}},          {{1024, 1000}, 0, {2048, 1024}, {1024, 1024}},
        {{1024, 5000}, 1, {1024, 5000}, {1024, 1024}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PowerOfTwoSize(c.in, c.any), c.pow2) << c.in.width << "x" << c.in.height;
        EXPECT_EQ(TextureSizeFor(c.in, c.any), c.capped) << c.in.width << "x" << c.in.height;
    }
}

TEST_F(TextureRules, PaddingRepeatsEdgesAndLeavesTheBottomTransparent)
{
    // 3 x 1 into 4 x 2: no left or top border, column 3 repeats the last pixel.
    const uint32_t row[3] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
    qm::Size size;
    auto block = PadToTexture(row, 3, 1, 0, size);
    ASSERT_EQ(size, (qm::Size{4, 2}));
    EXPECT_EQ(std::vector<uint32_t>(block.get(), block.get() + 8),
              (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000003u, 0, 0, 0, 0}));

    // 2 x 2 into 4 x 4 (sizes strictly greater): one column and one row of
    // border on the left and top, the top row repeating the first image row.
    const uint32_t square[4] = {1, 2, 3, 4};
    block = PadToTexture(square, 2, 2, 0, size);
    ASSERT_EQ(size, (qm::Size{4, 4}));
    EXPECT_EQ(std::vector<uint32_t>(block.get(), block.get() + 16),
              (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0, 0}));

    // Any size accepted: the image itself.
    block = PadToTexture(square, 2, 2, 1, size);
    ASSERT_EQ(size, (qm::Size{2, 2}));
    EXPECT_EQ(std::vector<uint32_t>(block.get(), block.get() + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(TextureRules, ChangedRectIsClippedAndMovedIntoThePaddedTexture)
{
    // 6 x 3 pads to 8 x 4: offsets (1, 0).
    std::vector<uint32_t> image(18);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint32_t>(i);
    qm::Rect rect{4, 1, 9, 2};
    auto block = CopyRectForTexture(image.data(), 6, 3, 0, rect);
    EXPECT_EQ(rect, (qm::Rect{5, 1, 7, 2}));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 10u);
    EXPECT_EQ(block[1], 11u);

    qm::Rect outside{10, 10, 12, 12};
    EXPECT_EQ(CopyRectForTexture(image.data(), 6, 3, 0, outside), nullptr);
}

TEST_F(TextureRules, TilesCoverTheBufferRowMajorTopFirst)
{
    const auto tiles = qm::textureTiles(2500, 700, 1024);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], (qm::Rect{0, 0, 1024, 700}));
    EXPECT_EQ(tiles[1], (qm::Rect{1024, 0, 2048, 700}));
    EXPECT_EQ(tiles[2], (qm::Rect{2048, 0, 2500, 700}));
    EXPECT_EQ(TextureSizeFor(qm::Size{452, 700}, 0), (qm::Size{512, 1024}));

    const auto grid = qm::textureTiles(1025, 2048, 1024);
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[1], (qm::Rect{1024, 0, 1025, 1024}));
    EXPECT_EQ(grid[2], (qm::Rect{0, 1024, 1024, 2048}));
    EXPECT_TRUE(qm::textureTiles(0, 10, 1024).empty());
}

TEST(CastPoint, BottomEdgeStaysAndTheTopEdgeStaysFinite)
{
    const float w = 200.0f, h = 100.0f, left = 10.0f, top = 20.0f;
    // Bottom edge: t = 0, the point does not move off the line y = top + H.
    const CPointF bottom = qm::castPoint(50.0f, h, w, h, left, top, CVector3(0.3f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(bottom.x, 60.0f);
    EXPECT_FLOAT_EQ(bottom.y, 120.0f);
    // Top edge: 0.1 H z / y below the bottom edge, shifted sideways by x.
    const CPointF top1 = qm::castPoint(0.0f, 0.0f, w, h, left, top, CVector3(0.0f, 1.0f, 2.0f));
    EXPECT_NEAR(top1.y, 120.0f + 0.1f * h * 2.0f / 1.0f, 1e-3);
    // A cast vector with y = 0 would divide by zero at the top edge.
    for (float y : {0.0f, -0.5f, -1.0f}) {
        const CPointF p = qm::castPoint(0.0f, 0.0f, w, h, left, top, CVector3(0.5f, y, 1.0f));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << y;
    }
}

} // namespace
