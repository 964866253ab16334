/*
 * Checks the per-pixel colour filters against values worked out by hand and, where a filter also
 * has a Plain form, against that form byte for byte. Pixels are 32-bit words with alpha in the top
 * byte, and except in the ReverseAlpha test alpha is expected to come through unchanged.
 * Saturation and hue read one buffer and write another, while the other filters change pixels in
 * place, so tests copy their input where they need it again. The curve tests first build channel
 * tables from a parameter record and then apply or inspect them. Random input uses a fixed seed,
 * so a failure repeats.
 */
#include "filters/pixels/color_filters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Each channel has to be within 0 to 255, since nothing is masked here: a green of 256 would spill
// into red. Callers that compute a channel apply & 0xFF themselves.
uint32_t argb(int a, int r, int g, int b)
{
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// The record's fields are brightness, hue, saturation and contrast in that order, given as
// fractions: 1.0 stands for +100.
uint32_t adjusted(uint32_t p, float hue, float saturation)
{
    uint32_t out = 0;
    qm::adjustSaturationHue(&p, &out, 1, qm::HsvAdjustment{0, hue, saturation, 0});
    return out;
}

// The grey a saturation of -100 gives: trunc(V x 255), V = max x (1/255).
int greyOf(int max)
{
    // Repeats the conversion to V and back in double precision instead of returning max, because
    // the final cast truncates and the two steps need not cancel exactly.
    return static_cast<int>((max * (1.0 / 255.0)) * 255.0);
}

} // namespace

TEST(SaturationHue, HueTurnsPureColoursAndKeepsAlpha)
{
    struct Case
    {
        uint32_t in;
        float hue, saturation;
        uint32_t out;
    };
    // The alpha values vary, 0 among them, to show that a transparent pixel is still converted. In
    // the (33, 10, 0) case the hue change has no effect, since without saturation only V = 33 is
    // left.
    const Case cases[] = {
        // Hue +100 and -100 both turn by 180 degrees.
        {argb(255, 255, 0, 0), 1.0f, 0, argb(255, 0, 255, 255)},
        {argb(255, 255, 0, 0), -1.0f, 0, argb(255, 0, 255, 255)},
        {argb(40, 0, 255, 0), 1.0f, 0, argb(40, 255, 0, 255)},
        {argb(0, 0, 0, 255), 1.0f, 0, argb(0, 255, 255, 0)},
        {argb(255, 255, 255, 0), -1.0f, 0, argb(255, 0, 0, 255)},
        // +50 turns by 90 degrees: red to chartreuse (the half step rounds up).
        {argb(255, 255, 0, 0), 0.5f, 0, argb(255, 128, 255, 0)},
        // Identity copies.
        {argb(17, 12, 34, 56), 0, 0, argb(17, 12, 34, 56)},
        // Saturation -100: grey of trunc(V x 255).
        {argb(255, 200, 100, 50), 0, -1.0f, argb(255, greyOf(200), greyOf(200), greyOf(200))},
        {argb(9, 33, 10, 0), 0.3f, -1.0f, argb(9, greyOf(33), greyOf(33), greyOf(33))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjusted(c.in, c.hue, c.saturation), c.out)
            << std::hex << c.in << " hue " << c.hue << " sat " << c.saturation;
        // The plain form has to meet the same expectations on its own, so that it can serve as the
        // reference in the comparison test below.
        uint32_t plain = 0;
        qm::adjustSaturationHuePlain(&c.in, &plain, 1, qm::HsvAdjustment{0, c.hue, c.saturation, 0});
        EXPECT_EQ(plain, c.out);
    }
}

TEST(SaturationHue, GreyStaysGreyUnderHueAndSaturationDoesNotWrap)
{
    // A pure hue change leaves a grey pixel grey (S stays 0).
    for (int v : {0, 1, 100, 128, 254, 255}) {
        // The hue amount is arbitrary: with S = 0 no hue can show.
        const uint32_t out = adjusted(argb(255, v, v, v), 0.37f, 0);
        EXPECT_EQ(out, argb(255, greyOf(v), greyOf(v), greyOf(v))) << v;
    }
    // A saturation increase gives grey the hue just below red (359): with each
    // channel clamped, bright greys turn red, never yellow (the green
    // channel's value falls a little below 0 and used to wrap to 253).
    EXPECT_EQ(adjusted(argb(255, 255, 255, 255), 0, 1.0f), argb(255, 255, 0, 0));
    EXPECT_EQ(adjusted(argb(255, 200, 200, 200), 0, 1.0f), argb(255, 200, 0, 0));
    // V does not change, so the highest channel stays at 200 while the other two drop below it.
    const uint32_t halfway = adjusted(argb(255, 200, 200, 200), 0, 0.5f);
    EXPECT_EQ(halfway >> 16 & 0xFF, 200u);
    EXPECT_LT(halfway >> 8 & 0xFF, 100u); // green below blue's 100: red-magenta side, not yellow
}

TEST(SaturationHue, FastFormGivesThePlainFormsBytes)
{
    std::mt19937 rng(11);
    std::vector<uint32_t> src(1 << 16);
    for (auto& p : src)
        p = rng();
    // Greys, black, white and the six pure colours too.
    for (int v = 0; v < 256; ++v)
        src.push_back(argb(v, v, v, v));
    // These bring the total to 65536 + 256 + 6 = 65798 pixels. That is no multiple of 8, so a
    // kernel that takes eight pixels at a time also has to handle a remainder of 6.
    for (uint32_t p : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu})
        src.push_back(p);
    // Pairs of hue and saturation: each alone, both together, both signs and the extremes.
    const float params[][2] = {{0.3f, 0}, {0, 0.5f}, {0, -1}, {1, 1}, {-0.37f, 0.81f}, {0.01f, -0.2f}, {0, 1}};
    for (const auto& p : params) {
        std::vector<uint32_t> plain(src.size());
        qm::adjustSaturationHuePlain(src.data(), plain.data(), src.size(), qm::HsvAdjustment{0, p[0], p[1], 0});
        // The plain result is computed once for each pair, and every kernel choice has to match it
        // exactly; one differing byte fails.
        for (qm::HsvKernel kernel : {qm::HsvKernel::Widest, qm::HsvKernel::Avx2, qm::HsvKernel::Plain}) {
            std::vector<uint32_t> fast(src.size());
            qm::adjustSaturationHue(src.data(), fast.data(), src.size(), qm::HsvAdjustment{0, p[0], p[1], 0}, kernel);
            EXPECT_EQ(fast, plain) << "hue " << p[0] << " saturation " << p[1] << " kernel "
                                   << static_cast<int>(kernel);
        }
    }
}

TEST(SaturationHue, BrightnessAndContrastOfTheRecord)
{
    // The dialog hides them, but the record carries them: brightness scales
    // value and saturation, contrast stretches value around the mean.
    const uint32_t src[2] = {argb(255, 0, 0, 0), argb(255, 255, 255, 255)};
    // Brightness 0.5 lifts black's value from 0 to 0.5, and 0.5 x 255 = 127.5 truncates to 127;
    // white is already at the top and stays.
    uint32_t out[2];
    qm::adjustSaturationHue(src, out, 2, qm::HsvAdjustment{0.5f, 0, 0, 0});
    EXPECT_EQ(out[0], argb(255, 127, 127, 127));
    EXPECT_EQ(out[1], argb(255, 255, 255, 255));
    qm::adjustSaturationHue(src, out, 2, qm::HsvAdjustment{0, 0, 0, -1.0f});
    // Asks only that black and white meet, not which grey they meet at.
    EXPECT_EQ(out[0], out[1]); // no contrast: both at the mean
}

TEST(BrightnessContrast, StretchAndShiftFollowTheFormulas)
{
    struct Case
    {
        int brightness, contrast, in, out;
    };
    // Contrast scales the distance from 128 by 1 + contrast / 100, then twice the brightness is
    // added and the result is clamped. For 200 at contrast 100, 72 x 2 + 128 = 272 becomes 255;
    // for 10 at brightness 100, 10 + 200 = 210.
    const Case cases[] = {
        {0, -100, 0, 128}, {0, -100, 255, 128}, {0, 100, 200, 255}, {0, 100, 100, 72},
        {0, 100, 0, 0},    {100, 0, 10, 210},   {100, 0, 100, 255}, {-100, 0, 250, 50},
        {-100, 0, 100, 0}, {0, 0, 77, 77},      {10, 50, 100, 106}, // (100 - 128) x 1.5 + 128 = 86, + 20
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::brightnessContrastChannel(c.in, c.brightness, c.contrast), c.out)
            << c.in << " b " << c.brightness << " c " << c.contrast;
        uint32_t p = argb(33, c.in, c.in, c.in);
        qm::adjustBrightnessContrast(&p, 1, c.brightness, c.contrast);
        EXPECT_EQ(p, argb(33, c.out, c.out, c.out));
    }
    // The table gives the direct formula's bytes for every value.
    std::vector<uint32_t> all(256 * 256);
    // The product is cut to 32 bits, which scatters the values over all four bytes, alpha
    // included.
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint32_t>(i * 2654435761u);
    // The steps of 20 and 25 both hit -100, 0 and 100, so the limits and the neutral setting are
    // covered.
    for (int b = -100; b <= 100; b += 20)
        for (int c = -100; c <= 100; c += 25) {
            auto fast = all, plain = all;
            qm::adjustBrightnessContrast(fast.data(), fast.size(), b, c);
            qm::adjustBrightnessContrastPlain(plain.data(), plain.size(), b, c);
            ASSERT_EQ(fast, plain) << b << " " << c;
        }
}

TEST(CurveAdjust, DefaultCurvesLeavePixelsAlone)
{
    qm::CurveAdjustParams params;
    // The tables already combine the channel curves with the all-channels curve, so an identity
    // here means that neither of them alters a value by default.
    const qm::ChannelTables t = qm::curveAdjustTables(params);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t.red[i], i);
        EXPECT_EQ(t.green[i], i);
        EXPECT_EQ(t.blue[i], i);
    }
    qm::CurveAdjustParams copy = params;
    EXPECT_TRUE(copy == params);
    const CPointF bent[] = {{0, 0}, {128, 200}, {255, 255}};
    // Bending a single channel's curve is enough to make the records unequal.
    copy.curves[qm::kCurveGreen].SetPoints(bent, 3);
    EXPECT_FALSE(copy == params);
}

TEST(CurveAdjust, ChannelCurveFirstThenTheAllChannelsCurve)
{
    qm::CurveAdjustParams params;
    // All channels inverted; red halved first.
    const CPointF inverse[] = {{0, 255}, {255, 0}};
    // A slope of one half: 200 maps to 200 x 127.5 / 255 = 100.
    const CPointF half[] = {{0, 0}, {255, 127.5f}};
    params.curves[qm::kCurveAllChannels].SetLinear(1);
    params.curves[qm::kCurveAllChannels].SetPoints(inverse, 2);
    params.curves[qm::kCurveRed].SetLinear(1);
    params.curves[qm::kCurveRed].SetPoints(half, 2);
    uint32_t p = argb(77, 200, 10, 255);
    applyChannelTables(&p, 1, qm::curveAdjustTables(params));
    // Green and blue pass through their default curves and are only inverted: 10 gives 245 and 255
    // gives 0.
    EXPECT_EQ(p, argb(77, 255 - 100, 245, 0)); // red: all[red[200]] = 255 - 100, not red[all[200]] = 27
}

TEST(CurveAdjust, InvertedAllChannelsCurveKeepsAlpha)
{
    qm::CurveAdjustParams params;
    const CPointF inverse[] = {{0, 255}, {255, 0}};
    params.curves[qm::kCurveAllChannels].SetPoints(inverse, 2); // the smooth curve: a straight line
    std::vector<uint32_t> pixels;
    // Alpha is 255 - v, which an inversion would turn into v. The two are never equal, as 255 is
    // odd, so a table applied to alpha by mistake would show at every pixel.
    for (int v = 0; v < 256; ++v)
        pixels.push_back(argb(255 - v, v, (v * 7) & 0xFF, 255 - v));
    std::vector<uint32_t> out = pixels;
    applyChannelTables(out.data(), out.size(), qm::curveAdjustTables(params));
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i] >> 24, pixels[i] >> 24);
        // The tolerance of 1 leaves room for rounding in the smooth curve, which is evaluated here
        // in place of the linear one.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(static_cast<int>(out[i] >> (8 * c) & 0xFF), 255 - static_cast<int>(pixels[i] >> (8 * c) & 0xFF),
                        1);
    }
}

TEST(CurveAdjust, OvershootingSplineIsClampedIntoTheTable)
{
    CSampledCurve curve;
    // Steep swings between 0 and 255 within 30 steps push a smooth curve past its own points.
    const CPointF wild[] = {{0, 0}, {30, 255}, {60, 0}, {90, 255}, {255, 255}};
    curve.SetPoints(wild, 5);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 256; ++i) {
        const float y = curve.Evaluate(static_cast<float>(i));
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // If the curve stayed within 0 to 255, the clamping checks below would pass without testing
    // anything.
    ASSERT_TRUE(lowest < 0 || highest > 255) << "the fixture must overshoot";
    int table[256];
    EXPECT_EQ(BuildCurveLookup(curve, table), 1);
    for (int v : table) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
    // Used as the all-channels curve after an overshooting channel curve:
    // every lookup stays inside the tables.
    qm::CurveAdjustParams params;
    // The blue curve's output becomes the index into the all-channels table, so an unclamped value
    // would read outside its 256 entries.
    params.curves[qm::kCurveAllChannels].SetPoints(wild, 5);
    params.curves[qm::kCurveBlue].SetPoints(wild, 5);
    const qm::ChannelTables t = qm::curveAdjustTables(params);
    // Both curves pass through (0, 0), so 0 stays 0 through the two lookups.
    EXPECT_EQ(t.blue[0], 0);
}

TEST(Threshold, GreyAboveTheDegreeElseBlack)
{
    // grey = (59 G + 11 B + 30 R) / 100 = 124 for (100, 150, 50).
    struct Case
    {
        uint32_t in;
        int degree;
        uint32_t out;
    };
    // The comparison is strict: a grey of 124 passes degree 123 but not 124, and at degree 255
    // even white turns black. For (0, 2, 0) the grey is 118 / 100 = 1, which is just above degree
    // 0.
    const Case cases[] = {
        {argb(200, 100, 150, 50), 123, argb(200, 124, 124, 124)},
        {argb(200, 100, 150, 50), 124, argb(200, 0, 0, 0)},
        {argb(255, 255, 255, 255), 255, argb(255, 0, 0, 0)},
        {argb(255, 255, 255, 255), 254, argb(255, 255, 255, 255)},
        {argb(3, 0, 0, 0), 0, argb(3, 0, 0, 0)},
        {argb(3, 0, 2, 0), 0, argb(3, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        uint32_t p = c.in;
        qm::applyThreshold(&p, 1, c.degree);
        EXPECT_EQ(p, c.out) << std::hex << c.in << std::dec << " degree " << c.degree;
    }
}

TEST(Gamma, TableFollowsTheCurve)
{
    // The exponent is 100 / degree, so 200 brightens and 50 darkens; the result is truncated,
    // which is why 127.75 gives 127.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(qm::gammaChannel(c, 100), c); // exponent 1
    EXPECT_EQ(qm::gammaChannel(64, 200), 127);  // 255 x (64 / 255)^0.5 = 127.75
    EXPECT_EQ(qm::gammaChannel(128, 50), 64);   // 255 x (128 / 255)^2 = 64.25
    EXPECT_EQ(qm::gammaChannel(0, 200), 0);
    // Degree 0: black, without a NaN reaching the byte conversion.
    for (int c : {0, 1, 128, 255})
        EXPECT_EQ(qm::gammaChannel(c, 0), 0);
    uint32_t p = argb(99, 10, 200, 255);
    qm::applyGamma(&p, 1, 0);
    EXPECT_EQ(p, argb(99, 0, 0, 0));
    // The table gives the direct formula's bytes.
    std::vector<uint32_t> all(256);
    // Red, green and blue each run through all 256 values, in different orders, so every table
    // entry is read on each channel.
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = argb(i, i, 255 - i, (i * 5) & 0xFF);
    // Starts at degree 0, so the special case has to agree between the two forms as well.
    for (int degree = 0; degree <= 200; degree += 7) {
        auto fast = all, plain = all;
        qm::applyGamma(fast.data(), fast.size(), degree);
        qm::applyGammaPlain(plain.data(), plain.size(), degree);
        ASSERT_EQ(fast, plain) << degree;
    }
}

TEST(ReverseAlpha, InvertsAlphaOnlyAndTwiceRestores)
{
    // The new alpha is 255 minus the old one: 0 and 255 change places and 100 becomes 155. The
    // colours differ in every channel, so any mix-up of bytes would be seen.
    std::vector<uint32_t> p = {argb(0, 1, 2, 3), argb(255, 4, 5, 6), argb(100, 7, 8, 9)};
    const auto original = p;
    qm::reverseAlpha(p.data(), p.size());
    EXPECT_EQ(p, (std::vector<uint32_t>{argb(255, 1, 2, 3), argb(0, 4, 5, 6), argb(155, 7, 8, 9)}));
    qm::reverseAlpha(p.data(), p.size());
    EXPECT_EQ(p, original);
}
