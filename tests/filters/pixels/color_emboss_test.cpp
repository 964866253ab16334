// Color Emboss's inputs and result: the luminance heights, the defaults of
// its record (the light set-up of a "3D Style" with lights 1 and 2 on), the
// equality the worker uses, and the relief of a black or uniform selection.
#include "filters/pixels/color_emboss.h"

#include "geometry/raster/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// The origin is away from (0, 0), so a result that lost the source's position shows up when the
// rectangles are compared.
CPixelBuffer uniform(int w, int h, uint32_t colour)
{
    CPixelBuffer b(qm::Rect{10, 20, 10 + w, 20 + h});
    b.Fill(colour);
    return b;
}

} // namespace

TEST(ColorEmboss, HeightsAreTheIntegerLuminance)
{
    const uint32_t pixels[] = {0xFF000000u, 0x00FFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80102030u};
    // The division truncates: full red gives 30 x 255 / 100 = 76.5, so 76, and full blue 28.05, so
    // 28. The second pixel has alpha 0 and still gives 255.
    uint8_t mask[6] = {};
    qm::luminanceHeights(pixels, mask, 6);
    // (59 G + 30 R + 11 B) / 100, alpha ignored.
    const uint8_t expected[] = {0, 255, 76, 150, 28, (0x20 * 59 + 0x10 * 30 + 0x30 * 11) / 100};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mask[i], expected[i]) << i;
}

TEST(ColorEmboss, DefaultsAndTheEqualityTheWorkerUses)
{
    const CColorEmbossParams p;
    EXPECT_EQ(p.m_light.m_kind, 2);
    EXPECT_EQ(p.m_light.m_profile, 0);
    EXPECT_EQ(p.m_light.m_depth, 90.0f);
    EXPECT_EQ(p.m_light.m_shininess, 30.0f);
    EXPECT_EQ(p.m_light.m_lightAngle, 30.0f);
    EXPECT_EQ(p.m_light.m_ambientColor, 0xffa0a0a0u);
    EXPECT_EQ(p.m_light.m_eye.z, 100.0f);
    // The first two lights are on and the third is off; the preview tests rely on that when they
    // switch the third one on.
    const int on[] = {1, 1, 0};
    const float y[] = {0.0f, 1.0f, 0.5f};
    for (int i = 0; i < kLightCount; ++i) {
        EXPECT_EQ(p.m_light.m_lights[i].m_enabled, on[i]) << i;
        EXPECT_EQ(p.m_light.m_lights[i].m_vector.y, y[i]) << i;
        EXPECT_EQ(p.m_light.m_lights[i].m_vector.z, 1000.0f) << i;
        EXPECT_EQ(p.m_light.m_lights[i].m_intensityRed, 0.5f) << i;
    }
    EXPECT_EQ(p.m_background.m_color, 0xffaf8f00u);

    // Each field the dialog edits makes the records differ, the on flag of
    // a light among them.
    const std::function<void(CColorEmbossParams&)> changes[] = {
        [](CColorEmbossParams& q) { q.m_light.m_profile = 2; },
        [](CColorEmbossParams& q) { q.m_light.m_depth = 50.0f; },
        [](CColorEmbossParams& q) { q.m_light.m_shininess = 31.0f; },
        [](CColorEmbossParams& q) { q.m_light.m_lightAngle = 1.0f; },
        [](CColorEmbossParams& q) { q.m_light.m_ambientColor = 0xff000000u; },
        [](CColorEmbossParams& q) { q.m_light.m_eye.x = 0.25f; },
        [](CColorEmbossParams& q) { q.m_light.m_lights[2].m_enabled = 1; },
        [](CColorEmbossParams& q) { q.m_light.m_lights[1].m_vector.x = 0.1f; },
        [](CColorEmbossParams& q) { q.m_light.m_lights[0].m_intensityBlue = 0.9f; },
        [](CColorEmbossParams& q) { q.m_background.m_color = 0xff00ff00u; },
    };
    // Two default records have to be equal, or the differences found below would prove nothing
    // about the changed field.
    EXPECT_TRUE(p == CColorEmbossParams{});
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Starts from the defaults each time, so exactly one change separates q from p.
        CColorEmbossParams q;
        changes[i](q);
        EXPECT_FALSE(p == q) << i;
    }
}

TEST(ColorEmboss, ABlackOrUniformSelectionGivesTheLitBackgroundOpaqueAndFlat)
{
    const CColorEmbossParams params;
    CPixelBuffer background(qm::Rect{0, 0, 24, 16});
    background.Fill(0xffaf8f00u);
    // Opaque black, fully transparent black and mid grey: the result has to be opaque for all
    // three, so it does not take over the source's alpha.
    for (uint32_t colour : {0xff000000u, 0x00000000u, 0xff808080u}) {
        const CPixelBuffer source = uniform(24, 16, colour);
        CPixelBuffer result;
        // The background lies at (0, 0) and the source at (10, 20), both 24 x 16; the result takes
        // its rectangle from the source.
        qm::processColorEmboss(source, result, params, &background);
        ASSERT_EQ(result.PixelCount(), source.PixelCount());
        EXPECT_EQ(result.m_rect, source.m_rect);
        // Every pixel opaque; inside the frame the renderer lights a plane:
        // no structure, only the slow change of the lights' angles.
        for (size_t i = 0; i < result.PixelCount(); ++i)
            ASSERT_EQ(result.Data()[i] >> 24, 0xffu) << std::hex << colour << " " << i;
        // Only the opaque black source goes through the flatness check; the other two are checked
        // for size, position and alpha.
        if (colour >> 24 == 0xff && (colour & 0xffffff) == 0) {
            const uint32_t centre = result.Data()[8 * 24 + 12];
            // The centre must differ from the bare background colour, which shows that lighting
            // was applied.
            EXPECT_NE(centre, 0xffaf8f00u);
            // Leaves out a border of two pixels at the left and top and one at the right and
            // bottom. Inside it, each channel may differ from the centre's by at most 6.
            for (int y = 2; y < 15; ++y)
                for (int x = 2; x < 23; ++x)
                    for (int shift : {0, 8, 16})
                        ASSERT_NEAR(static_cast<int>((result.Data()[y * 24 + x] >> shift) & 0xff),
                                    static_cast<int>((centre >> shift) & 0xff), 6)
                            << x << "," << y;
        }
    }
}

TEST(ColorEmboss, TheBackgroundShowsThroughAndAMissingOneIsTransparentBlack)
{
    const CColorEmbossParams params;
    // Random opaque pixels give uneven heights, so the relief has structure, unlike that of the
    // uniform sources above.
    std::mt19937 rng(4);
    CPixelBuffer source(qm::Rect{0, 0, 20, 20});
    for (size_t i = 0; i < source.PixelCount(); ++i)
        source.Data()[i] = rng() | 0xff000000u;
    CPixelBuffer red(qm::Rect{0, 0, 20, 20});
    red.Fill(0xffff0000u);
    CPixelBuffer blue(qm::Rect{0, 0, 20, 20});
    blue.Fill(0xff0000ffu);
    CPixelBuffer a;
    CPixelBuffer b;
    CPixelBuffer none;
    qm::processColorEmboss(source, a, params, &red);
    qm::processColorEmboss(source, b, params, &blue);
    qm::processColorEmboss(source, none, params, nullptr);
    // Source and parameters are the same for both calls, so only the background can account for
    // the difference.
    EXPECT_FALSE(a.IsSamePixels(b));
    // The corner keeps the background itself.
    EXPECT_EQ(a.Data()[0], 0xffff0000u);
    // A null background is accepted; the corner, which keeps the background, then comes out with
    // alpha 0 as well as no colour.
    EXPECT_EQ(none.Data()[0], 0u);
}
