/*
 * Checks how font glyphs become polygons of closed contours. BuildGlyphOutlines is held against
 * polygons converted from native records, against the font's metrics for the cell, and against its
 * own upright result for the rotated form. Hand-made contours and outlines pin down single cases
 * such as open contours, twisted pieces and saturating coordinates. The last tests cover the font
 * request made from a spec and a whole word rendered to a mask and saved as PNG. y points up in
 * native records and down in the polygons.
 */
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
#include <tuple>
#include <vector>

namespace {

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void, so the caller
// gets the font object even after a failed creation. A negative height gives the em size in
// pixels.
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
    // Starting from 9s shows that all four entries are written, even when no outline comes back.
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
    // 48 * 651 / 2048 is 15.26, cut to 15 in integer arithmetic; the tolerance of one takes up the
    // rounding.
    EXPECT_NEAR(cell[qm::kCellRight], 48 * 651 / 2048, 1) << "DejaVu Sans' space is 651 units wide";
    EXPECT_EQ(cell[qm::kCellTop], -font.GetFace()->metrics().ascent);
    EXPECT_EQ(cell[qm::kCellBottom], font.GetFace()->metrics().descent);

    // Without a face there is nothing to measure.
    CFont none;
    // The cell still holds the space's width here, so a zero on the right shows that the call
    // clears it.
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
    // 1614 * 100 / 2048 is 78.8, which rounds to 79.
    EXPECT_EQ(cell[qm::kCellRight], 79) << "DejaVu Sans' O advances 1614 units";
    EXPECT_EQ(cell[qm::kCellTop], -m.ascent);
    EXPECT_EQ(cell[qm::kCellBottom], m.descent);

    // A glyph reaching left of its origin gets a cell left that shifts it back.
    ASSERT_EQ(BuildGlyphOutlines(poly, 'j', &font, cell, 0), 1);
    poly.GetBounds(&b);
    // The bound must not be positive for the next check to hold: ink from -2 gives a cell left of
    // 2, while ink right of the origin gives 0, as with the O above.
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
        // For example (3, -40), above the baseline, turns into (40, 3).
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
    // The top follows the rule of the upright cell's left: ink reaching to -5 gives 5, ink that
    // starts below 0 gives 0.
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
    // A line record followed by a quadratic one, passing through the same four points as the
    // crossing case below, so the only difference is the record type of the last two points.
    qm::NativeContour spline = lineContour(fx(0, 0), {fx(10, 0), fx(0, 10)});
    spline.curves.push_back({qm::kNativeQSpline, {fx(10, 10), fx(0, 0)}});
    // Native y is up, so (10, 10) is expected as (10, -10). In the crossing case the piece from
    // (10, 0) to (0, 10) cuts the one from (10, 10) to (0, 0), and swapping (0, 10) with (10, 10)
    // undoes it. In the case after it, (0, 10) to (10, 0) cuts (5, 15) to (0, 0). The points to
    // swap are then (0, 0) and (0, 10), and as (0, 0) is both start and last point, the start
    // moves to (0, 10) too.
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
        // The size check above does not stop the test, so the shorter length keeps the index
        // inside both lists.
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
    // -1.5 units become -1, where rounding down would give -2.
    EXPECT_EQ(ToFixed(-1.5 / 65536.0), -1) << "truncated toward zero";
    // 1e12 is far beyond what 16.16 can hold, below 32768, and saturates instead of wrapping.
    EXPECT_EQ(ToFixed(1e12), INT32_MAX);
    qm::FixedMatrix m;
    // The arguments go in the order m11, m12, m21, m22; these values are the quarter turn that the
    // comparison with the native records uses for rotated glyphs.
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
                // The sizes must match before the memcmp, which reads a.size bytes from both; the
                // length comes from the contour's own size field.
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

namespace {

// The same contours, byte for byte, with the same extents and bounds.
void expectSamePolygon(const COutlinePolygon& want, const COutlinePolygon& got, const std::string& what)
{
    ASSERT_EQ(got.GetContourCount(), want.GetContourCount()) << what;
    for (int c = 0; c < want.GetContourCount(); ++c) {
        const OutlineContour& a = want.GetContour(c);
        const OutlineContour& b = got.GetContour(c);
        ASSERT_EQ(b.data->size, a.data->size) << what << " contour " << c;
        EXPECT_EQ(std::memcmp(b.data.get(), a.data.get(), static_cast<size_t>(a.data->size)), 0)
            << what << " contour " << c;
        // These fields lie outside the contour data, so the memcmp above does not see them.
        EXPECT_EQ(std::tie(b.top, b.middle, b.bottom, b.orientation), std::tie(a.top, a.middle, a.bottom, a.orientation))
            << what << " contour " << c;
    }
    qm::Rect wb, gb;
    want.GetBounds(&wb);
    got.GetBounds(&gb);
    EXPECT_EQ(gb, wb) << what;
}

} // namespace

TEST(GlyphOutline, OutlinesEqualThoseOfTheNativeRecords)
{
    // Quadratic (TrueType) and cubic (CFF) faces, composite glyphs (the
    // accented letters), made-up bold and italic, a symbol map, sizes from
    // a few pixels to the largest em, and glyphs without points.
    struct Case
    {
        const char* face;
        int height, width, weight;
        bool italic;
    };
    const Case cases[] = {
        {"DejaVu Sans", -144, 0, 400, false},   {"DejaVu Sans", -7, 0, 400, false},
        {"DejaVu Sans", -13, 0, 700, false},    {"DejaVu Serif", -48, 0, 400, true},
        {"DejaVu Sans Mono", 30, 0, 400, false}, {"DejaVu Sans", -60, 90, 400, false},
        {"DejaVu Sans", -8192, 0, 400, false},  {"Nimbus Sans", -144, 0, 400, false},
        {"Nimbus Roman", -37, 0, 700, true},    {"C059", -200, 0, 400, false},
        {"Z003", -90, 0, 700, false},           {"Standard Symbols PS", -72, 0, 400, false},
        {"Nimbus Mono PS", -8192, 0, 400, false},
    };
    // 592 consecutive codes, starting with the control characters, plus seven picked ones, of
    // which 0x1D11E does not fit in 16 bits.
    std::vector<char32_t> chars;
    for (char32_t ch = 0; ch < 0x250; ++ch)
        chars.push_back(ch);
    for (char32_t ch : {0x2022, 0x20AC, 0xFB01, 0x391, 0x416, 0x4E00, 0x1D11E})
        chars.push_back(ch);
    // Gathered over the cases and checked at the end: if font substitution left no CFF or no
    // emboldened face, the comparison would pass without having tested those paths.
    bool cubic = false, bold = false;
    for (const Case& c : cases) {
        CFont font;
        qm::FontRequest r{c.face, c.height, c.width, c.weight, c.italic};
        ASSERT_TRUE(font.CreateFont(r)) << c.face;
        qm::FontFace* face = font.GetFace();
        cubic = cubic || face->isCff();
        bold = bold || face->syntheticBold();
        for (int rotated = 0; rotated < 2; ++rotated) {
            qm::FixedMatrix m;
            // Upright is the identity (1, 0, 0, 1) and rotated is (0, -1, 1, 0); it must be the
            // same turn BuildGlyphOutlines makes for a nonzero last argument, or the two polygons
            // could not match.
            MakeGlyphMatrix(rotated ? 0.0 : 1.0, rotated ? -1.0 : 0.0, rotated ? 1.0 : 0.0, rotated ? 0.0 : 1.0, m);
            for (char32_t ch : chars) {
                const std::string what = std::string(c.face) + " " + std::to_string(c.height) + " char " +
                                         std::to_string(ch) + (rotated ? " rotated" : "");
                qm::NativeOutline native;
                const bool outlined = face->glyphOutline(ch, m, native);
                COutlinePolygon want, got;
                if (outlined)
                    qm::glyphContoursToPolygon(native, want);
                int cell[4];
                ASSERT_EQ(BuildGlyphOutlines(got, static_cast<int>(ch), &font, cell, rotated), outlined ? 1 : 0) << what;
                if (outlined)
                    expectSamePolygon(want, got, what);
                // 13 font cases, 2 directions and 599 characters make 15574 glyphs, so the first
                // failure ends the test instead of flooding the log. The ASSERTs inside
                // expectSamePolygon leave only that helper, which is why the state is looked up
                // here.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    EXPECT_TRUE(cubic) << "no CFF face among the cases";
    EXPECT_TRUE(bold) << "no made-up bold among the cases";
}

namespace {

// An engine outline made by hand: 26.6 points, tags and contour ends.
struct HandOutline
{
    // x and y alternate, in 1/64 pixel: 640 is 10 pixels. Needs two values for each tag, as the
    // point count is taken from the tags.
    std::vector<int64_t> xy;
    std::vector<unsigned char> tags;
    // Index of the last point of each contour, so {2, 6} means points 0 to 2 and 3 to 6.
    std::vector<short> ends;

    // The view only borrows the vectors, so it must not outlive this object or a change to them.
    // Points are handed over as raw bytes, 16 to a point with two int64_t coordinates.
    qm::GlyphOutlineView view() const
    {
        qm::GlyphOutlineView v;
        v.points = reinterpret_cast<const unsigned char*>(xy.data());
        v.tags = tags.data();
        v.contourEnds = ends.data();
        v.pointCount = static_cast<int>(tags.size());
        v.contourCount = static_cast<int>(ends.size());
        return v;
    }
};

} // namespace

TEST(GlyphOutline, OnePassEqualsTheNativeRecordsOnOddOutlines)
{
    constexpr unsigned char on = qm::kOutlineTagOn, conic = qm::kOutlineTagConic, cubic = qm::kOutlineTagCubic;
    // 2^40 in 26.6 is 2^34 pixels, against a 16.16 limit of 2^15.
    constexpr int64_t kFar = int64_t{1} << 40; // past the 16.16 range
    struct Case
    {
        const char* what;
        HandOutline outline;
    };
    // In the first row the last point (65, 703) and the first (0, 0) have odd sums, so the start
    // between them falls on a half unit, (32.5, 351.5), and both conversions must treat that half
    // alike. The row with ends {2, 1, 3, 9} goes back from 2 to 1 and names point 9 where only
    // four exist.
    const Case cases[] = {
        {"controls only: starts between the last and the first",
         {{0, 0, 640, -64, 704, 640, 65, 703}, {conic, conic, conic, conic}, {3}}},
        {"controls only, in an outline with cubic controls",
         {{0, 0, 300, 600, 900, -200, 0, 0, 640, -64, 704, 640, 65, 703},
          {on, cubic, cubic, conic, conic, conic, conic},
          {2, 6}}},
        {"tag bits beyond the kind; kind 3 counts as a control",
         {{0, 0, 640, 0, 640, 640, 320, 900, 0, 640}, {on | 4, 3, on | 0x20, conic | 4, on}, {4}}},
        {"cubic pair closing on the start",
         {{0, 0, 300, 600, 900, -200}, {on, cubic, cubic}, {2}}},
        {"cubic pairs between straight pieces",
         {{0, 0, 64, 1000, 1000, 1000, 1100, 0, 2000, 0, 2000, -3000, 500, -900, 0, -1000},
          {on, cubic, cubic, on, on, cubic, cubic, on},
          {7}}},
        {"a lone cubic control is a quadratic one",
         {{0, 0, 640, 640, 1280, 0, 640, -64}, {on, cubic, on, on}, {3}}},
        {"quadratic then cubic controls",
         {{0, 0, 100, 700, 800, 800, 900, 100, 1000, 0}, {on, conic, cubic, cubic, on}, {4}}},
        {"one point; two points back on the start; a line and back",
         {{5, 5, 64, 64, 64, 64, 0, 0, 640, 0}, {on, on, on, on, on}, {0, 2, 4}}},
        {"contour ends out of order and past the points",
         {{0, 0, 640, 0, 640, 640, 0, 640}, {on, on, on, on}, {2, 1, 3, 9}}},
        {"crossing straight pieces are untwisted, the start moved with the last",
         {{0, 0, 0, 640, 640, 0, 640, 640, 320, 960, 0, 0}, {on, on, on, on, on, on}, {5}}},
        {"coordinates past the 16.16 range saturate",
         {{0, 0, kFar, 0, kFar, kFar, -kFar, kFar, 0, -kFar}, {on, on, conic, on, conic}, {4}}},
        {"splines and lines in several contours",
         {{0, 0, 640, 0, 640, 640, 320, 900, 0, 640, 100, 100, 200, 100, 200, 200, 150, 260, 100, 200},
          {on, on, on, conic, on, on, conic, on, conic, conic},
          {4, 9}}},
    };
    // The same view is converted twice: through native records, whose result is the reference, and
    // directly, which must also return the number of native contours.
    for (const Case& c : cases) {
        qm::NativeOutline native;
        native.addOutline(c.outline.view());
        COutlinePolygon want, got;
        qm::glyphContoursToPolygon(native, want);
        EXPECT_EQ(qm::glyphContoursToPolygon(c.outline.view(), got), static_cast<int>(native.contours.size())) << c.what;
        expectSamePolygon(want, got, c.what);
    }
}

TEST(GlyphOutline, LayoutFontFollowsTheFontSpec)
{
    struct Case
    {
        int32_t height, width, bold, italic;
        int wantHeight, wantWidth, wantWeight;
    };
    // The width is halved with halves going up: 51 / 2 = 25.5 gives 26. A width of 1 counts as 4
    // and gives 2. Heights come out negative, 37 as -37, and 3 takes the special form in its row.
    // Weight is 500 without bold and 900 with it.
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
        // Ownership passes to DeleteLayoutFont here; the other two fonts in this test are left to
        // their unique_ptr.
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
        // The glyph origin goes on the baseline, kMargin + ascent from the top. Adding the cell's
        // left undoes an overhang: a glyph with ink from -2 has a cell left of 2, so its ink
        // starts exactly at the pen.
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
    // Only the outer 4 of the 8 margin columns are checked, which leaves slack for soft edges
    // beside the Q.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(mask.Data()[y * width + x], 0);
    // The Q's tail dips below the baseline; the 'm' does not.
    const int baseline = kMargin + m.ascent;
    int belowQ = 0;
    // Starting 3 rows under the baseline passes over the slight overshoot and soft edge of round
    // letters, and the 35 columns from the margin are where the Q stands.
    for (int y = baseline + 3; y < height; ++y)
        for (int x = kMargin; x < kMargin + 35; ++x)
            belowQ += mask.Data()[y * width + x] > 0;
    EXPECT_GT(belowQ, 10);

    CxImage image;
    ASSERT_TRUE(image.Create(width, height, 8));
    image.SetGrayPalette();
    // Image row 0 is the bottom one, so mask row 0 goes to row height - 1. Copying row by row
    // keeps any padding of the image rows out of the way, since mask rows are packed width bytes
    // apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.GetBits(height - 1 - y), mask.Data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
    const std::string path = std::string(QM_TEST_OUTPUT_DIR) + "/glyph_text_mask.png";
    ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng)) << image.GetLastError();
    CxImage check;
    ASSERT_TRUE(check.Load(path.c_str(), qm::kImageFormatPng));
    EXPECT_EQ(check.GetWidth(), width);
}
