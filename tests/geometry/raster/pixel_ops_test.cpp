#include "geometry/raster/pixel_ops.h"

#include <gtest/gtest.h>

// The two rules for a byte at 255 give different bytes; decorations, masks
// and brush tips each keep the one their pictures were made with.
TEST(PixelOps, ByteProductsKeepTheirRuleForFullBytes)
{
    struct Case
    {
        uint32_t a, b, keepFull, exactFull;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {0, 255, 0, 0},     {255, 0, 0, 0}, {255, 255, 255, 255}, {200, 255, 200, 200},
        {255, 200, 199, 200}, {128, 128, 64, 64}, {1, 255, 1, 1}, {255, 1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::mulByteKeepFull(c.a, c.b), c.keepFull) << c.a << " x " << c.b;
        EXPECT_EQ(qm::mulByteExactFull(c.a, c.b), c.exactFull) << c.a << " x " << c.b;
    }
}

TEST(PixelOps, PixelOverColourIsTheColourDrawnUnder)
{
    const uint32_t colour = 0xFF336699u;
    EXPECT_EQ(qm::pixelOverColor(0x00FFFFFFu, colour), colour);
    EXPECT_EQ(qm::pixelOverColor(0xFF102030u, colour), 0xFF102030u);
    EXPECT_EQ(qm::pixelOverColor(0x80FF0000u, 0x00000000u), 0x80FF0000u);
    for (uint32_t p : {0x80FF0000u, 0x4000FF00u, 0xC01234ABu})
        EXPECT_EQ(qm::pixelOverColor(p, colour), BlendPixelOver(colour, p));
    EXPECT_EQ(qm::withAlpha(0x12345678u, 0x9Au), 0x9A345678u);
    EXPECT_EQ(qm::alphaOf(0x9A345678u), 0x9Au);
}
