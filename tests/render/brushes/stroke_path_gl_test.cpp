// Whole-outline brush strokes drawn in a headless EGL context.
#include "geometry/path_node.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/sub_path.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/gl/gl_renderer.h"

#include "tests/support/alpha_box.h"

#include "tests/support/headless_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Adds an open sub-path of one segment. Both control points sit on their anchor, which makes the
// segment straight, so its length is simply the distance between the two points.
void addLine(CCompoundShape& shape, CPointF from, CPointF to)
{
    auto path = std::make_unique<CSubPath>();
    path->m_closed = 0;
    CPathNodeArray& nodes = path->EnsureNodes();
    for (const CPointF& p : {from, to}) {
        CPathNode node{};
        node.m_anchor = node.m_inControl = node.m_outControl = p;
        nodes.Add(node);
    }
    shape.GetSubPaths().Add(std::move(path));
}

// Rows are stored top to bottom without padding, and alpha is the top byte of the returned value.
// There is no range check, so x and y must lie inside the buffer.
uint32_t pixel(const CPixelBuffer& p, int x, int y)
{
    return p.Data()[static_cast<size_t>(y) * p.Width() + x];
}

class StrokePathGl : public qm::test::BrushGlTest
{
protected:
    void SetUp() override
    {
        BrushGlTest::SetUp();
        // 16 pixels at 30 %: dabs 4.8 pixels apart.
        m_brush.m_material.m_color = 0xFF20C040u;
    }
    // Opaque to the rim, so the extent of the stroke is the extent of its dabs.
    void hardTip() { m_brush.m_transparencyPoints[1].y = 255.0f; }

    // Returns the target after StrokePath has run on it. The fill is a non-zero pattern on
    // purpose: a pixel that later reads 0 shows that the stroke call replaced the old contents
    // there, rather than blending over them or leaving them.
    CPixelBuffer stroke(const CCompoundShape& shape, int width, int height)
    {
        CPixelBuffer target(qm::Rect{0, 0, width, height});
        target.Fill(0x12345678u);
        StrokePath(m_renderer, shape, m_brush, target);
        return target;
    }

    CPaintBrush m_brush;
};

} // namespace

TEST_F(StrokePathGl, TenPixelsTakeTwoDabsFivePixelsApart)
{
    CCompoundShape shape;
    addLine(shape, CPointF(20, 20), CPointF(30, 20));
    hardTip();
    const CPixelBuffer out = stroke(shape, 64, 48);
    // Dabs at x 20 and 25 of a 16-pixel tip; a third at 30 would reach 38.
    const qm::Rect box = qm::test::alphaBox(out, 127);
    EXPECT_NEAR(box.left, 12, 1);
    // The last dab is centred at 25 and the tip reaches 8 pixels to each side, hence 25 + 8 = 33;
    // the left edge is 20 - 8 = 12.
    EXPECT_NEAR(box.right, 33, 1);
    EXPECT_NEAR(box.top, 12, 1);
    EXPECT_NEAR(box.bottom, 28, 1);
    EXPECT_EQ(pixel(out, 0, 0), 0u);
}

TEST_F(StrokePathGl, LargeTargetComesBackWhole)
{
    CCompoundShape shape;
    addLine(shape, CPointF(20, 20), CPointF(30, 20));
    addLine(shape, CPointF(1460, 880), CPointF(1470, 880));
    hardTip();
    const CPixelBuffer out = stroke(shape, 1500, 900);
    const qm::Rect box = qm::test::alphaBox(out, 127);
    EXPECT_NEAR(box.left, 12, 1);
    EXPECT_NEAR(box.top, 12, 1);
    // The second line also takes two dabs, at 1460 and 1465, so the box ends at 1465 + 8 = 1473
    // and 880 + 8 = 888.
    EXPECT_NEAR(box.right, 1473, 1);
    EXPECT_NEAR(box.bottom, 888, 1);
    EXPECT_GE(pixel(out, 1462, 880) >> 24, 250u);
    EXPECT_GE(pixel(out, 22, 20) >> 24, 250u);
    // Halfway between the two strokes, where the fill pattern must be gone as well.
    EXPECT_EQ(pixel(out, 750, 450), 0u);
}

TEST_F(StrokePathGl, ColourIsStraightUnderTheCoverage)
{
    for (const uint32_t colour : {0xFF20C040u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(colour);
        m_brush.m_material.m_color = colour;
        CCompoundShape shape;
        addLine(shape, CPointF(10, 24), CPointF(50, 24));
        const CPixelBuffer out = stroke(shape, 64, 48);
        int partial = 0;
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x) {
                const uint32_t p = pixel(out, x, y);
                const int a = static_cast<int>(p >> 24);
                if (a == 0) {
                    // Without coverage the colour bytes have to be zero too, not just the alpha.
                    EXPECT_EQ(p, 0u);
                    continue;
                }
                if (a < 48)
                    continue;
                partial += a < 224;
                // Each pass rounds to 8 bits; the division magnifies that at low coverage.
                const int tolerance = 2 + 2 * 255 / a;
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(static_cast<int>(p >> shift & 0xFF), static_cast<int>(colour >> shift & 0xFF),
                                tolerance)
                        << x << "," << y << " alpha " << a;
            }
        // Makes sure the soft tip did produce half-covered pixels; with opaque ones alone the
        // colour check would prove little.
        EXPECT_GT(partial, 20);
    }
}

TEST_F(StrokePathGl, WithoutAStrokeTextureNothingIsDrawn)
{
    qm::setStrokeTextureUpload(nullptr);
    CCompoundShape shape;
    addLine(shape, CPointF(20, 20), CPointF(40, 20));
    const CPixelBuffer out = stroke(shape, 64, 48);
    EXPECT_EQ(qm::test::alphaBox(out, 0).right, 0);
    // The buffer still has to be cleared of its fill pattern, although no dab is drawn.
    for (size_t i = 0; i < out.PixelCount(); ++i)
        ASSERT_EQ(out.Data()[i], 0u) << i;
}
