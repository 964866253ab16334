// The colour bar and the colour field: pixels, picks and indicator moves in
// each mode, and the colour conversions they rest on.
#include "ui/color/color_field_model.h"

#include <gtest/gtest.h>

using qm::ColorBarModel;
using qm::ColorFieldModel;

TEST(ColorFieldModel, HsvRoundTripsThroughPrimaryAndGreyColours)
{
    struct Case
    {
        uint32_t argb;
        float h, s, v;
    };
    const Case cases[] = {
        {0xFFFF0000, 0.0f, 1.0f, 1.0f},   {0xFF00FF00, 120.0f, 1.0f, 1.0f},
        {0xFF0000FF, 240.0f, 1.0f, 1.0f}, {0xFF808080, 0.0f, 0.0f, 128.0f / 255.0f},
        {0x00000000, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const qm::Hsv hsv = qm::HsvFromArgb(c.argb);
        EXPECT_NEAR(hsv.h, c.h, 1e-3) << std::hex << c.argb;
        EXPECT_NEAR(hsv.s, c.s, 1e-5) << std::hex << c.argb;
        EXPECT_NEAR(hsv.v, c.v, 1e-5) << std::hex << c.argb;
        EXPECT_EQ(qm::RgbFromHsv(hsv.h, hsv.s, hsv.v), c.argb & 0x00FFFFFF) << std::hex << c.argb;
    }
    // 360 degrees is red again; components are truncated, not rounded.
    EXPECT_EQ(qm::RgbFromHsv(360.0f, 1.0f, 1.0f), 0xFF0000u);
    EXPECT_EQ(qm::RgbFromHsv(0.0f, 0.0f, 0.999f), 0xFEFEFEu);
}

TEST(ColorFieldModel, HueBarPicksAndShowsTheSameHueAtARow)
{
    ColorBarModel bar;
    bar.SetMode(1, 0xFFFF0000, 100);
    // Red sits at the bottom end of the hue bar (hue 0 = 360 at the top).
    EXPECT_EQ(bar.IndicatorY(), 100);
    const uint32_t picked = bar.PickAt(25, 100);
    EXPECT_EQ(bar.IndicatorY(), 25);
    EXPECT_NEAR(qm::HsvFromArgb(picked).h, 270.0f, 0.5f);
    const std::vector<uint32_t> pixels = bar.Pixels(10, 100);
    ASSERT_EQ(pixels.size(), 1000u);
    EXPECT_EQ(pixels[25 * 10], picked);
    EXPECT_EQ(pixels[25 * 10 + 9], picked);
    // Outside the strip the pick holds at its ends.
    bar.PickAt(-30, 100);
    EXPECT_EQ(bar.IndicatorY(), 0);
    bar.PickAt(500, 100);
    EXPECT_EQ(bar.IndicatorY(), 100);
}

TEST(ColorFieldModel, BarIndicatorFollowsTheColourUnlessKept)
{
    struct Case
    {
        int mode;
        uint32_t argb;
        int y;
    };
    // Mode 0 value, 1 hue, 2 saturation, on a bar 200 high.
    const Case cases[] = {
        {0, 0xFF800000, 100}, {0, 0xFFFFFFFF, 0},   {0, 0xFF000000, 200}, {1, 0xFF00FF00, 134},
        {1, 0xFFFF0000, 200}, {2, 0xFFFF8080, 100}, {2, 0xFF808080, 200},
    };
    for (const Case& c : cases) {
        ColorBarModel bar;
        bar.SetMode(c.mode, c.argb, 200);
        EXPECT_EQ(bar.IndicatorY(), c.y) << c.mode << " " << std::hex << c.argb;
        bar.PickAt(17, 200);
        bar.SetColor(c.argb, 200, true);
        EXPECT_EQ(bar.IndicatorY(), 17);
    }
    // The value bar keeps hue and saturation fixed: its top row is the
    // colour at full value.
    ColorBarModel bar;
    bar.SetMode(0, 0xFF800000, 64);
    EXPECT_EQ(bar.Pixels(4, 64)[0], 0xFF0000u);
    EXPECT_EQ(bar.ColorAt(64, 64), 0x000000u);
}

TEST(ColorFieldModel, HorizontalBarChangesAlongItsColumns)
{
    ColorBarModel bar;
    bar.SetMode(0, 0xFF0000FF, 4);
    const std::vector<uint32_t> pixels = bar.Pixels(50, 4);
    EXPECT_EQ(pixels[0], 0x0000FFu);
    EXPECT_EQ(pixels[3 * 50], 0x0000FFu);
    EXPECT_LT(pixels[49] & 0xFF, 0x10u);
}

TEST(ColorFieldModel, FieldIndicatorAndFixedComponentByMode)
{
    struct Case
    {
        int mode;
        int x, y;
        float fixed;
    };
    // 0xFF4080C0: hue 210, saturation 2/3, value 192/255; field 360 x 100.
    const Case cases[] = {
        {0, 210, 33, 192.0f / 255.0f},
        {1, 240, 24, 210.0f},
        {2, 210, 24, 2.0f / 3.0f},
    };
    for (const Case& c : cases) {
        ColorFieldModel field;
        field.SetMode(c.mode, 0xFF4080C0, 360, 100);
        // Truncated positions: a float hue a hair under 210 lands on 209.
        EXPECT_NEAR(field.IndicatorX(), c.x, 1) << c.mode;
        EXPECT_NEAR(field.IndicatorY(), c.y, 1) << c.mode;
        EXPECT_NEAR(field.Fixed(), c.fixed, 1e-3) << c.mode;
        // Picking at the indicator gives the colour back (within truncation).
        const uint32_t back = field.ColorAt(field.IndicatorX(), field.IndicatorY(), 360, 100);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((back >> shift) & 0xFF), int((0x4080C0u >> shift) & 0xFF), 3) << c.mode;
    }
}

TEST(ColorFieldModel, FieldPickHoldsInsideAndPixelsMatchPicks)
{
    ColorFieldModel field;
    field.SetMode(0, 0xFFFFFFFF, 64, 32);               // value 1
    EXPECT_EQ(field.PickAt(-5, -5, 64, 32), 0xFF0000u); // hue 0, saturation 1
    EXPECT_EQ(field.IndicatorX(), 0);
    EXPECT_EQ(field.IndicatorY(), 0);
    EXPECT_EQ(field.PickAt(10, 500, 64, 32), 0xFFFFFFu); // saturation 0
    EXPECT_EQ(field.IndicatorY(), 32);
    const std::vector<uint32_t> pixels = field.Pixels(64, 32);
    EXPECT_EQ(pixels[7 * 64 + 20], field.PickAt(20, 7, 64, 32));
    // A colour set with the keep flag moves the fixed value, not the indicator.
    field.SetColor(0xFF404040, 64, 32, true);
    EXPECT_EQ(field.IndicatorX(), 20);
    EXPECT_NEAR(field.Fixed(), 64.0f / 255.0f, 1e-5);
}
