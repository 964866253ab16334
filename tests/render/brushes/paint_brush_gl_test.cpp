// The brush's off-screen turning pass in a headless EGL context.
#include "render/brushes/paint_brush_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"

#include "tests/support/alpha_box.h"

#include "tests/support/headless_renderer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using PaintBrushGl = qm::test::BrushGlTest;

} // namespace

TEST_F(PaintBrushGl, TurnedStampIsDrawnOffScreen)
{
    // A render scale other than 1 shows whether the pass works in stamp pixels regardless of it:
    // the box below must still be 8 x 16. It also shows whether the pass restores the scale.
    GetSceneForm()->SetRenderScale(2.0f);
    CPaintBrush b;
    b.m_tipShape = kTipRectangular;
    b.m_transparencyPoints[1].y = 255.0f;
    b.m_material.m_color = 0xff20c040;
    b.m_aspect = 0.5f;
    b.m_angle = 90.0f;
    b.PrepareStamp();
    CPixelBuffer* dab = b.GetStampImage();
    ASSERT_NE(dab, nullptr);
    const qm::Rect box = qm::test::alphaBox(*dab, 127);
    EXPECT_NEAR(box.width(), 8, 1);
    EXPECT_NEAR(box.height(), 16, 1);
    const int cx = dab->Width() / 2;
    const int cy = dab->Height() / 2;
    EXPECT_EQ(dab->Data()[static_cast<size_t>(cy) * dab->Width() + cx], 0xff20c040u);
    // The pass puts back what it changed.
    EXPECT_EQ(GetSceneForm()->GetRenderScale(), 2.0f);
    EXPECT_EQ(m_renderer.GetCurrentContext(), 0);
    EXPECT_EQ(b.GetStrokeTexture(), nullptr);
    // The scene form is reached through a global getter, so the scale is set back to 1 for
    // whatever runs next.
    GetSceneForm()->SetRenderScale(1.0f);
    // The installed pass itself runs (no processor fallback).
    ASSERT_NE(qm::turnedStampPass(), nullptr);
    // Calling the pass directly leaves out PrepareStamp, so a fallback there cannot hide a
    // failure. The box must equal the one drawn at scale 2.
    EXPECT_TRUE(qm::turnedStampPass()(b));
    EXPECT_EQ(qm::test::alphaBox(*b.Cache().dabImage, 127), box);
}

TEST_F(PaintBrushGl, StrokeTextureUploads)
{
    CPaintBrush b;
    EXPECT_NE(b.BuildStrokeTexture(), nullptr);
    EXPECT_GE(b.GetStrokeTexture()->GetTextureSize().width, 22);
}

TEST_F(PaintBrushGl, TipOutlineIsDrawnRoundThePoint)
{
    CPaintBrush b;
    b.m_size = 20.0f;
    m_renderer.SetupView(64, 48, -1, -1, 0);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTipOutline(b, 32, 24, 0xffff0000u, 1.0f, 0);
    glFinish();
    std::vector<uint32_t> px(64 * 48);
    // BGRA bytes read as little-endian words put red in bits 16 to 23. Rows arrive bottom first,
    // which hardly matters for a round outline in the middle of the view.
    glReadPixels(0, 0, 64, 48, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    int red = 0, nearCentre = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if ((px[static_cast<size_t>(y) * 64 + x] & 0x00ff0000u) > 0x00800000u) {
                ++red;
                const int dx = x - 32, dy = y - 24;
                nearCentre += dx * dx + dy * dy < 16;
                // The radius is 10, and three pixels are allowed for line width and rounding. No
                // red within 4 pixels of the centre means the tip is outlined and not filled.
                EXPECT_LE(dx * dx + dy * dy, 13 * 13) << x << "," << y;
            }
    EXPECT_GT(red, 30);
    EXPECT_EQ(nearCentre, 0);
}
