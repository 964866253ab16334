#include "geometry/raster/pixel_tiling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

std::vector<int32_t> axisMap(int mode, bool columns, int32_t source, int32_t target)
{
    std::vector<int32_t> map(size_t(target), -1);
    qm::buildTileAxisMap(mode, columns, source, target, map.data());
    return map;
}

} // namespace

TEST(TileIndexMaps, EachModeLaysTheSourceFromItsCorner)
{
    struct Case
    {
        int mode;
        bool columns;
        std::vector<int32_t> map;
    };
    // A 3-pixel source over 7 target pixels.
    const Case cases[] = {
        {1, true, {0, 1, 2, 0, 1, 2, 0}},  {1, false, {0, 1, 2, 0, 1, 2, 0}}, {2, true, {0, 1, 2, 0, 1, 2, 0}},
        {2, false, {2, 0, 1, 2, 0, 1, 2}}, {3, true, {2, 0, 1, 2, 0, 1, 2}},  {3, false, {2, 0, 1, 2, 0, 1, 2}},
        {4, true, {2, 0, 1, 2, 0, 1, 2}},  {4, false, {0, 1, 2, 0, 1, 2, 0}}, {5, true, {1, 2, 0, 1, 2, 0, 1}},
        {5, false, {1, 2, 0, 1, 2, 0, 1}}, {6, true, {0, 1, 2, 2, 1, 0, 0}},  {6, false, {0, 1, 2, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.columns ? " columns" : " rows"));
        EXPECT_EQ(axisMap(c.mode, c.columns, 3, 7), c.map);
    }
    // An axis the source covers maps one to one whatever the mode.
    for (int mode = 1; mode <= 6; ++mode)
        EXPECT_EQ(axisMap(mode, true, 5, 4), (std::vector<int32_t>{0, 1, 2, 3})) << "mode " << mode;
}

TEST(TileIndexMaps, TargetTakesSourcePixelsThroughBothMaps)
{
    // 2 x 2 source, 5 x 3 target, mode 1.
    const Pixels source = {1, 2, 3, 4};
    CPixelBuffer target(qm::Rect{0, 0, 5, 3});
    BuildTileIndexMaps(1, source.data(), 2, 2, target);
    const Pixels expected = {1, 2, 1, 2, 1, 3, 4, 3, 4, 3, 1, 2, 1, 2, 1};
    EXPECT_EQ(Pixels(target.Data(), target.Data() + 15), expected);
}

// Every mode, on a small target and on one large enough to be written past
// the cache: each pixel is the source pixel its row and column maps name
// (the fill copies rows it already made, which must change nothing).
TEST(TileIndexMaps, EveryPixelFollowsBothMapsAtAnySize)
{
    struct Size
    {
        int32_t sw, sh, dw, dh;
    };
    for (const Size z : {Size{7, 5, 37, 23}, Size{5, 3, 2100, 1000}})
        for (int mode = 1; mode <= 6; ++mode) {
            Pixels source(size_t(z.sw) * z.sh);
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = static_cast<uint32_t>(i * 2654435761u);
            CPixelBuffer target(qm::Rect{0, 0, z.dw, z.dh});
            BuildTileIndexMaps(mode, source.data(), z.sw, z.sh, target);
            const auto columns = axisMap(mode, true, z.sw, z.dw);
            const auto rows = axisMap(mode, false, z.sh, z.dh);
            for (int32_t y = 0; y < z.dh; ++y)
                for (int32_t x = 0; x < z.dw; ++x)
                    ASSERT_EQ(target.Data()[size_t(y) * z.dw + x], source[size_t(rows[y]) * z.sw + columns[x]])
                        << "mode " << mode << " target " << z.dw << " x " << z.dh << " at " << x << ", " << y;
        }
}

TEST(TileIndexMaps, OtherModesCopyOnlyTheOverlap)
{
    // A 2 x 2 source under a 3 x 3 target: the rest of the target is left alone
    // and nothing past the source is read.
    const Pixels source = {1, 2, 3, 4};
    for (int mode : {0, -1, 7}) {
        SCOPED_TRACE(mode);
        CPixelBuffer target(qm::Rect{0, 0, 3, 3});
        target.Fill(9);
        BuildTileIndexMaps(mode, source.data(), 2, 2, target);
        EXPECT_EQ(Pixels(target.Data(), target.Data() + 9), (Pixels{1, 2, 9, 3, 4, 9, 9, 9, 9}));
    }
    // A wider source is read at its own row length.
    const Pixels wide = {1, 2, 3, 4, 5, 6};
    CPixelBuffer target(qm::Rect{0, 0, 2, 2});
    BuildTileIndexMaps(0, wide.data(), 3, 2, target);
    EXPECT_EQ(Pixels(target.Data(), target.Data() + 4), (Pixels{1, 2, 4, 5}));
}

TEST(CompositeOverBackground, BlendsByIntegerRules)
{
    struct Case
    {
        uint32_t pixel;
        uint32_t background;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x80FF0000u, 0xFFFFFFFFu, 0xFFFF7F7Fu}, // half-transparent red over white
        {0x00123456u, 0x80ABCDEFu, 0x80ABCDEFu}, // clear pixel takes the background
        {0xFF123456u, 0x80ABCDEFu, 0xFF123456u}, // opaque pixel stays
        {0x40123456u, 0x00ABCDEFu, 0x40123456u}, // clear background leaves the pixel
        // Both partly transparent: A = 255 - (127 * 127 >> 8) = 192, w = 128 * 256 / 192 = 170.
        {0x80FF0000u, 0x800000FFu, 0xC0A90055u},
    };
    for (const Case& c : cases) {
        uint32_t p = c.pixel;
        qm::compositeOverBackground(&p, 1, c.background);
        EXPECT_EQ(p, c.expected) << std::hex << c.pixel << " over " << c.background;
    }
}

TEST(PixelHelpers, PremultiplyAndFlip)
{
    Pixels p = {0x80FF8040u, 0x00FFFFFFu, 0xFF102030u, 0x01020304u};
    qm::premultiplyOpaque(p.data(), p.size());
    EXPECT_EQ(p, (Pixels{0xFF7F4020u, 0xFF000000u, 0xFF0F1F2Fu, 0xFF000000u}));
    Pixels rows = {1, 2, 3, 4, 5, 6};
    qm::flipRows(rows.data(), 2, 3);
    EXPECT_EQ(rows, (Pixels{5, 6, 3, 4, 1, 2}));
}
