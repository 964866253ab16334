/*
 * Checks dialog-unit scaling by quarters of the base width and eighths of the base height,
 * rounding halves away from zero, and the swap of red and blue between ARGB and COLORREF values.
 */
#include "ui/controls/color_ref.h"
#include "ui/controls/dialog_units.h"

#include <gtest/gtest.h>

TEST(DialogUnits, ToPixels)
{
    // The classic 8-point dialog font: 6 x 13 base units.
    const qm::DialogBaseUnits base{6, 13};
    EXPECT_EQ(qm::DialogUnitsToPixelsX(84, base), 126);
    EXPECT_EQ(qm::DialogUnitsToPixelsY(11, base), 18); // 17.875 rounds up
    EXPECT_EQ(qm::DialogUnitsToPixelsX(1, base), 2);   // 1.5 rounds away from zero
    EXPECT_EQ(qm::DialogUnitsToPixelsX(-1, base), -2);
    EXPECT_EQ(qm::DialogUnitsToPixelsY(8, base), 13);
    EXPECT_EQ(qm::AverageCharWidthFromAlphabet(312), 6);
    // 300 / 52 letters is about 5.77, so the average is rounded and not cut to 5.
    EXPECT_EQ(qm::AverageCharWidthFromAlphabet(300), 6);
}

TEST(ColorRef, ConversionsAndChannels)
{
    static_assert(qm::ColorRefFromArgb(0x80FF2010) == 0x1020FF);
    // A COLORREF has no alpha, so the one-argument form fills in 0xFF.
    static_assert(qm::ArgbFromColorRef(0x1020FF) == 0xFFFF2010);
    static_assert(qm::ArgbFromColorRef(0x1020FF, 0x80) == 0x80FF2010);
    static_assert(qm::ArgbChannel(0x80FF2010, qm::kChannelAlpha) == 0x80);
    static_assert(qm::ArgbChannel(0x80FF2010, qm::kChannelRed) == 0xFF);
    static_assert(qm::ArgbChannel(0x80FF2010, qm::kChannelGreen) == 0x20);
    static_assert(qm::ArgbChannel(0x80FF2010, qm::kChannelBlue) == 0x10);
    EXPECT_EQ(qm::ColorRefRed(0x0A0B0C), 0x0C);
    EXPECT_EQ(qm::ColorRefBlue(0x0A0B0C), 0x0A);
}
