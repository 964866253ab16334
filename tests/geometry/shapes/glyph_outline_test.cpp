#include "geometry/contour_list.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/shapes/compound_shape.h"
#include "geometry/shapes/glyph_outline.h"
#include "geometry/shapes/layout_font.h"
#include "platform/font/font.h"
#include "platform/font/font_list.h"
#include "platform/image/ximage.h"

#include "tests/support/contour_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CFont makeFont(const char* face, int height, int weight = 400)
{
    CFont font;
    qm::FontRequest r;
    r.face = face;
    r.height = height;
    r.weight = weight;
    EXPECT_TRUE(font.CreateFont(r));
    return font;
}

qm::FixedPoint fx(int x, int y)
{
    return qm::FixedPoint{x * 65536, y * 65536};
}

// One native contour of line records; y up in whole pixels.
qm::NativeContour lineContour(qm::FixedPoint start, std::vector<qm::FixedPoint> points)
{
    qm::NativeContour c;
    c.start = start;
    c.curves.push_back({qm::kNativeLine, std::move(points)});
    return c;
}

} // namespace

TEST(GlyphOutline, SpaceHasNoOutlineAndACellFromItsWidths)
{
    CFont font = makeFont("DejaVu Sans", -48);
    COutlinePolygon poly;
    // An earlier outline in the polygon does not survive.
    poly.AddContour(qm::ContourBuilder(CPointF(0, 0)).lineTo({5, 5}).close().build());
    int cell[4] = {9, 9, 9, 9};
    EXPECT_EQ(BuildGlyphOutlines(poly, ' ', &font, cell, 0), 0);
    EXPECT_EQ(poly.GetContourCount(), 0);
    qm::Rect b{1, 1, 1, 1};
    poly.GetBounds(&b);
    EXPECT_EQ(b, (qm::Rect{0, 0, 0, 0}));

    qm::AbcWidths abc;
    ASSERT_TRUE(font.GetFace()->abcWidths(U' ', abc));
    ASSERT_LE(abc.a, 0.0f) << "a space has no ink before it";
    EXPECT_EQ(cell[qm::kCellLeft], 0);
    EXPECT_EQ(cell[qm::kCellRight], qm::roundHalfAway(abc.b + abc.c));
    EXPECT_NEAR(cell[qm::kCellRight], 48 * 651 / 2048, 1) << "DejaVu Sans' space is 651 units wide";
    EXPECT_EQ(cell[qm::kCellTop], -font.GetFace()->metrics().ascent);
    EXPECT_EQ(cell[qm::kCellBottom], font.GetFace()->metrics().descent);

    // Without a face there is nothing to measure.
    CFont none;
    EXPECT_EQ(BuildGlyphOutlines(poly, 'A', &none, cell, 0), 0);
    EXPECT_EQ(cell[qm::kCellRight], 0);
}

TEST(GlyphOutline, LetterOHasTwoClosedContoursInItsCell)
{
    CFont font = makeFont("DejaVu Sans", -100);
    COutlinePolygon poly;
    int cell[4];
    ASSERT_EQ(BuildGlyphOutlines(poly, 'O', &font, cell, 0), 1);
    ASSERT_EQ(poly.GetContourCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::vector<qm::test::ContourRec> recs = qm::test::contourRecords(poly.GetContour(i));
        ASSERT_FALSE(recs.empty());
        EXPECT_EQ(recs.back().points.back(), qm::contourStart(*poly.GetContour(i).data));
        // The outline comes closed from the engine: no extra closing record.
        EXPECT_EQ(recs.back().type, 2) << "an O ends on a curve";
    }
    qm::Rect b;
    poly.GetBounds(&b);
    const qm::FontMetrics& m = font.GetFace()->metrics();
    // y points down: the O sits on the baseline and reaches toward the ascent.
    EXPECT_GT(b.top, -m.ascent);
    EXPECT_LT(b.top, -60);
    EXPECT_NEAR(b.bottom, 1, 2);
    EXPECT_GT(b.left, 0);
    EXPECT_EQ(cell[qm::kCellLeft], 0) << "ink starts right of the origin";
    EXPECT_EQ(cell[qm::kCellRight], 79) << "DejaVu Sans' O advances 1614 units";
    EXPECT_EQ(cell[qm::kCellTop], -m.ascent);
    EXPECT_EQ(cell[qm::kCellBottom], m.descent);

    // A glyph reaching left of its origin gets a cell left that shifts it back.
    ASSERT_EQ(BuildGlyphOutlines(poly, 'j', &font, cell, 0), 1);
    poly.GetBounds(&b);
    ASSERT_LE(b.left, 0);
    EXPECT_EQ(cell[qm::kCellLeft], -b.left);
}

TEST(GlyphOutline, RotatedGlyphIsTurnedAQuarter)
{
    CFont font = makeFont("DejaVu Sans", -64);
    COutlinePolygon upright, turned;
    int cellUp[4], cellTurned[4];
    ASSERT_EQ(BuildGlyphOutlines(upright, 'I', &font, cellUp, 0), 1);
    ASSERT_EQ(BuildGlyphOutlines(turned, 'I', &font, cellTurned, 1), 1);
    ASSERT_EQ(upright.GetContourCount(), turned.GetContourCount());
    for (int c = 0; c < upright.GetContourCount(); ++c) {
        const std::vector<qm::test::ContourRec> a = qm::test::contourRecords(upright.GetContour(c)),
                                                b = qm::test::contourRecords(turned.GetContour(c));
        ASSERT_EQ(a.size(), b.size());
        for (size_t r = 0; r < a.size(); ++r) {
            ASSERT_EQ(a[r].type, b[r].type);
            ASSERT_EQ(a[r].points.size(), b[r].points.size());
            // (x, y) becomes (-y, x) with y down.
            for (size_t i = 0; i < a[r].points.size(); ++i)
                EXPECT_EQ(b[r].points[i], CPointF(-a[r].points[i].y, a[r].points[i].x));
        }
    }
    // The vertical cell: across from -descent to ascent, down by the advance.
    const qm::FontMetrics& m = font.GetFace()->metrics();
    qm::Rect b;
    turned.GetBounds(&b);
    EXPECT_EQ(cellTurned[qm::kCellLeft], -m.descent);
    EXPECT_EQ(cellTurned[qm::kCellRight], m.ascent);
    EXPECT_EQ(cellTurned[qm::kCellTop], b.top <= 0 ? -b.top : 0);
    EXPECT_EQ(cellTurned[qm::kCellBottom], m.descent);
}

TEST(GlyphOutline, OpenContoursGetAClosingRecordAndTwistsAreUndone)
{
    struct Case
    {
        const char* what;
        qm::NativeContour contour;
        std::vector<CPointF> points; // expected record points in order, y down
        CPointF start;
        int records;
    };
    qm::NativeContour spline = lineContour(fx(0, 0), {fx(10, 0), fx(0, 10)});
    spline.curves.push_back({qm::kNativeQSpline, {fx(10, 10), fx(0, 0)}});
    const Case cases[] = {
        {"closed: no extra record",
         lineContour(fx(0, 0), {fx(10, 0), fx(10, 10), fx(0, 0)}),
         {{10, 0}, {10, -10}, {0, 0}},
         {0, 0},
         1},
        {"open: a one-point line back to the start",
         lineContour(fx(0, 0), {fx(10, 0), fx(10, 10)}),
         {{10, 0}, {10, -10}, {0, 0}},
         {0, 0},
         2},
        {"crossing pieces: two points swapped back",
         lineContour(fx(0, 0), {fx(10, 0), fx(0, 10), fx(10, 10), fx(0, 0)}),
         {{10, 0}, {10, -10}, {0, -10}, {0, 0}},
         {0, 0},
         1},
        {"a swap of the last point moves the start",
         lineContour(fx(0, 0), {fx(0, 10), fx(10, 0), fx(10, 10), fx(5, 15), fx(0, 0)}),
         {{0, 0}, {10, 0}, {10, -10}, {5, -15}, {0, -10}},
         {0, -10},
         1},
        {"spline points are never swapped", spline, {{10, 0}, {0, -10}, {10, -10}, {0, 0}}, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        COutlinePolygon poly;
        qm::glyphContoursToPolygon({c.contour}, poly);
        ASSERT_EQ(poly.GetContourCount(), 1) << c.what;
        const std::vector<qm::test::ContourRec> recs = qm::test::contourRecords(poly.GetContour(0));
        EXPECT_EQ(static_cast<int>(recs.size()), c.records) << c.what;
        std::vector<CPointF> all;
        for (const qm::test::ContourRec& r : recs)
            all.insert(all.end(), r.points.begin(), r.points.end());
        EXPECT_EQ(all.size(), c.points.size()) << c.what;
        for (size_t i = 0; i < std::min(all.size(), c.points.size()); ++i)
            EXPECT_EQ(all[i], c.points[i]) << c.what << " point " << i;
        EXPECT_EQ(qm::contourStart(*poly.GetContour(0).data), c.start) << c.what;
    }
}

TEST(GlyphOutline, FixedValuesAndMatrix)
{
    EXPECT_EQ(ToFixed(1.0), 65536);
    EXPECT_EQ(ToFixed(-1.0), -65536);
    EXPECT_EQ(ToFixed(0.5), 32768);
    EXPECT_EQ(ToFixed(-1.5 / 65536.0), -1) << "truncated toward zero";
    EXPECT_EQ(ToFixed(1e12), INT32_MAX);
    qm::FixedMatrix m;
    MakeGlyphMatrix(0.0, -1.0, 1.0, 0.0, m);
    EXPECT_EQ(m.eM11, 0);
    EXPECT_EQ(m.eM12, -65536);
    EXPECT_EQ(m.eM21, 65536);
    EXPECT_EQ(m.eM22, 0);
}

TEST(GlyphOutline, GlyphsToPointsAndBackAreByteIdentical)
{
    CFont dejavu = makeFont("DejaVu Sans", -72);
    CFont bold = makeFont("DejaVu Sans", -40, 900);
    std::vector<std::pair<CFont*, const char*>> sets = {{&dejavu, "Quillmarrow@&%"}, {&bold, "Sg8"}};
    CFont cff;
    qm::FontRequest r;
    r.face = "Cantarell";
    r.height = -60;
    // Cubic outlines when a CFF font is installed (fonts-cantarell).
    if (cff.CreateFont(r) && cff.GetFace()->isCff())
        sets.emplace_back(&cff, "Quillmarrow");
    for (auto& [font, text] : sets) {
        for (const char* p = text; *p; ++p) {
            COutlinePolygon poly;
            int cell[4];
            ASSERT_EQ(BuildGlyphOutlines(poly, *p, font, cell, 0), 1) << *p;
            CContourList list;
            poly.ToContourSet(list);
            COutlinePolygon back;
            back.FromContourSet(list);
            ASSERT_EQ(back.GetContourCount(), poly.GetContourCount()) << *p;
            for (int c = 0; c < poly.GetContourCount(); ++c) {
                const OutlineContourData& a = *poly.GetContour(c).data;
                const OutlineContourData& b = *back.GetContour(c).data;
                ASSERT_EQ(a.size, b.size) << *p << " contour " << c;
                EXPECT_EQ(std::memcmp(&a, &b, static_cast<size_t>(a.size)), 0) << *p << " contour " << c;
            }
            qm::Rect ba, bb;
            poly.GetBounds(&ba);
            back.GetBounds(&bb);
            EXPECT_EQ(ba, bb);
        }
    }
}

TEST(GlyphOutline, LayoutFontFollowsTheFontSpec)
{
    struct Case
    {
        int32_t height, width, bold, italic;
        int wantHeight, wantWidth, wantWeight;
    };
    const Case cases[] = {
        {144, 144, 0, 0, -144, 72, 500}, // the defaults
        {4, 4, 1, 1, -4, 2, 900},
        {3, 1, 0, 0, -5, 2, 500}, // below 4: height 4.5 + 0.5, width 4
        {37, 51, 0, 0, -37, 26, 500},
    };
    for (const Case& c : cases) {
        CFontSpec spec;
        spec.m_face = "DejaVu Sans";
        spec.m_height = c.height;
        spec.m_width = c.width;
        spec.m_bold = c.bold;
        spec.m_italic = c.italic;
        std::unique_ptr<CFont> font = CreateLayoutFont(&spec);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetRequest().height, c.wantHeight) << c.height;
        EXPECT_EQ(font->GetRequest().width, c.wantWidth) << c.width;
        EXPECT_EQ(font->GetRequest().weight, c.wantWeight);
        EXPECT_EQ(font->GetRequest().italic, c.italic != 0);
        DeleteLayoutFont(std::move(font));
    }
    std::unique_ptr<CFont> fallback = CreateLayoutFont(nullptr);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->GetRequest().height, -58);
    EXPECT_EQ(fallback->GetRequest().width, 36);
    EXPECT_EQ(fallback->GetRequest().weight, 500);

    // An empty face takes the first installed outline family.
    CFontSpec spec;
    spec.m_face.clear();
    std::vector<std::string> faces;
    EnumTrueTypeFaces(faces);
    ASSERT_FALSE(faces.empty());
    std::unique_ptr<CFont> first = CreateLayoutFont(&spec);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRequest().face, faces.front());
}

TEST(GlyphOutline, TextMaskGoesToPng)
{
    // The word laid out on one baseline the way the text layout does: each
    // cell's left edge on the pen, the pen moving by the cell's width.
    CFont font = makeFont("DejaVu Sans", -48);
    const qm::FontMetrics& m = font.GetFace()->metrics();
    const char* text = "Quillmarrow";
    constexpr int kMargin = 8;
    CCompoundShape word;
    std::vector<std::unique_ptr<CCompoundShape>> glyphs;
    int pen = kMargin;
    for (const char* p = text; *p; ++p) {
        auto poly = std::make_unique<COutlinePolygon>();
        int cell[4];
        ASSERT_EQ(BuildGlyphOutlines(*poly, *p, &font, cell, 0), 1) << *p;
        poly->Offset(static_cast<float>(pen + cell[qm::kCellLeft]), static_cast<float>(kMargin + m.ascent));
        auto shape = std::make_unique<CCompoundShape>();
        shape->BuildFromOutlinePolygon(std::move(poly));
        glyphs.push_back(std::move(shape));
        pen += cell[qm::kCellRight] - cell[qm::kCellLeft];
    }
    const int width = pen + kMargin, height = 2 * kMargin + m.ascent + m.descent;
    CMaskBuffer mask(0, 0, width, height);
    for (auto& g : glyphs)
        g->RenderMask(mask, 1, 0.0f, 0.0f, 0.0f);

    // Solid strokes, soft edges, empty margins.
    int full = 0, partial = 0;
    for (size_t i = 0; i < mask.ByteCount(); ++i) {
        full += mask.Data()[i] == 255;
        partial += mask.Data()[i] > 0 && mask.Data()[i] < 255;
    }
    EXPECT_GT(full, 2000);
    EXPECT_GT(partial, 500);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(mask.Data()[y * width + x], 0);
    // The Q's tail dips below the baseline; the 'm' does not.
    const int baseline = kMargin + m.ascent;
    int belowQ = 0;
    for (int y = baseline + 3; y < height; ++y)
        for (int x = kMargin; x < kMargin + 35; ++x)
            belowQ += mask.Data()[y * width + x] > 0;
    EXPECT_GT(belowQ, 10);

    CxImage image;
    ASSERT_TRUE(image.Create(width, height, 8));
    image.SetGrayPalette();
    for (int y = 0; y < height; ++y)
        std::memcpy(image.GetBits(height - 1 - y), mask.Data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
    const std::string path = std::string(QM_TEST_OUTPUT_DIR) + "/glyph_text_mask.png";
    ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng)) << image.GetLastError();
    CxImage check;
    ASSERT_TRUE(check.Load(path.c_str(), qm::kImageFormatPng));
    EXPECT_EQ(check.GetWidth(), width);
}
