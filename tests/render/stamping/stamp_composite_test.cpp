#include "render/stamping/brush_stamping.h"

#include "geometry/raster/pixel_ops.h"
#include "platform/classic_rand.h"
#include "render/brushes/paint_brush.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

uint32_t argb(uint32_t a, uint32_t rgb)
{
    return (a << 24) | (rgb & 0xFFFFFF);
}

// The blend spelled out pixel by pixel with its branches, on top of the
// shared single-pixel source-over.
uint32_t referenceBlend(uint32_t s, uint32_t d, int m, bool protect)
{
    const int as = static_cast<int>(s >> 24);
    const int ad = static_cast<int>(d >> 24);
    if (m == 0 || as == 0)
        return d;
    const int a = m == 255 ? as : (m * as) >> 8;
    if (a == 0)
        return d;
    if (protect && ad == 0)
        return d;
    const uint32_t blended = BlendPixelOver(d, argb(static_cast<uint32_t>(a), s));
    return protect ? argb(static_cast<uint32_t>(ad), blended) : blended;
}

} // namespace

// Every pair of stamp and destination alpha under a spread of mask values
// (mask 255 alone reaches every effective alpha), with varied colours, in
// both modes: the branch-free row loop must give the reference result bit
// for bit.
TEST(StampComposite, MatchesTheReferenceBlendForEveryAlphaAndMask)
{
    qm::ClassicRand rng(7);
    auto colour = [&rng] { return static_cast<uint32_t>(rng.next()) << 9 ^ static_cast<uint32_t>(rng.next()); };
    constexpr int kW = 256;
    std::vector<uint32_t> stamp(kW), dest(kW), expected(kW);
    std::vector<uint8_t> mask(kW);
    const qm::Rect dab{0, 0, kW, 1};
    for (int protect = 0; protect < 2; ++protect) {
        for (int ad = 0; ad < 256; ++ad) {
            for (int m : {0, 1, 2, 64, 127, 128, 129, 200, 254, 255}) {
                for (int as = 0; as < kW; ++as) {
                    stamp[as] = argb(static_cast<uint32_t>(as), colour());
                    dest[as] = argb(static_cast<uint32_t>(ad), colour());
                    mask[as] = static_cast<uint8_t>(m);
                    expected[as] = referenceBlend(stamp[as], dest[as], m, protect != 0);
                }
                // Whole rows take the wide path, single pixels the narrow one.
                std::vector<uint32_t> single = dest;
                CompositeStamp(stamp.data(), dest.data(), mask.data(), kW, 1, dab, protect);
                for (int as = 0; as < kW; ++as)
                    CompositeStamp(&stamp[as], &single[as], &mask[as], 1, 1, qm::Rect{0, 0, 1, 1}, protect);
                for (int as = 0; as < kW; ++as) {
                    ASSERT_EQ(dest[as], expected[as]) << "as " << as << " ad " << ad << " m " << m << " p " << protect;
                    ASSERT_EQ(single[as], expected[as]) << "as " << as << " ad " << ad << " m " << m;
                }
            }
        }
    }
}

TEST(StampComposite, SpotValues)
{
    struct Case
    {
        uint32_t stamp;
        uint32_t dest;
        uint8_t mask;
        int protect;
        uint32_t expected;
    };
    const Case cases[] = {
        // Mask 128 halves an opaque stamp pixel: alpha 127 on a clear pixel.
        {0xFF102030, 0x00000000, 128, 0, 0x7F102030},
        // Over an opaque pixel the channels move by a / 256 (arithmetic
        // shift: a darker source rounds toward minus infinity).
        {0x80000000, 0xFF0A0A0A, 255, 0, 0xFF050505},
        {0x80FFFFFF, 0xFF000000, 255, 0, 0xFF7F7F7F},
        // Opaque stamp pixels replace the colour.
        {0xFF123456, 0x80ABCDEF, 255, 0, 0xFF123456},
        // Protected: clear pixels stay, others keep their alpha.
        {0xFF123456, 0x00ABCDEF, 255, 1, 0x00ABCDEF},
        {0xFF123456, 0x40ABCDEF, 255, 1, 0x40123456},
        // Mask 0 and clear stamp pixels leave the destination alone.
        {0xFF123456, 0x40ABCDEF, 0, 0, 0x40ABCDEF},
        {0x00123456, 0x40ABCDEF, 255, 0, 0x40ABCDEF},
    };
    for (const Case& c : cases) {
        uint32_t d = c.dest;
        CompositeStamp(&c.stamp, &d, &c.mask, 1, 1, qm::Rect{0, 0, 1, 1}, c.protect);
        EXPECT_EQ(d, c.expected) << std::hex << c.stamp << " over " << c.dest;
    }
}

// The stamp pixel for destination (x, y) is (x - left, y - top) of the
// unclipped dab; only the overlap is painted, and a null mask is open.
TEST(StampComposite, ClipsTheDabToTheDestination)
{
    constexpr int kW = 6, kH = 5, kS = 4;
    std::vector<uint32_t> stamp(kS * kS);
    for (int i = 0; i < kS * kS; ++i)
        stamp[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    struct Case
    {
        qm::Rect dab;
    };
    const Case cases[] = {{{-2, -1, 2, 3}},  {{4, 3, 8, 7}},  {{1, 1, 5, 5}},
                          {{-10, 0, -6, 4}}, {{6, 0, 10, 4}}, {{0, 0, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<uint32_t> dest(kW * kH, 0);
        std::vector<uint8_t> mask(kW * kH, 255);
        std::vector<uint32_t> open(kW * kH, 0);
        CompositeStamp(stamp.data(), dest.data(), mask.data(), kW, kH, c.dab, 0);
        CompositeStamp(stamp.data(), open.data(), nullptr, kW, kH, c.dab, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= c.dab.left && x < c.dab.right && y >= c.dab.top && y < c.dab.bottom;
                const uint32_t want = inside ? stamp[(y - c.dab.top) * kS + (x - c.dab.left)] : 0;
                ASSERT_EQ(dest[y * kW + x], want) << x << "," << y << " dab " << c.dab.left << "," << c.dab.top;
                ASSERT_EQ(open[y * kW + x], want);
            }
    }
}

TEST(StampComposite, WetCellsPickUpFirstAndPaintAfterwards)
{
    constexpr int kW = 3;
    const uint32_t stamp[kW] = {0xFF0000FF, 0xFF0000FF, 0x000000FF};
    uint32_t dest[kW] = {0xFF102030, 0xFF405060, 0xFF708090};
    const uint8_t mask[kW] = {255, 0, 255};
    qm::ScatterCell cells[kW] = {{0xDEADBEEF, 1}, {0xDEADBEEF, 1}, {0xDEADBEEF, 1}};
    const qm::Rect dab{0, 0, kW, 1};

    // Reset: cells cleared, then loaded with the colour under them where the
    // mask is open; nothing painted.
    CompositeStampWet(stamp, dest, mask, kW, 1, dab, 0, 1, cells);
    EXPECT_EQ(dest[0], 0xFF102030u);
    EXPECT_EQ(cells[0].color, 0xFF102030u);
    EXPECT_EQ(cells[0].flag, 1);
    EXPECT_EQ(cells[1].color, 0u);
    EXPECT_EQ(cells[1].flag, 0);
    EXPECT_EQ(cells[2].color, 0xFF708090u);

    // The next dab ages the cells toward the canvas and paints.
    dest[0] = 0xFF302010;
    CompositeStampWet(stamp, dest, mask, kW, 1, dab, 0, 0, cells);
    EXPECT_EQ(cells[0].color, 0xFF202020u);
    EXPECT_EQ(dest[0], 0xFF0000FFu);
    EXPECT_EQ(dest[1], 0xFF405060u);
    EXPECT_EQ(cells[1].flag, 0);
    EXPECT_EQ(dest[2], 0xFF708090u);

    // Without cells it is the plain composite.
    uint32_t plain[kW] = {0x00000000, 0x00000000, 0x00000000};
    CompositeStampWet(stamp, plain, mask, kW, 1, dab, 0, 1, nullptr);
    EXPECT_EQ(plain[0], 0xFF0000FFu);
}
