/*
 * Opens fonts by request and checks what the resulting faces report: metrics, ABC widths, glyph
 * outlines and whether a style had to be made up. Several tests open two faces whose requests
 * differ in a single field, so that a difference in the numbers can be put down to that field. The
 * results depend on the installed fonts: DejaVu Sans has to be present, while the checks for a CFF
 * font and for a family without bold are skipped when another kind of face comes back.
 */
#include "platform/font/font.h"
#include "platform/font/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Callers test the pointer before using it, since a dereferenced null would end the whole test
// program and not just one test.
std::shared_ptr<qm::FontFace> openFace(const char* family, int height, int width = 0, int weight = 400,
                                       bool italic = false)
{
    qm::FontRequest r;
    r.face = family;
    r.height = height;
    r.width = width;
    r.weight = weight;
    r.italic = italic;
    return qm::FontFace::open(r);
}

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value; after a
// failure the test carries on with whatever abc holds.
qm::AbcWidths abcOf(qm::FontFace& face, char32_t ch)
{
    qm::AbcWidths abc;
    EXPECT_TRUE(face.abcWidths(ch, abc));
    return abc;
}

// Every contour comes closed and every record holds points.
void expectClosed(const qm::NativeGlyph& g)
{
    for (const qm::NativeContour& c : g.contours) {
        // back() below needs a curve and a point in it, so an empty list ends the check first.
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_FALSE(c.curves.empty());
        for (const qm::NativeCurve& r : c.curves)
            ASSERT_FALSE(r.points.empty());
        EXPECT_EQ(c.curves.back().points.back(), c.start);
    }
}

} // namespace

TEST(FontFace, EqualRequestsShareOneFace)
{
    auto a = openFace("DejaVu Sans", -40);
    auto b = openFace("DejaVu Sans", -40);
    auto c = openFace("DejaVu Sans", -41);
    ASSERT_TRUE(a && b && c);
    // All three faces are still held here, so c cannot differ or match merely because freed memory
    // was reused.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(a->family(), "DejaVu Sans");
    // A name nobody installed still gets a face, as the system font mapper would.
    EXPECT_NE(openFace("No Such Family Qm", -20), nullptr);
}

TEST(FontFace, NegativeHeightIsTheEmAndPositiveTheCell)
{
    auto em = openFace("DejaVu Sans", -100);
    auto cellFace = openFace("DejaVu Sans", 100);
    ASSERT_TRUE(em && cellFace);
    EXPECT_DOUBLE_EQ(em->metrics().emPixels, 100.0);
    // DejaVu Sans: the cell (ascent + descent) is about 1.164 em.
    const int emCell = em->metrics().ascent + em->metrics().descent;
    // Ascent and descent are whole pixels, so their sum may be one off the exact 116.4.
    EXPECT_NEAR(emCell, 116, 1);
    EXPECT_NEAR(cellFace->metrics().ascent + cellFace->metrics().descent, 100, 1);
    // Scaling the cell to 100 shrinks the em in proportion: with emCell 116 it is 100 * 100 / 116,
    // about 86.2 pixels.
    EXPECT_NEAR(cellFace->metrics().emPixels, 100.0 * 100.0 / emCell, 0.6);
    EXPECT_GT(em->metrics().ascent, em->metrics().descent);
}

TEST(FontFace, WidthStretchesToTheAverageCharacterWidth)
{
    auto plain = openFace("DejaVu Sans", -60);
    ASSERT_TRUE(plain);
    const int avg = plain->metrics().avgCharWidth;
    ASSERT_GT(avg, 0);
    // The width is derived from the measured average, so the expected factor is 2 whatever that
    // average is.
    auto wide = openFace("DejaVu Sans", -60, 2 * avg);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->metrics().avgCharWidth, 2 * avg);
    for (char32_t ch : {U'H', U'n', U'W'}) {
        const qm::AbcWidths p = abcOf(*plain, ch), w = abcOf(*wide, ch);
        // a + b + c is the full advance and b the ink alone; checking both shows that the glyph
        // itself is stretched, not just the space around it.
        EXPECT_NEAR((w.a + w.b + w.c) / (p.a + p.b + p.c), 2.0, 0.05) << static_cast<char>(ch);
        EXPECT_NEAR(w.b / p.b, 2.0, 0.05);
    }
    // Heights are untouched by the width.
    EXPECT_EQ(wide->metrics().ascent, plain->metrics().ascent);
}

TEST(FontFace, BoldAndItalicAreMadeUpOnlyWhenTheFamilyLacksThem)
{
    // DejaVu Sans has real bold and oblique faces.
    auto realBold = openFace("DejaVu Sans", -50, 0, 900, true);
    // Weight 900 is met by the family's own bold, with no further emboldening on top.
    ASSERT_TRUE(realBold);
    EXPECT_FALSE(realBold->syntheticBold());
    EXPECT_FALSE(realBold->syntheticItalic());

    // The maths family has one regular face only.
    auto regular = openFace("DejaVu Math TeX Gyre", -50);
    auto bold = openFace("DejaVu Math TeX Gyre", -50, 0, 900);
    auto italic = openFace("DejaVu Math TeX Gyre", -50, 0, 400, true);
    ASSERT_TRUE(regular && bold && italic);
    // A missing family is silently replaced by another, so the name has to be compared before the
    // flags below mean anything.
    if (regular->family() != "DejaVu Math TeX Gyre")
        GTEST_SKIP() << "DejaVu Math TeX Gyre is not installed";
    EXPECT_FALSE(regular->syntheticBold());
    EXPECT_TRUE(bold->syntheticBold());
    EXPECT_TRUE(italic->syntheticItalic());

    // Emboldening widens the ink and the advance by em / 24.
    const qm::AbcWidths r = abcOf(*regular, U'l'), b = abcOf(*bold, U'l');
    // The em is 50 pixels here, which makes the strength about 2.08 pixels.
    const float strength = 50.0f / 24.0f;
    EXPECT_NEAR(b.b - r.b, strength, 0.1f);
    EXPECT_NEAR((b.a + b.b + b.c) - (r.a + r.b + r.c), strength, 0.05f);

    // The shear leans the glyph right: every point moves by 0.2 x its height.
    qm::NativeGlyph upright, leaning;
    ASSERT_TRUE(regular->glyphOutline(U'l', qm::FixedMatrix{}, upright));
    ASSERT_TRUE(italic->glyphOutline(U'l', qm::FixedMatrix{}, leaning));
    ASSERT_EQ(upright.contours.size(), leaning.contours.size());
    for (size_t c = 0; c < upright.contours.size(); ++c) {
        const auto &up = upright.contours[c].curves, &lean = leaning.contours[c].curves;
        // Points are compared pair by pair, which only works if the shear leaves the number of
        // records and points unchanged.
        ASSERT_EQ(up.size(), lean.size());
        for (size_t r = 0; r < up.size(); ++r) {
            ASSERT_EQ(up[r].points.size(), lean[r].points.size());
            for (size_t i = 0; i < up[r].points.size(); ++i) {
                const qm::FixedPoint a = up[r].points[i], b = lean[r].points[i];
                EXPECT_EQ(b.y, a.y);
                // Coordinates are 16.16 fixed point, so dividing by 65536 gives pixels: a point 30
                // pixels above the baseline moves 6 to the right, give or take 1/32.
                EXPECT_NEAR((b.x - a.x) / 65536.0, 0.2 * a.y / 65536.0, 1.0 / 32.0);
            }
        }
    }
}

TEST(FontFace, OutlinesComeClosedInRunsOfLinesAndSplines)
{
    auto face = openFace("DejaVu Sans", -64);
    ASSERT_TRUE(face);
    // The set covers straight-sided and curved letters, a sign of several contours and two
    // characters outside ASCII.
    for (char32_t ch : {U'O', U'I', U'g', U'%', U'\u00e9', U'\u20ac'}) {
        qm::NativeGlyph g;
        ASSERT_TRUE(face->glyphOutline(ch, qm::FixedMatrix{}, g)) << static_cast<int>(ch);
        expectClosed(g);
        EXPECT_GT(g.cellIncX, 0);
        EXPECT_EQ(g.cellIncY, 0);
        // TrueType runs alternate: a spline run swallows the on-curve points
        // between its controls, so two line records never meet.
        for (const auto& c : g.contours)
            for (size_t i = 1; i < c.curves.size(); ++i)
                EXPECT_FALSE(c.curves[i].type == qm::kNativeLine && c.curves[i - 1].type == qm::kNativeLine);
    }
    qm::NativeGlyph space;
    // False means there is no ink to draw, yet the advance is still filled in; a caller that drops
    // the glyph on false would lose the width of the space.
    EXPECT_FALSE(face->glyphOutline(U' ', qm::FixedMatrix{}, space));
    EXPECT_TRUE(space.contours.empty());
    EXPECT_GT(space.cellIncX, 0);
}

TEST(FontFace, CffCubicsBecomeCloseQuadratics)
{
    auto face = openFace("Cantarell", -200);
    ASSERT_TRUE(face);
    // Any CFF face will do, so the format is tested and not the family name.
    if (!face->isCff())
        GTEST_SKIP() << "no CFF font installed (fonts-cantarell)";
    qm::NativeGlyph g;
    ASSERT_TRUE(face->glyphOutline(U'O', qm::FixedMatrix{}, g));
    // The outer edge and the hole of the letter.
    ASSERT_EQ(g.contours.size(), 2u);
    expectClosed(g);
    // Each cubic becomes quadratic records of one control and one end.
    int quads = 0;
    for (const auto& c : g.contours)
        for (const auto& r : c.curves)
            if (r.type == qm::kNativeQSpline) {
                EXPECT_EQ(r.points.size(), 2u);
                ++quads;
            }
    // Reached, for example, by two contours of four curves each.
    EXPECT_GE(quads, 8);
    qm::AbcWidths abc;
    ASSERT_TRUE(face->abcWidths(U'O', abc));
    EXPECT_GT(abc.b, 100.0f);
}

TEST(FontFace, CreatedFontHoldsItsRequestAndFace)
{
    CFont font;
    EXPECT_FALSE(font.IsValid());
    qm::FontRequest r;
    r.face = "DejaVu Sans";
    r.height = -30;
    ASSERT_TRUE(font.CreateFont(r));
    EXPECT_EQ(font.GetRequest(), r);
    ASSERT_NE(font.GetFace(), nullptr);
    // The face outlives the cache.
    qm::FontFace::clearCache();
    // The font holds its own reference to the face, so emptying the cache must not free it; the em
    // still follows from height -30.
    EXPECT_DOUBLE_EQ(font.GetFace()->metrics().emPixels, 30.0);
    font.DeleteObject();
    EXPECT_FALSE(font.IsValid());
}

TEST(FontFace, ListsEachOutlineFamilyOnce)
{
    const std::vector<std::string> faces = qm::listOutlineFamilies();
    // Bold and oblique files share this family name and must fold into one entry.
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "DejaVu Sans"), 1);
}
