/*
 * Checks how a brush's tip mask is rendered, textured and turned into the coloured stamp, using
 * small sizes whose pixel values can be worked out by hand. Mask helpers such as DepositDot and
 * MultiplyMask are tested on bare buffers, while the brush tests set public fields and call
 * RenderTip or PrepareStamp, then read the result back from the brush. PrepareStamp has to run
 * before GetStampImage or the cached masks are read. Cases that involve randomness seed the
 * process-wide generator first so that they repeat.
 */
#include "render/brushes/brush_tip.h"

#include "geometry/curve_points.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/classic_rand.h"
#include "render/brushes/paint_brush.h"
#include "render/images/tga_codec.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/temp_dir.h"

#include "tests/support/alpha_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Rows are stored one after another, m_width bytes each. Nothing checks the range, so callers must
// keep x and y inside the mask.
uint8_t at(const CMaskBuffer& m, int x, int y)
{
    return m.Data()[static_cast<size_t>(y) * m.m_width + x];
}

std::unique_ptr<CMaskBuffer> tipOf(const CPaintBrush& b, int size)
{
    return b.RenderTip(size);
}

} // namespace

// Lowering the first curve point to 0 makes both ends of the default curve 0. A one-pixel
// elliptical tip still has to be 255, while the rectangular one follows the curve down to 0.
TEST(BrushTip, OnePixelTipIsFullWhateverTheCurve)
{
    CPaintBrush b;
    b.m_transparencyPoints[0].y = 0.0f;
    for (int shape : {kTipElliptical, kTipRectangular}) {
        b.m_tipShape = shape;
        EXPECT_EQ(at(*tipOf(b, 1), 0, 0), shape == kTipElliptical ? 255 : 0) << shape;
    }
}

TEST(BrushTip, DefaultCurveFallsFromCentreToRim)
{
    CPaintBrush b;
    std::unique_ptr<CMaskBuffer> tip = tipOf(b, 16);
    // The centre of a 16-pixel tip lies between pixels 7 and 8, so these two are about 0.71 pixels
    // away from it: 255 x (1 - 0.71 / 8) is about 232.
    EXPECT_GE(at(*tip, 7, 7), 225);
    EXPECT_GE(at(*tip, 8, 8), 225);
    // Along a row through the centre the values fall linearly.
    for (int x = 8; x < 15; ++x)
        EXPECT_GT(at(*tip, x, 8), at(*tip, x + 1, 8)) << x;
    // This pixel is about 7.52 from the centre, which leaves 255 x (1 - 7.52 / 8), about 15. The
    // corners lie 10.6 away, beyond the radius of 8, and so are 0.
    EXPECT_LE(at(*tip, 15, 8), 20);
    EXPECT_EQ(at(*tip, 0, 0), 0);
    EXPECT_EQ(at(*tip, 15, 15), 0);
    // Symmetric about the centre.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(at(*tip, x, y), at(*tip, 15 - x, 15 - y));
}

TEST(BrushTip, SquareTipRings)
{
    CPaintBrush b;
    b.m_tipShape = kTipRectangular;
    b.m_transparencyLinear = 1;
    std::unique_ptr<CMaskBuffer> tip = tipOf(b, 4);
    // Curve x range 0..2: value 255 - 127.5 x d.
    const uint8_t outer = static_cast<uint8_t>(255.0f - 127.5f * 1.5f);
    // The centres of the inner pixels are 0.5 from the middle and those of the outer ring 1.5,
    // measured along the larger axis. That gives 191 and 63 after truncation, and the comparison
    // allows one step of rounding.
    const uint8_t inner = static_cast<uint8_t>(255.0f - 127.5f * 0.5f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool isInner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_NEAR(at(*tip, x, y), isInner ? inner : outer, 1) << x << "," << y;
        }
}

TEST(BrushTip, DepositDotSplitsBilinearly)
{
    CMaskBuffer m(4, 4);
    DepositDot(1.0f, 1.0f, m);
    EXPECT_EQ(at(m, 1, 1), 255);
    EXPECT_EQ(at(m, 2, 1), 0);
    // A dot halfway between pixels on both axes gives each of its four neighbours a quarter: 255 x
    // 0.25 = 63.75, stored as 63.
    DepositDot(1.5f, 2.5f, m);
    EXPECT_EQ(at(m, 1, 2), 63);
    EXPECT_EQ(at(m, 2, 3), 63);
    DepositDot(1.0f, 1.0f, m);
    EXPECT_EQ(at(m, 1, 1), 255); // saturates
    DepositDot(-0.5f, -0.5f, m); // only (0, 0) is inside
    EXPECT_EQ(at(m, 0, 0), 63);
    // Nothing is compared after these two calls. A dot far outside the mask and one with a NaN
    // coordinate only have to return.
    DepositDot(-3.0f, 100.0f, m);
    DepositDot(NAN, 1.0f, m);
}

TEST(BrushTip, MultiplyMaskTable)
{
    struct Case
    {
        uint8_t pixel, factor, expected;
    };
    // The table pins the rounding. 200 x 255 must stay 200, though 51000 / 256 would give 199, and
    // 255 x 254 must give 253, which is 64770 / 256 rather than 64770 / 255.
    const Case cases[] = {{200, 0, 0}, {200, 255, 200}, {200, 128, 100}, {255, 254, 253}, {0, 77, 0}};
    for (const Case& c : cases) {
        CMaskBuffer m(1, 1), f(1, 1);
        m.Data()[0] = c.pixel;
        f.Data()[0] = c.factor;
        MultiplyMask(m, f);
        EXPECT_EQ(m.Data()[0], c.expected) << int(c.pixel) << " " << int(c.factor);
    }
}

TEST(BrushTip, BristleLatticeAndSpeckle)
{
    CMaskBuffer full(10, 10);
    RenderBristleLattice(full, 1.0f);
    EXPECT_TRUE(std::all_of(full.Data(), full.Data() + 100, [](uint8_t v) { return v == 255; }));

    // An odd width puts the centre dot on a whole pixel; dots are two
    // pixels apart round it.
    CMaskBuffer lattice(21, 21);
    RenderBristleLattice(lattice, 0.5f);
    for (int x : {4, 6, 8, 10, 12, 14, 16})
        EXPECT_EQ(at(lattice, x, 10), 255) << x;
    EXPECT_EQ(at(lattice, 11, 10), 0);
    EXPECT_EQ(at(lattice, 10, 11), 0);
    CMaskBuffer sparse(21, 21);
    RenderBristleLattice(sparse, 0.0f); // clamped, no endless lattice
    EXPECT_EQ(at(sparse, 10, 10), 255);

    CPaintBrush b;
    b.m_style = kBrushStyleBristle;
    b.m_density = 1.0f;
    std::unique_ptr<CMaskBuffer> tip = tipOf(b, 16);
    // ApplyStyleAndTextures changes the mask in place, so the untouched tip has to be copied
    // before the call.
    const CMaskBuffer plain(*tip);
    qm::processRand().seed(1);
    b.ApplyStyleAndTextures(*tip);
    int changed = 0;
    for (int i = 0; i < 256; ++i) {
        // The style may only darken the tip. More than 100 of the 256 bytes must change, so a pass
        // that leaves the mask nearly as it was fails too.
        EXPECT_LE(tip->Data()[i], plain.Data()[i]);
        changed += tip->Data()[i] != plain.Data()[i];
    }
    EXPECT_GT(changed, 100);
}

TEST(BrushTip, ChineseBrushDotsStayFiniteForAnyDistribute)
{
    for (float spread : {1.0f, 1.5f, 0.0f, 50.0f}) {
        CMaskBuffer dots(32, 32);
        // Seeding inside the loop gives each spread the same random sequence, whatever ran before
        // it.
        qm::processRand().seed(7);
        RenderChineseBrushDots(dots, spread, 0.9f);
        int lit = 0;
        for (size_t i = 0; i < dots.ByteCount(); ++i)
            lit += dots.Data()[i] != 0;
        EXPECT_GT(lit, 20) << spread;
    }
}

TEST(BrushTip, TipTextureScalesOrCentres)
{
    CMaskBuffer tip(2, 2);
    tip.Fill(200);
    CMaskBuffer texture(4, 4);
    texture.Fill(0);
    // Only the middle 2 x 2 block of the texture is 128. With a last argument of 0, the 2 x 2 tip
    // meets exactly that block, at offset (4 - 2) / 2 = 1, and 200 becomes 100. Shrinking the
    // whole texture would bring in the zeros around it.
    texture.Data()[1 * 4 + 1] = 128;
    texture.Data()[1 * 4 + 2] = 128;
    texture.Data()[2 * 4 + 1] = 128;
    texture.Data()[2 * 4 + 2] = 128;
    CMaskBuffer centred(tip);
    ApplyTipTexture(centred, texture, 0);
    EXPECT_EQ(at(centred, 0, 0), 100);
    EXPECT_EQ(at(centred, 1, 1), 100);
}

TEST(BrushTip, PlainStampHasBorderAndNeedsNoRenderer)
{
    bool called = false;
    // The lambda captures nothing and reaches the local flag through this static pointer. The pass
    // is removed again below, before the flag goes out of scope.
    static bool* s_called = nullptr;
    s_called = &called;
    qm::setTurnedStampPass([](CPaintBrush&) {
        *s_called = true;
        return false;
    });
    CPaintBrush b;
    b.m_material.m_color = 0xff336699;
    b.PrepareStamp();
    qm::setTurnedStampPass(nullptr);
    EXPECT_FALSE(called);
    CPixelBuffer* dab = b.GetStampImage();
    ASSERT_NE(dab, nullptr);
    // The 16-pixel tip gains a one-pixel border on each side, making 18 x 18 centred on the
    // origin. The loop below reads the first and last row and column.
    EXPECT_EQ(dab->m_rect, (qm::Rect{-9, -9, 9, 9}));
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(dab->Data()[i] >> 24, 0u);
        EXPECT_EQ(dab->Data()[17 * 18 + i] >> 24, 0u);
        EXPECT_EQ(dab->Data()[i * 18] >> 24, 0u);
        EXPECT_EQ(dab->Data()[i * 18 + 17] >> 24, 0u);
    }
    // Stamp pixel (9, 9) is tip pixel (8, 8) moved by the border. The tip supplies the alpha and
    // the material the colour.
    EXPECT_GE(dab->Data()[9 * 18 + 9] >> 24, 225u);
    EXPECT_EQ(dab->Data()[9 * 18 + 9] & 0xffffff, 0x336699u);
    EXPECT_EQ(b.GetScatterBuffer(), nullptr);

    b.m_style = kBrushStyleOilPaint;
    b.PrepareStamp();
    EXPECT_NE(b.GetScatterBuffer(), nullptr);
}

TEST(BrushTip, TurnedStampIsSqueezedAndTurned)
{
    CPaintBrush b;
    b.m_tipShape = kTipRectangular;
    // Raising the far end from 0 to 255 makes the curve flat, so the alpha box measures the shape
    // and not the fall-off. Halving one side of 16 gives 16 x 8, and the quarter turn makes it 8
    // wide and 16 high.
    b.m_transparencyPoints[1].y = 255.0f; // a solid square
    b.m_size = 16.0f;
    b.m_aspect = 0.5f;
    b.m_angle = 90.0f;
    b.PrepareStamp();
    CPixelBuffer* dab = b.GetStampImage();
    ASSERT_NE(dab, nullptr);
    const qm::Rect box = qm::test::alphaBox(*dab, 127);
    EXPECT_NEAR(box.width(), 8, 1);
    EXPECT_NEAR(box.height(), 16, 1);
}

TEST(BrushTip, EraseTipsInvertTheTip)
{
    CPaintBrush b;
    b.BuildEraseTips();
    std::unique_ptr<CMaskBuffer> tip = tipOf(b, 16);
    CMaskBuffer* erase = b.GetEraseTip();
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->m_x, 8);
    for (size_t i = 0; i < tip->ByteCount(); ++i)
        ASSERT_EQ(erase->Data()[i], 255 - tip->Data()[i]);

    // With a linear size curve, pressure 0.5 halves the tip, which then covers pixels 4 to 11.
    // Pixel 11 samples (11.5 - 8) / 0.5 + 8 = 15, the last column, while pixel 12 would sample 17
    // and gets 255, the value of an empty inverted tip.
    b.m_pressureActive = 1;
    b.m_sizeCurve.m_linear = 1;
    b.ScaleEraseTip(0.5f);
    CMaskBuffer* scaled = b.GetEraseTip();
    ASSERT_NE(scaled, erase);
    // Half size about the centre: pixel 8 samples pixel 9 of the tip.
    EXPECT_EQ(at(*scaled, 0, 8), 255);
    EXPECT_EQ(at(*scaled, 8, 8), at(*erase, 9, 9));
    EXPECT_EQ(at(*scaled, 11, 8), at(*erase, 15, 9));
    EXPECT_EQ(at(*scaled, 12, 8), 255);
}

TEST(BrushTip, OutlinesFollowTheTip)
{
    CPaintBrush b;
    b.m_size = 10.0f;
    const auto strips = b.GetTipOutlineStrips(100, 50, 2.0f);
    ASSERT_FALSE(strips.empty());
    for (const CPointF& p : strips[0]) {
        // The radius of 5 at zoom 2 reaches 10 pixels from the given point, and one more is
        // allowed.
        EXPECT_NEAR(p.x, 100.0f, 11.0f);
        EXPECT_NEAR(p.y, 50.0f, 11.0f);
    }
    b.ClearTipOutlines();
    EXPECT_TRUE(b.Cache().outlines.empty());
}

TEST(BrushTip, HugeOrZeroSizesAreClamped)
{
    CPaintBrush b;
    b.m_size = 1e9f;
    b.PrepareStamp();
    EXPECT_EQ(b.GetStampImage()->Width(), 257);
    // The same brush is used again, so the second PrepareStamp must replace the large stamp.
    b.m_size = 0.0f;
    b.PrepareStamp();
    EXPECT_EQ(b.GetStampImage()->Width(), 1);
}

namespace {

std::string writeTexture(const std::string& path, int w, int h, uint32_t argb)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
    EXPECT_EQ(WriteTga(path, 0, 0, w, h, px.data()), 1);
    return path;
}

} // namespace

TEST(BrushTip, TexturesShapeTheTipAndFillTheModulationMasks)
{
    qm::test::ImageReaderScope images;
    qm::test::TempDir dir;
    CPaintBrush b;
    b.m_shapeTexture.m_path = writeTexture(dir.file("tip.tga"), 40, 21, 0xff000000u);
    b.SetSizeFromTexture();
    // This matches the whole-number mean of the two sides, (40 + 21) / 2 = 30.
    EXPECT_EQ(b.m_size, 30.0f);

    b.m_size = 8.0f;
    b.m_tone.m_path = writeTexture(dir.file("tone.tga"), 5, 6, 0xff808080u);
    b.m_texture.m_path = writeTexture(dir.file("relief.tga"), 7, 3, 0xff808080u);
    b.PrepareStamp();
    // A black tip texture leaves nothing of the tip.
    const CPixelBuffer* dab = b.GetStampImage();
    for (size_t i = 0; i < dab->PixelCount(); ++i)
        ASSERT_EQ(dab->Data()[i] >> 24, 0u);
    ASSERT_NE(b.Cache().toneMask, nullptr);
    ASSERT_NE(b.Cache().reliefMask, nullptr);
    // The masks keep the size of their textures and do not take that of the 8-pixel tip.
    EXPECT_EQ(b.Cache().toneMask->m_width, 5);
    EXPECT_EQ(b.Cache().reliefMask->m_height, 3);

    // Missing files leave the tip as it is and the masks empty.
    b.m_shapeTexture.m_path = dir.file("gone.tga");
    b.m_tone.m_path.clear();
    b.m_texture.m_path.clear();
    b.PrepareStamp();
    EXPECT_EQ(b.Cache().toneMask, nullptr);
    // The stamp is fetched again since PrepareStamp has run in between. Its pixel (5, 5) is tip
    // pixel (4, 4), about 210 on the default curve.
    EXPECT_GT(b.GetStampImage()->Data()[5 * 10 + 5] >> 24, 200u);
}
