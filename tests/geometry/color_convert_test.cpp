/*
 * Checks the conversion between RGB and HSV in both directions, with hue in degrees and saturation
 * and value normally in 0..1. Fixed tables pin down the sector formulas and the order in which
 * equal channels are tested, and a round trip shows that the two functions undo each other. The
 * hsv helper fills its outputs with a marker first, so a call that writes nothing can be
 * recognised.
 */
#include "geometry/color_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Rgb
{
    float r, g, b;
};

Rgb hsv(float h, float s, float v)
{
    // -7 is no expected channel value, so finding it afterwards means the output was not written.
    Rgb out{-7.0f, -7.0f, -7.0f};
    HsvToRgb(h, s, v, out.r, out.g, out.b);
    return out;
}

constexpr float kTol = 1e-5f;

} // namespace

TEST(HsvToRgb, EachSectorAndTheDocumentedPoints)
{
    struct Case
    {
        float h, s, v;
        Rgb expected;
    };
    // For hue 50 and value 2 the hue lies 5/6 into sector 0, so green is 2 * 5/6 = 5/3. For hue
    // 240 the weaker channels are 0.8 * (1 - 0.5) = 0.4.
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0}},
        {360, 1, 1, {1, 0, 0}}, // 360 counts as 0
        {120, 1, 0.5f, {0, 0.5f, 0}},
        {30, 1, 1, {1, 0.5f, 0}},
        {90, 1, 1, {0.5f, 1, 0}},
        {150, 1, 1, {0, 1, 0.5f}},
        {210, 1, 1, {0, 0.5f, 1}},
        {270, 1, 1, {0.5f, 0, 1}},
        {330, 1, 1, {1, 0, 0.5f}},
        {240, 0.5f, 0.8f, {0.4f, 0.4f, 0.8f}},
        {200, 0, 0.3f, {0.3f, 0.3f, 0.3f}}, // no saturation: grey of v
        {50, 1, 2, {2, 5.0f / 3.0f, 0}},    // v outside 0..1 scales the result
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "h=" << c.h << " s=" << c.s << " v=" << c.v);
        Rgb got = hsv(c.h, c.s, c.v);
        EXPECT_NEAR(got.r, c.expected.r, kTol);
        EXPECT_NEAR(got.g, c.expected.g, kTol);
        EXPECT_NEAR(got.b, c.expected.b, kTol);
    }
}

TEST(HsvToRgb, HueJustBelow360EndsTheLastSector)
{
    const float h = 359.99997f;
    // In float the scaled hue rounds up to 6, so truncating gives a sector one past the last, 5,
    // although the hue is below 360. The result has to be that of hue 360.
    ASSERT_EQ(h * 0.016666668f, 6.0f) << "the case this guards against";
    Rgb got = hsv(h, 1, 1);
    EXPECT_EQ(got.r, 1.0f);
    EXPECT_EQ(got.g, 0.0f);
    EXPECT_EQ(got.b, 0.0f);
    Rgb half = hsv(h, 0.5f, 0.8f);
    EXPECT_NEAR(half.r, 0.8f, kTol);
    EXPECT_NEAR(half.g, 0.4f, kTol);
    EXPECT_NEAR(half.b, 0.4f, kTol);
}

TEST(HsvToRgb, HueOutsideTheCircleLeavesOutputsUnchanged)
{
    // -60 scales to about -1 and 390 to about 6.5. The latter also truncates to 6, so a truncated
    // sector of 6 is not by itself enough to accept a hue.
    const float hues[] = {-60.0f, 390.0f, 420.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN()};
    for (float h : hues) {
        SCOPED_TRACE(h);
        Rgb got = hsv(h, 1, 1);
        EXPECT_EQ(got.r, -7.0f);
        EXPECT_EQ(got.g, -7.0f);
        EXPECT_EQ(got.b, -7.0f);
    }
    // The sector is the truncated scaled hue, so a hue just below 0 still
    // truncates into sector 0 and is extrapolated from it.
    Rgb got = hsv(-30.0f, 1, 1);
    // -30 scales to -0.5 and truncates to 0 with a fraction of -0.5, so green becomes 1 - (1 +
    // 0.5) = -0.5.
    EXPECT_NEAR(got.r, 1.0f, kTol);
    EXPECT_NEAR(got.g, -0.5f, kTol);
    EXPECT_NEAR(got.b, 0.0f, kTol);
}

TEST(RgbToHsv, DocumentedPointsAndBranchOrder)
{
    struct Case
    {
        float r, g, b;
        float h, s, v;
    };
    // In the last row blue is largest and the spread is 0.6: hue 240 + 60 * (0.2 - 0.4) / 0.6 =
    // 220, saturation 0.6 / 0.8 = 0.75. Greys have no spread and black has no maximum to divide
    // by, so those rows expect zeros.
    const Case cases[] = {
        {1, 1, 0, 60, 1, 1}, // red tested before green
        {0, 0, 0, 0, 0, 0},  // black
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
        {1, 0, 0.5f, 330, 1, 1}, // negative hue wrapped
        {1, 0, 1, 300, 1, 1},    // red tested before blue
        {0, 1, 1, 180, 1, 1},    // green tested before blue
        {0, 0, 1, 240, 1, 1},
        {0.2f, 0.4f, 0.8f, 220, 0.75f, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rgb=" << c.r << "," << c.g << "," << c.b);
        float h = -1, s = -1, v = -1;
        RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-4f);
        EXPECT_NEAR(s, c.s, kTol);
        EXPECT_NEAR(v, c.v, kTol);
    }
}

TEST(RgbToHsv, InvertsHsvToRgbAroundTheCircle)
{
    for (float s : {0.25f, 1.0f}) {
        for (float v : {0.5f, 1.0f}) {
            // The added half keeps the hues off the sector borders. Saturation and value stay
            // above zero because a grey or black colour no longer holds its hue.
            for (int step = 0; step < 360; step += 7) {
                float h0 = static_cast<float>(step) + 0.5f;
                SCOPED_TRACE(testing::Message() << "h=" << h0 << " s=" << s << " v=" << v);
                Rgb c = hsv(h0, s, v);
                float h, s1, v1;
                RgbToHsv(c.r, c.g, c.b, h, s1, v1);
                EXPECT_NEAR(h, h0, 1e-3f);
                EXPECT_NEAR(s1, s, kTol);
                EXPECT_NEAR(v1, v, kTol);
            }
        }
    }
}
