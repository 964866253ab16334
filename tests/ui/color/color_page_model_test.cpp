// The colour page's colour rules, its default favourites and tips.
#include "ui/color/color_page_model.h"

#include <gtest/gtest.h>

TEST(ColorPageModel, ChannelEditsReplaceOneByte)
{
    EXPECT_EQ(qm::ArgbWithChannel(0xFF000000, 1, 128), 0xFF800000u);
    EXPECT_EQ(qm::ArgbWithChannel(0xFF123456, 0, 0x40), 0x40123456u);
    EXPECT_EQ(qm::ArgbWithChannel(0xFF123456, 2, 0), 0xFF120056u);
    EXPECT_EQ(qm::ArgbWithChannel(0xFF123456, 3, 0xAB), 0xFF1234ABu);
    EXPECT_EQ(qm::ArgbWithChannel(0xFF123456, 4, 0), 0xFF123456u);
    EXPECT_EQ(qm::ArgbFromChannels(1, 2, 3, 4), 0x01020304u);
}

TEST(ColorPageModel, FieldColoursKeepThePageAlpha)
{
    EXPECT_EQ(qm::ColorFromChanging(0x80FFFFFF, 0x00102030, true), 0x80102030u);
    EXPECT_EQ(qm::ColorFromChanging(0x80FFFFFF, 0x00102030, false), 0x00102030u);
}

TEST(ColorPageModel, DefaultPaletteGreysThenValueRings)
{
    const std::vector<uint32_t> colors = qm::DefaultColorPalette();
    ASSERT_EQ(colors.size(), 142u);
    EXPECT_EQ(colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(colors[1], 0xFFEEEEEEu);
    EXPECT_EQ(colors[15], 0xFF000000u);
    // Hue 0 and hue 360 of the first ring are both pure red; 120 is green.
    EXPECT_EQ(colors[16], 0xFFFF0000u);
    EXPECT_EQ(colors[22], 0xFFFF0000u);
    EXPECT_EQ(colors[18], 0xFF00FF00u);
    // The last ring: value 0.25 at saturation 1/3, hue 300.
    EXPECT_EQ(colors[141 - 1], 0xFF3F2A3Fu);
    for (uint32_t c : colors)
        EXPECT_EQ(c >> 24, 0xFFu);
}

TEST(ColorPageModel, FavouriteTipInLowerCaseHex)
{
    EXPECT_EQ(qm::ColorFavouriteTip(0x80AB0C0F), "R = ab,G = c,B = f,Alpha = 80,Double Click to appliy it");
}
