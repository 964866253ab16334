/*
 * Probes the edge tables of a bevel, a contour extruded by a depth along an angle, either as it is
 * or first grown outward. A polygon makes the edges of one contour, spans() turns them into the
 * covered columns of a single row, and covered() asks about one point of that row. spans() also
 * asserts by itself that an identified part crosses the row exactly twice, so calling it is a
 * check even when its result is dropped. The last test takes the tangent and curve-splitting
 * helpers directly.
 */
#include "geometry/raster/outline_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

float xAt(const ScanEdge& e, int y)
{
    // The slope is added row by row instead of multiplied, so float rounding builds up as it does
    // in a sweep that steps its edges.
    float x = e.x;
    for (int r = e.startRow; r < y; ++r)
        x += e.slope;
    return x;
}

// Covered columns of one row: plain edges paired as the fill pairs them,
// swept parts by their identifiers.
std::vector<std::pair<int, int>> spans(const qm::EdgeRows& t, int y)
{
    std::vector<ScanEdge> plain;
    std::map<int, std::vector<float>> tagged;
    for (const ScanEdge& e : t.edges) {
        // endRow is exclusive: where one edge ends and the next begins on the same row, just one
        // of them counts.
        if (e.startRow > y || e.endRow <= y)
            continue;
        if (e.tag < 0)
            plain.push_back(e);
        else
            tagged[e.tag].push_back(xAt(e, y));
    }
    std::vector<std::pair<int, int>> out;
    std::sort(plain.begin(), plain.end(), [&](const ScanEdge& a, const ScanEdge& b) { return xAt(a, y) < xAt(b, y); });
    // Writing the bound as i + 1 keeps an empty list from wrapping around; an odd last edge is
    // left out.
    for (size_t i = 0; i + 1 < plain.size(); i += 2)
        out.push_back(
            {static_cast<int>(std::lround(xAt(plain[i], y))), static_cast<int>(std::lround(xAt(plain[i + 1], y)))});
    for (auto& [tag, xs] : tagged) {
        EXPECT_EQ(xs.size(), 2u) << "tag " << tag << " row " << y;
        if (xs.size() == 2)
            out.push_back({static_cast<int>(std::lround(std::min(xs[0], xs[1]))),
                           static_cast<int>(std::lround(std::max(xs[0], xs[1])))});
    }
    return out;
}

// Both ends of a span count as covered, so probes near an edge keep a unit or more away from it.
bool covered(const qm::EdgeRows& t, int x, int y)
{
    for (auto [l, r] : spans(t, y))
        if (x >= l && x <= r)
            return true;
    return false;
}

std::unique_ptr<COutlinePolygon> square()
{
    auto p = std::make_unique<COutlinePolygon>();
    p->AddContour(
        qm::ContourBuilder(CPointF(16, 16)).lineTo({176, 16}).lineTo({176, 176}).lineTo({16, 176}).close().build());
    return p;
}

// A circle-like contour of quadratic runs around (200, 200), radius 100.
std::unique_ptr<COutlinePolygon> roundShape()
{
    auto p = std::make_unique<COutlinePolygon>();
    // With the midpoints between corners on the curve, it passes (200, 300), (100, 200) and (200,
    // 100). Between them it bulges to (275, 275), about 106 from the centre.
    const CPointF run[] = {{300, 300}, {100, 300}, {100, 100}, {300, 100}, {300, 200}};
    p->AddContour(qm::ContourBuilder(CPointF(300, 200)).quadRun(run, 5).close().build());
    // Clockwise on screen: side 2 is outward.
    p->SetOrientation(2);
    return p;
}

} // namespace

TEST(OutlineBevel, Angle90SweepExtendsTheShapeDownByItsDepth)
{
    const auto owned = square();
    COutlinePolygon& p = *owned;
    int counter = 0;
    const qm::EdgeRows t = p.MakeBevelEdges(0, 400, 32, 90, &counter);
    EXPECT_GT(counter, 0);
    for (int y = 0; y < 240; ++y) {
        const bool inside = y >= 16 && y < 176 + 32;
        EXPECT_EQ(covered(t, 96, y), inside) << y;
        EXPECT_EQ(covered(t, 16, y), inside) << y;
        EXPECT_FALSE(covered(t, 180, y)) << y;
    }

    // Angle 0 extends it to the right instead.
    int c0 = 0;
    const qm::EdgeRows r = p.MakeBevelEdges(0, 400, 32, 0, &c0);
    // The right side moves from 176 to 208: column 206 is inside, 210 outside.
    EXPECT_TRUE(covered(r, 176 + 30, 96));
    EXPECT_FALSE(covered(r, 176 + 34, 96));
    EXPECT_FALSE(covered(r, 96, 176 + 4));
}

TEST(OutlineBevel, SoftBevelGrowsThenSweeps)
{
    const auto owned = square();
    COutlinePolygon& p = *owned;
    // The growth needs to know which side is outward; this square also runs clockwise on screen.
    p.SetOrientation(2);
    int counter = 5;
    const qm::EdgeRows t = p.MakeSoftBevelEdges(0, 400, 16, 32, 90, &counter);
    EXPECT_GT(counter, 5);
    // Grown by 16 on every side, then moved down by 32.
    EXPECT_TRUE(covered(t, 96, 1));
    EXPECT_FALSE(covered(t, 96, -2));
    // The bottom ends at 176 + 16 + 32 = 224, so row 223 is covered and row 226 is not.
    EXPECT_TRUE(covered(t, 96, 176 + 16 + 31));
    EXPECT_FALSE(covered(t, 96, 176 + 16 + 34));
    EXPECT_TRUE(covered(t, 1, 150));
    EXPECT_FALSE(covered(t, -2, 150));
}

TEST(OutlineBevel, EverySweptPartIsCrossedTwicePerRow)
{
    // spans() checks that every identifier has exactly two crossings on each
    // row, the fill's pairing condition; curves and joins at many angles.
    for (int angle : {0, 30, 45, 90, 135, 180, 210, 270, 333}) {
        const auto owned = roundShape();
        COutlinePolygon& p = *owned;
        int counter = 0;
        const qm::EdgeRows hard = p.MakeBevelEdges(0, 600, 40, angle, &counter);
        const qm::EdgeRows soft = p.MakeSoftBevelEdges(0, 600, 12, 40, angle, &counter);
        // Growth and depth together reach at most 52 past the shape, rows 48 to 352, so these rows
        // take in all of it.
        for (int y = 0; y < 400; ++y) {
            spans(hard, y);
            spans(soft, y);
        }
        // The centre stays covered and the light side is extended.
        const float a = static_cast<float>(angle) * 0.017453292f;
        EXPECT_TRUE(covered(hard, 200, 200)) << angle;
        // The swept side reaches 100 + 40 = 140 or more, past 130; on the other side 115 clears
        // the bulge of about 106.
        EXPECT_TRUE(covered(hard, static_cast<int>(200 + 130 * std::cos(a)), static_cast<int>(200 + 130 * std::sin(a))))
            << angle;
        EXPECT_FALSE(
            covered(hard, static_cast<int>(200 - 115 * std::cos(a)), static_cast<int>(200 - 115 * std::sin(a))))
            << angle;
    }
}

TEST(OutlineBevel, TangentPointsAndQuadraticSplits)
{
    const CPointF chord[2] = {{10, 0}, {0, 10}};
    CPointF t;
    // The tangent parallel to the chord touches the circle at 45 degrees, 10 / sqrt(2) = 7.0710678
    // on both axes. Turning the last sign round finds no point.
    ASSERT_EQ(FindTangentPoint(CPointF(0, 0), 10, chord, 1, -1, t), 1);
    EXPECT_NEAR(t.x, 7.0710678f, 1e-4f);
    EXPECT_NEAR(t.y, 7.0710678f, 1e-4f);
    EXPECT_EQ(FindTangentPoint(CPointF(0, 0), 10, chord, 1, 1, t), 0);
    EXPECT_EQ(FindTangentPoint(CPointF(0, 0), 10, chord, 0, 0, t), 0);

    const CPointF q[3] = {{0, 0}, {10, 20}, {20, 0}};
    CPointF a[3], b[3];
    // Halving the control legs gives (5, 10) and (15, 10), and their midpoint (10, 10) is the end
    // both halves share. These values are exact in float, hence the plain equality.
    SplitQuadBezier(q, 0.5f, a, b);
    EXPECT_EQ(a[0], q[0]);
    EXPECT_EQ(a[2], CPointF(10, 10));
    EXPECT_EQ(b[0], CPointF(10, 10));
    EXPECT_EQ(a[1], CPointF(5, 10));
    EXPECT_EQ(b[1], CPointF(15, 10));
    EXPECT_EQ(b[2], q[2]);
}
