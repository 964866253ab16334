/*
 * Runs the pixel filters from one buffer into another and checks the rules they share: neutral
 * parameters change nothing, some filters undo themselves, and an empty source gives an empty
 * result. Tables of Named entries wrap each filter in a common two-buffer call, with its
 * parameters bound inside the lambda, so one loop can drive them in turn. Other tests fix exact
 * colours on small hand-made pictures. Blur is also compared across thread counts and in place.
 */
#include "filters/pixels/pixel_filters.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/material/material.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

uint32_t argb(int a, int r, int g, int b)
{
    // Nothing is masked, so each part has to lie within 0 to 255; a larger one would spill into
    // the byte above it.
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

CPixelBuffer randomBuffer(int w, int h, unsigned seed)
{
    // The rectangle starts at (10, 20) rather than the origin, so a result that kept the size but
    // lost the position fails the m_rect comparisons.
    CPixelBuffer b(qm::Rect{10, 20, 10 + w, 20 + h});
    std::mt19937 rng(seed);
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Data()[i] = rng();
    return b;
}

using Process = std::function<void(const CPixelBuffer&, CPixelBuffer&)>;

struct Named
{
    // Printed when a check fails, since the loops share one line for the whole table.
    std::string name;
    Process process;
};

} // namespace

TEST(PixelFilters, IdentityParametersLeavePixelsUnchanged)
{
    // The table's lambda holds this by reference, so it has to outlive the loop below.
    qm::CurveAdjustParams curves;
    const Named identities[] = {
        {"Blur 0", [](auto& s, auto& r) { qm::processBlur(s, r, 0); }},
        {"Saturation/Hue 0, 0", [](auto& s, auto& r) { qm::processSaturationHue(s, r, {}); }},
        {"Curve Adjust default", [&](auto& s, auto& r) { qm::processCurveAdjust(s, r, curves); }},
        {"Brightness/Contrast 0, 0", [](auto& s, auto& r) { qm::processBrightnessContrast(s, r, {}); }},
        {"Gamma 100", [](auto& s, auto& r) { qm::processGamma(s, r, 100); }},
        {"Soften 0", [](auto& s, auto& r) { qm::processSoften(s, r, 0); }},
        {"Sharpen 0", [](auto& s, auto& r) { qm::processSharpen(s, r, 0); }},
    };
    const CPixelBuffer source = randomBuffer(37, 23, 1);
    for (const Named& f : identities) {
        // A fresh, empty result for each filter: the filter itself has to give it the source's
        // rectangle, and nothing is left over from the one before.
        CPixelBuffer result;
        f.process(source, result);
        EXPECT_TRUE(result.IsSamePixels(source)) << f.name;
        EXPECT_EQ(result.m_rect, source.m_rect) << f.name;
    }
}

TEST(PixelFilters, InvolutionsRestoreThePixels)
{
    const Named twice[] = {
        {"Mirror", [](auto& s, auto& r) { qm::processMirror(s, r); }},
        {"Flip", [](auto& s, auto& r) { qm::processFlip(s, r); }},
        {"Negative", [](auto& s, auto& r) { qm::processNegative(s, r); }},
        {"Reverse Alpha", [](auto& s, auto& r) { qm::processReverseAlpha(s, r); }},
    };
    // One pixel wide, even and odd: with an odd width the middle column has to stay where it is
    // when mirrored.
    for (int w : {1, 4, 7})
        for (int h : {1, 5}) {
            const CPixelBuffer source = randomBuffer(w, h, static_cast<unsigned>(w * 10 + h));
            for (const Named& f : twice) {
                // Two separate results keep the second run from working in place. That the pixels
                // come back does not show where they went in between; for mirror and flip the next
                // test fixes that.
                CPixelBuffer once, back;
                f.process(source, once);
                f.process(once, back);
                EXPECT_TRUE(back.IsSamePixels(source)) << f.name << " " << w << "x" << h;
            }
        }
}

TEST(PixelFilters, MirrorAndFlipMoveWholePixels)
{
    CPixelBuffer source(qm::Rect{0, 0, 3, 2});
    // Index i is in the colour and 40 x i in the alpha, so each pixel is unique. Rows 0 1 2 / 3 4
    // 5 become 2 1 0 / 5 4 3 mirrored and 3 4 5 / 0 1 2 flipped, with alpha moving along.
    for (int i = 0; i < 6; ++i)
        source.Data()[i] = argb(i * 40, i, i, i);
    CPixelBuffer mirror, flip;
    qm::processMirror(source, mirror);
    qm::processFlip(source, flip);
    const uint32_t* m = mirror.Data();
    const uint32_t* f = flip.Data();
    EXPECT_EQ(std::vector<uint32_t>(m, m + 6),
              (std::vector<uint32_t>{source.Data()[2], source.Data()[1], source.Data()[0], source.Data()[5],
                                     source.Data()[4], source.Data()[3]}));
    EXPECT_EQ(std::vector<uint32_t>(f, f + 6),
              (std::vector<uint32_t>{source.Data()[3], source.Data()[4], source.Data()[5], source.Data()[0],
                                     source.Data()[1], source.Data()[2]}));
}

TEST(PixelFilters, KitFiltersKeepAlphaAndFollowTheirFormulas)
{
    CPixelBuffer source(qm::Rect{0, 0, 4, 1});
    source.Data()[0] = argb(10, 0, 0, 0);
    source.Data()[1] = argb(20, 255, 255, 255);
    source.Data()[2] = argb(30, 200, 100, 50);
    source.Data()[3] = argb(255, 1, 2, 3);
    CPixelBuffer negative, gray, pseudo;
    qm::processNegative(source, negative);
    qm::processGray(source, gray);
    qm::processPseudoColor(source, pseudo);
    // Each colour becomes 255 minus itself: 200, 100, 50 give 55, 155, 205.
    EXPECT_EQ(negative.Data()[2], argb(30, 55, 155, 205));
    // (6000 + 5900 + 550) / 100 = 124.5, cut to 124 by the integer division.
    const int g = (30 * 200 + 59 * 100 + 11 * 50) / 100;
    EXPECT_EQ(gray.Data()[2], argb(30, g, g, g));
    // (30 + 118 + 33) / 100 = 1.81, cut to 1 rather than rounded to 2.
    EXPECT_EQ(gray.Data()[3], argb(255, 1, 1, 1));
    // Black (grey 0) and white (grey 255) both land on the red ends of the
    // rainbow palette.
    EXPECT_EQ(pseudo.Data()[0], (pseudo.Data()[1] & 0xFFFFFFu) | (10u << 24));
    // The shift binds tighter than the mask, so this reads the red byte. Strong red with little
    // green and blue is asked for, not an exact palette entry.
    EXPECT_GT(pseudo.Data()[0] >> 16 & 0xFF, 200u);
    EXPECT_LT(pseudo.Data()[0] >> 8 & 0xFF, 20u);
    EXPECT_LT(pseudo.Data()[0] & 0xFF, 20u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pseudo.Data()[i] >> 24, source.Data()[i] >> 24);
}

TEST(PixelFilters, RecordsGoInAsFractions)
{
    CPixelBuffer source(qm::Rect{0, 0, 2, 1});
    source.Data()[0] = argb(5, 255, 0, 0);
    source.Data()[1] = argb(6, 100, 150, 50);
    CPixelBuffer hue, bc, threshold;
    qm::SaturationHueParams params;
    params.hue = 100; // 180 degrees
    qm::processSaturationHue(source, hue, params);
    // Half a turn takes pure red to cyan.
    EXPECT_EQ(hue.Data()[0], argb(5, 0, 255, 255));
    qm::processBrightnessContrast(source, bc, {100, 0});
    // Red and green end at the ceiling of 255; blue, going from 50 to 250, is the channel that
    // shows the size of the change.
    EXPECT_EQ(bc.Data()[1], argb(6, 255, 255, 250));
    qm::processThreshold(source, threshold, qm::kThresholdDegree.defaultValue);
    // The grey is (30 x 100 + 59 x 150 + 11 x 50) / 100 = 124, right on the limit, so a comparison
    // that let equal values through would fail here.
    EXPECT_EQ(threshold.Data()[1], argb(6, 0, 0, 0)); // grey 124 is not above 124
    // The parameter records compare as the worker compares them.
    qm::SaturationHueParams other = params;
    // A difference in the reserved part must not count as a change of parameters, while one in
    // saturation must.
    other.reserved[1] = 9;
    EXPECT_TRUE(other == params);
    other.saturation = 1;
    EXPECT_FALSE(other == params);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // argument at the comma inside the braces.
    EXPECT_FALSE((qm::BrightnessContrastParams{1, 0} == qm::BrightnessContrastParams{}));
}

TEST(PixelFilters, FillPaintsTheMaterialOverTheSourcesRectangle)
{
    CMaterial material;
    material.m_color = 0x80112233;
    // Random source pixels, so any that showed through the half-transparent colour would be
    // noticed: the fill replaces, it does not blend.
    const CPixelBuffer source = randomBuffer(6, 3, 9);
    CPixelBuffer result;
    qm::processFill(source, result, material);
    // This has to hold before the loop, which counts the result's own pixels and would check
    // nothing on an empty one.
    ASSERT_EQ(result.m_rect, source.m_rect);
    for (size_t i = 0; i < result.PixelCount(); ++i)
        EXPECT_EQ(result.Data()[i], 0x80112233u);
}

TEST(PixelFilters, BlurGivesTheSamePixelsOnAnyThreadCountAndInPlace)
{
    // Neither 301 nor 97 divides by four, so the work cannot be shared out evenly among four
    // threads.
    const CPixelBuffer source = randomBuffer(301, 97, 4);
    CPixelBuffer one, many, same = source;
    qm::processBlur(source, one, 10, 1);
    qm::processBlur(source, many, 10, 4);
    // Source and result are the same buffer here, so the blur must not read pixels it has already
    // replaced as if they were the source.
    qm::processBlur(same, same, 10);
    EXPECT_TRUE(one.IsSamePixels(many));
    EXPECT_TRUE(one.IsSamePixels(same));
    // Without this, a blur that merely copied its source would meet both comparisons above.
    EXPECT_FALSE(one.IsSamePixels(source));
}

TEST(PixelFilters, EmptySourcesGiveEmptyResults)
{
    const CPixelBuffer empty;
    CMaterial material;
    qm::CurveAdjustParams curves;
    const Named all[] = {
        {"Blur", [](auto& s, auto& r) { qm::processBlur(s, r, 5); }},
        {"Fill", [&](auto& s, auto& r) { qm::processFill(s, r, material); }},
        {"Saturation/Hue",
         [](auto& s, auto& r) {
             // Values other than zero, so that this is not the neutral setting of the identity
             // test.
             qm::processSaturationHue(s, r, {0, 10, 10, 0, {}});
         }},
        {"Curves", [&](auto& s, auto& r) { qm::processCurveAdjust(s, r, curves); }},
        {"Brightness",
         [](auto& s, auto& r) {
             qm::processBrightnessContrast(s, r, {5, 5});
         }},
        {"Mirror", [](auto& s, auto& r) { qm::processMirror(s, r); }},
        {"Flip", [](auto& s, auto& r) { qm::processFlip(s, r); }},
        {"Threshold", [](auto& s, auto& r) { qm::processThreshold(s, r, 3); }},
        {"Gamma", [](auto& s, auto& r) { qm::processGamma(s, r, 3); }},
        {"Soften", [](auto& s, auto& r) { qm::processSoften(s, r, 3); }},
        {"Sharpen", [](auto& s, auto& r) { qm::processSharpen(s, r, 3); }},
        {"Reverse Alpha", [](auto& s, auto& r) { qm::processReverseAlpha(s, r); }},
        {"Negative", [](auto& s, auto& r) { qm::processNegative(s, r); }},
        {"Pesudo Color", [](auto& s, auto& r) { qm::processPseudoColor(s, r); }},
        {"Emboss", [](auto& s, auto& r) { qm::processEmboss(s, r); }},
        {"Gray", [](auto& s, auto& r) { qm::processGray(s, r); }},
        {"Edge", [](auto& s, auto& r) { qm::processEdge(s, r); }},
    };
    for (const Named& f : all) {
        CPixelBuffer result;
        f.process(empty, result);
        // result starts out empty too, so this shows that the filter gets through a source without
        // pixels and makes none of its own.
        EXPECT_EQ(result.PixelCount(), 0u) << f.name;
    }
}
