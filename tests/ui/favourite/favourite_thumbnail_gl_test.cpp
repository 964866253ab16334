// A favourite's thumbnail rendered on the headless GL side: a decorated
// capital "T" filling the picture, on the button face (the style's own fill
// put aside for the picture).
#include "ui/favourite/favourite_thumbnail.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/decorations/decoration.h"
#include "ui/favourite/favourite_ids.h"

#include "tests/support/scene_fixture_gl.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFace = 0xFFD4D0C8u;

// Red: the letter's face decoration.
bool letter(const CPixelBuffer& p, int x, int y)
{
    const uint32_t v = p.Data()[y * p.Width() + x];
    return (v >> 24) > 200 && ((v >> 16) & 0xFF) > 200 && ((v >> 8) & 0xFF) < 60;
}

// The share of the letter's pixels in a box.
double cover(const CPixelBuffer& p, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += letter(p, x, y) ? 1 : 0;
    return static_cast<double>(n) / ((right - left) * (bottom - top));
}

} // namespace

TEST(FavouriteThumbnailGl, ShowsTheDecoratedLetterT)
{
    qm::test::GlTestScene t;
    if (!t.hasRenderer())
        GTEST_SKIP() << "no headless GL";
    CDecorationSet style;
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeOuter;
    edge->m_width = 2.0f;
    edge->m_material.m_color = 0xFF0000FFu;
    style.Add(std::move(edge));
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xFFFF0000u;
    style.Add(std::move(face));
    style.GetMaterial().m_color = 0xFF00FF00u;

    CPixelBuffer thumb;
    ASSERT_EQ(qm::RenderStyleThumbnail(t.scene().GetGlSide(), style, kFace, thumb), 1);
    ASSERT_EQ(thumb.Width(), qm::kFavouriteThumbnailSide);
    ASSERT_EQ(thumb.Height(), qm::kFavouriteThumbnailSide);
    // A "T": the bar runs across the top, the stem down the middle below
    // it; beside the stem the picture shows the button face, opaque.
    EXPECT_GT(cover(thumb, 12, 8, 58, 12), 0.9);
    EXPECT_GT(cover(thumb, 32, 25, 38, 60), 0.9);
    EXPECT_LT(cover(thumb, 0, 25, 22, 70), 0.01);
    EXPECT_LT(cover(thumb, 48, 25, 70, 70), 0.01);
    for (const auto& [x, y] : {std::pair{5, 60}, std::pair{64, 40}}) {
        const uint32_t v = thumb.Data()[y * 70 + x];
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(static_cast<int>((v >> shift) & 0xFF), static_cast<int>((kFace >> shift) & 0xFF), 2)
                << x << "," << y;
    }
    // The outer edge is blue around the letter, and the library's set
    // keeps its own green fill.
    int blue = 0;
    for (int x = 20; x < 35; ++x) {
        const uint32_t v = thumb.Data()[45 * 70 + x];
        blue += (v & 0xFF) > 200 && ((v >> 16) & 0xFF) < 80 ? 1 : 0;
    }
    EXPECT_GT(blue, 0);
    EXPECT_EQ(style.GetMaterial().m_color, 0xFF00FF00u);

    // Without a GL side: an empty picture and 0.
    EXPECT_EQ(qm::RenderStyleThumbnail(nullptr, style, kFace, thumb), 0);
    ASSERT_EQ(thumb.Width(), 70);
    for (size_t i = 0; i < thumb.PixelCount(); ++i)
        ASSERT_EQ(thumb.Data()[i], 0u);
}
