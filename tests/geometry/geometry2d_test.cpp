/*
 * Checks the small planar helpers: conversions, distances, intersections, rectangle scaling,
 * Bézier splitting, root finding, nearest points, memory filling and triangle containment. Most
 * tests run a table of named cases, and the name is printed when a case fails. Output arguments
 * often start with a marker value, so the tables can also state that a function leaves its output
 * alone. Edge cases such as parallel lines, segments without length and NaN get as much attention
 * as ordinary input.
 */
#include "geometry/geometry2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Lies far from the expected results. A case that lists it as its expected point asserts that the
// output was not written.
const CPointF kUntouched(-12345.0f, -12345.0f);

// Direct evaluation of the cubic, used to judge the split halves without relying on the splitting
// code.
CPointF cubicAt(const CPointF c[4], float t)
{
    const float s = 1 - t;
    return CPointF(s * s * s * c[0].x + 3 * s * s * t * c[1].x + 3 * s * t * t * c[2].x + t * t * t * c[3].x,
                   s * s * s * c[0].y + 3 * s * s * t * c[1].y + 3 * s * t * t * c[2].y + t * t * t * c[3].y);
}

// Control points over [0, 1] of the cubic function a3 t^3 + a2 t^2 + a1 t + a0.
void bernstein(float a3, float a2, float a1, float a0, CPointF out[4])
{
    // Evenly spaced x values make x(t) equal t, so the place where the curve crosses zero is also
    // the root's parameter. For t - 0.3 the y values are -0.3, 0.0333, 0.3667 and 0.7.
    out[0] = CPointF(0.0f, a0);
    out[1] = CPointF(1.0f / 3, a0 + a1 / 3);
    out[2] = CPointF(2.0f / 3, a0 + 2 * a1 / 3 + a2 / 3);
    out[3] = CPointF(1.0f, a0 + a1 + a2 + a3);
}

} // namespace

TEST(Geometry2d, ConversionsAndDistances)
{
    // Conversion truncates toward zero: -1.7 becomes -1, where rounding down would give -2, and
    // -0.5 becomes 0.
    EXPECT_EQ(PointFToPoint(CPointF(-1.7f, 2.7f)), (qm::Point{-1, 2}));
    EXPECT_EQ(PointFToPoint(CPointF(-0.5f, 0.99f)), (qm::Point{0, 0}));
    EXPECT_EQ(PointToPointF(qm::Point{-3, 4}), CPointF(-3.0f, 4.0f));

    EXPECT_FLOAT_EQ(DistanceXY(1, 1, 4, 5), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(qm::Point{-1, -1}, qm::Point{2, 3}), 5.0f);
    EXPECT_FLOAT_EQ(PointToPointFDistance(qm::Point{0, 0}, CPointF(-6.0f, 8.0f)), 10.0f);
    EXPECT_FLOAT_EQ(PointFDistance(CPointF(0.5f, 0.5f), CPointF(0.5f, -1.5f)), 2.0f);
    EXPECT_FLOAT_EQ(SqrtF(2.25f), 1.5f);
}

TEST(Geometry2d, SegmentsCrossStrictExcludesTouchingEnds)
{
    struct Case
    {
        const char* name;
        float s[4];
        CPointF p0, p1;
        int result;
        CPointF at;
    };
    // The first segment is given as x0, y0, x1, y1. A crossing counts only when it lies inside
    // both segments, so a shared or touching end gives 0. In the cases with result 0 the output
    // keeps its marker, unlike SegmentIntersection below.
    const Case cases[] = {
        {"proper crossing", {0, 0, 2, 0}, {1, -1}, {1, 1}, 1, {1, 0}},
        {"oblique crossing", {0, 0, 4, 4}, {0, 4}, {4, 0}, 1, {2, 2}},
        {"p starts on s", {0, 0, 2, 0}, {1, 0}, {1, 1}, 0, kUntouched},
        {"p ends on s", {0, 0, 2, 0}, {1, -1}, {1, 0}, 0, kUntouched},
        {"s ends on p", {0, 0, 2, 0}, {2, -1}, {2, 1}, 0, kUntouched},
        {"shared end point", {0, 0, 2, 0}, {2, 0}, {3, 5}, 0, kUntouched},
        {"parallel", {0, 0, 2, 0}, {0, 1}, {2, 1}, 0, kUntouched},
        {"collinear overlap", {0, 0, 2, 0}, {1, 0}, {3, 0}, 0, kUntouched},
        {"lines cross beyond s", {0, 0, 2, 0}, {3, -1}, {3, 1}, 0, kUntouched},
    };
    for (const auto& c : cases) {
        CPointF out = kUntouched;
        EXPECT_EQ(SegmentsCrossStrict(c.s[0], c.s[1], c.s[2], c.s[3], c.p0, c.p1, out), c.result) << c.name;
        EXPECT_NEAR(out.x, c.at.x, 1e-5f) << c.name;
        EXPECT_NEAR(out.y, c.at.y, 1e-5f) << c.name;
    }
}

TEST(Geometry2d, SegmentIntersectionWritesTheLinesCrossing)
{
    struct Case
    {
        const char* name;
        CPointF p0, p1, p2, p3;
        int result;
        CPointF at;
    };
    // The result and the written point are separate answers: 0 can still come with a valid
    // crossing of the two lines. Callers must test the result before treating the point as lying
    // on both segments. The crossing at x = 1.98 has parameter 1.98 / 2 = 0.99, which is still
    // inside the accepted range.
    const Case cases[] = {
        {"proper crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, {1, 0}},
        // Touching at parameter 0 of the second segment: outside [1e-6, 0.999999].
        {"touching end", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 0, {1, 0}},
        {"touching start of first", {0, 0}, {2, 0}, {0, -1}, {0, 1}, 0, {0, 0}},
        {"near the end still crosses", {0, 0}, {2, 0}, {1.98f, -1}, {1.98f, 1}, 1, {1.98f, 0}},
        // The lines meet outside the segments: result 0, point still written.
        {"lines cross outside", {0, 0}, {2, 0}, {5, -1}, {5, 1}, 0, {5, 0}},
        {"parallel writes nothing", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, kUntouched},
    };
    for (const auto& c : cases) {
        CPointF out = kUntouched;
        EXPECT_EQ(SegmentIntersection(c.p0, c.p1, c.p2, c.p3, out), c.result) << c.name;
        EXPECT_NEAR(out.x, c.at.x, 1e-5f) << c.name;
        EXPECT_NEAR(out.y, c.at.y, 1e-5f) << c.name;
    }
}

TEST(Geometry2d, LineIntersectionFallsBackToTheAverage)
{
    CPointF out;
    // The inputs name infinite lines, so x = 5 counts although the first pair of points ends at x
    // = 2.
    EXPECT_EQ(LineIntersection(CPointF(0, 0), CPointF(2, 0), CPointF(5, -1), CPointF(5, 1), out), 1);
    EXPECT_NEAR(out.x, 5.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    EXPECT_EQ(LineIntersection(CPointF(0, 0), CPointF(4, 4), CPointF(0, 4), CPointF(4, 0), out), 1);
    EXPECT_NEAR(out.x, 2.0f, 1e-5f);
    EXPECT_NEAR(out.y, 2.0f, 1e-5f);

    // Parallel lines return 0, but the output still gets a usable point, the mean of the four
    // inputs: ((0 + 2 + 0 + 6) / 4, (0 + 0 + 1 + 1) / 4) = (2, 0.5).
    EXPECT_EQ(LineIntersection(CPointF(0, 0), CPointF(2, 0), CPointF(0, 1), CPointF(6, 1), out), 0);
    EXPECT_EQ(out, CPointF(2.0f, 0.5f));
}

TEST(Geometry2d, PointToSegmentDistanceClampsToTheEnds)
{
    struct Case
    {
        const char* name;
        CPointF p, a, b;
        CPointF nearest;
        float distance;
    };
    // In the slanted case the projection is (0*10 + 10*10) / 200 = 0.5, so the nearest point is
    // (5, 5) at a distance of sqrt(50). Past an end the nearest point is that end, as with (13,
    // 4), which lies 3 and 4 away from (10, 0).
    const Case cases[] = {
        {"beyond b", {13, 4}, {0, 0}, {10, 0}, {10, 0}, 5},
        {"before a", {-3, -4}, {0, 0}, {10, 0}, {0, 0}, 5},
        {"over the middle", {4, 7}, {0, 0}, {10, 0}, {4, 0}, 7},
        {"exactly at b", {10, 0}, {0, 0}, {10, 0}, {10, 0}, 0},
        {"slanted", {0, 10}, {0, 0}, {10, 10}, {5, 5}, std::sqrt(50.0f)},
        // A segment of no length is its end point: no division by zero.
        {"zero-length segment", {3, 4}, {0, 0}, {0, 0}, {0, 0}, 5},
    };
    for (const auto& c : cases) {
        CPointF nearest = kUntouched;
        EXPECT_FLOAT_EQ(PointToSegmentDistance(c.p, c.a, c.b, nearest), c.distance) << c.name;
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-5f) << c.name;
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-5f) << c.name;
    }
}

TEST(Geometry2d, ScaleRectRoundsHalfAwayFromZero)
{
    struct Case
    {
        qm::Rect in;
        float f;
        qm::Rect out;
    };
    // The halves show the rounding: 0.5 becomes 1 and 1.5 becomes 2, while -0.5 becomes -1 and
    // -1.5 becomes -2. With 1.26 the edges 12.6, 25.2, 37.8 and 50.4 go to the nearest integer.
    // Edges are scaled one by one, so a width need not scale exactly.
    const Case cases[] = {
        {{1, 1, 3, 3}, 0.5f, {1, 1, 2, 2}},
        {{-1, -3, 5, 7}, 0.5f, {-1, -2, 3, 4}},
        {{10, 20, 30, 40}, 1.26f, {13, 25, 38, 50}},
        {{-10, -20, 0, 1}, 2.0f, {-20, -40, 0, 2}},
    };
    for (const auto& c : cases) {
        qm::Rect r = c.in;
        ScaleRect(r, c.f);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    }

    qm::Point p{3, -4};
    ScalePoint(p, -2);
    EXPECT_EQ(p, (qm::Point{-6, 8}));
}

TEST(Geometry2d, BezierSplitHalvesRetraceTheCurve)
{
    const CPointF curve[4] = {{0, 0}, {10, 30}, {40, -20}, {50, 10}};
    // At t = 0 the left half shrinks to a point and at t = 1 the right half does; both still have
    // to be valid curves.
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        CPointF left[4], right[4];
        BezierSplitLeft(curve, left, t);
        BezierSplitRight(curve, right, t);
        EXPECT_EQ(left[0], curve[0]);
        EXPECT_EQ(right[3], curve[3]);
        // Compared exactly, not within a tolerance, so that the two halves join without a gap.
        EXPECT_EQ(left[3], right[0]) << t;
        for (float s : {0.0f, 0.3f, 0.7f, 1.0f}) {
            // Parameter s on the left half is t * s on the whole curve, and on the right half it
            // is t + (1 - t) * s. With t = 0.25 and s = 0.3 these are 0.075 and 0.475.
            const CPointF onLeft = cubicAt(left, s), onCurve = cubicAt(curve, t * s);
            EXPECT_NEAR(onLeft.x, onCurve.x, 1e-4f) << t << " " << s;
            EXPECT_NEAR(onLeft.y, onCurve.y, 1e-4f) << t << " " << s;
            const CPointF onRight = cubicAt(right, s), onRest = cubicAt(curve, t + (1 - t) * s);
            EXPECT_NEAR(onRight.x, onRest.x, 1e-4f) << t << " " << s;
            EXPECT_NEAR(onRight.y, onRest.y, 1e-4f) << t << " " << s;
        }
    }

    // The output may be the input.
    CPointF inPlace[4] = {curve[0], curve[1], curve[2], curve[3]};
    // With shared storage, the new first point must not replace the old one while later points are
    // still computed from it. The separate call supplies the values to match.
    CPointF expected[4];
    BezierSplitRight(curve, expected, 0.4f);
    BezierSplitRight(inPlace, inPlace, 0.4f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inPlace[i], expected[i]);
}

TEST(Geometry2d, BezierClipRootFindsTheFirstRoot)
{
    struct Case
    {
        const char* name;
        float a3, a2, a1, a0;
        float root; // -1: none
    };
    // The double root is (t - 0.5)^2, which touches zero without changing sign, so looking for a
    // sign change alone would miss it. The last function is t^2 + 0.1 and never gets down to zero.
    // Valid roots lie in 0..1, which leaves -1 free to mean none.
    const Case cases[] = {
        {"linear", 0, 0, 1, -0.3f, 0.3f},
        {"root at the start", 0, 0, 1, 0, 0.0f},
        {"root at the end", 0, 0, 1, -1, 1.0f},
        {"double root", 0, 1, -1, 0.25f, 0.5f},
        {"three roots, first taken", 1, -1.5f, 0.66f, -0.08f, 0.2f}, // (t-0.2)(t-0.5)(t-0.8)
        {"root outside [0, 1]", 0, 0, 1, -1.5f, -1},
        {"always positive", 0, 1, 0, 0.1f, -1},
    };
    for (const auto& c : cases) {
        CPointF ctrl[4];
        bernstein(c.a3, c.a2, c.a1, c.a0, ctrl);
        const float t = BezierClipRoot(ctrl, 0.0f, 1.0f);
        if (c.root < 0)
            EXPECT_EQ(t, -1.0f) << c.name;
        else
            EXPECT_NEAR(t, c.root, 0.01f) << c.name;
    }
}

TEST(Geometry2d, BezierClipRootEndsOnDegenerateInput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        CPointF c[4];
    };
    // These inputs give a clipping step little to work with: no unique root, values that compare
    // as false, or a hull of no width in t. No particular root is demanded; the search has to end
    // and return either -1 or a parameter in 0..1, never NaN.
    const Case cases[] = {
        {"zero everywhere", {{0, 0}, {1.0f / 3, 0}, {2.0f / 3, 0}, {1, 0}}},
        {"flat zero start", {{0, 0}, {1.0f / 3, 0}, {2.0f / 3, 1}, {1, 1}}},
        {"NaN values", {{0, nan}, {1.0f / 3, 1}, {2.0f / 3, -1}, {1, nan}}},
        {"infinite values", {{0, -inf}, {1.0f / 3, inf}, {2.0f / 3, -inf}, {1, inf}}},
        {"huge alternating", {{0, 1e30f}, {1.0f / 3, -1e30f}, {2.0f / 3, 1e30f}, {1, -1e30f}}},
        {"all control points at one t", {{0.5f, -1}, {0.5f, 1}, {0.5f, -1}, {0.5f, 1}}},
    };
    for (const auto& c : cases) {
        const float t = BezierClipRoot(c.c, 0.0f, 1.0f);
        EXPECT_FALSE(std::isnan(t)) << c.name;
        EXPECT_TRUE(t == -1.0f || (t >= 0.0f && t <= 1.0f)) << c.name << " gave " << t;
    }
}

TEST(Geometry2d, NearestPointOnQuadBezier)
{
    struct Case
    {
        const char* name;
        CPointF p, b0, b1, b2;
        CPointF nearest;
        float distance;
        float tol;
    };
    // Above the apex t = 0.5 gives (50, 50), which is 80 - 50 = 30 away. Past an end the end point
    // wins, as in sqrt(20^2 + 5^2) = sqrt(425). On a straight, even curve the squared term
    // vanishes, so the equation for the nearest parameter drops from cubic to linear and needs its
    // own handling. With equal control points even that is gone.
    const Case cases[] = {
        // Q(t) = (100t, 200t(1 - t)): apex (50, 50).
        {"above the apex", {50, 80}, {0, 0}, {50, 100}, {100, 0}, {50, 50}, 30, 0.05f},
        {"beyond the start", {-10, -10}, {0, 0}, {50, 100}, {100, 0}, {0, 0}, std::sqrt(200.0f), 1e-4f},
        {"beyond the end", {120, -5}, {0, 0}, {50, 100}, {100, 0}, {100, 0}, std::sqrt(425.0f), 1e-4f},
        // B0 - 2 B1 + B2 = 0: a straight, evenly parametrised curve.
        {"straight curve", {30, 40}, {0, 0}, {50, 0}, {100, 0}, {30, 0}, 40, 1e-4f},
        {"straight curve past its end", {130, 40}, {0, 0}, {50, 0}, {100, 0}, {100, 0}, 50, 1e-4f},
        {"all control points equal", {8, 9}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, 5, 1e-4f},
    };
    for (const auto& c : cases) {
        CPointF out = kUntouched;
        const float d = NearestPointOnQuadBezier(c.p, c.b0, c.b1, c.b2, out);
        EXPECT_NEAR(d, c.distance, c.tol) << c.name;
        // The point gets more room than the distance: near the minimum, a small slip along the
        // curve changes the distance much less than it moves the point.
        EXPECT_NEAR(out.x, c.nearest.x, 2 * c.tol + 1e-3f) << c.name;
        EXPECT_NEAR(out.y, c.nearest.y, 2 * c.tol + 1e-3f) << c.name;
        // Ties the two outputs together: the returned distance has to belong to the point that was
        // written.
        EXPECT_FLOAT_EQ(d, PointFDistance(c.p, out)) << c.name;
    }
}

TEST(Geometry2d, FillDwordsWritesExactlyCountWords)
{
    uint32_t words[7] = {1, 1, 1, 1, 1, 1, 1};
    // Filling the middle five of seven words leaves one on either side, which would show a write
    // too early or too late.
    FillDwords(words + 1, 0xDEADBEEF, 5);
    const uint32_t expected[7] = {1, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(words[i], expected[i]) << i;
    // Zero and negative counts write nothing. Taken as unsigned, -3 would turn into an enormous
    // length.
    FillDwords(words, 7, 0);
    FillDwords(words, 7, -3);
    EXPECT_EQ(words[0], 1u);
}

TEST(Geometry2d, PointInTriangleIsStrictAndIgnoresWinding)
{
    // The same triangle in both directions flips the sign of the three edge tests, so the answer
    // must depend on their agreement, not on a fixed sign.
    const CPointF cw[3] = {{0, 0}, {10, 0}, {0, 10}};
    const CPointF ccw[3] = {{0, 0}, {0, 10}, {10, 0}};
    const CPointF flat[3] = {{0, 0}, {5, 5}, {10, 10}};
    struct Case
    {
        const char* name;
        const CPointF* tri;
        float x, y;
        int inside;
    };
    // On an edge or vertex one edge test is zero, which counts as outside. In the flat triangle
    // the long edge runs back against the other two, so its sign opposes theirs and no point can
    // be inside.
    const Case cases[] = {
        {"centroid, one winding", cw, 10.0f / 3, 10.0f / 3, 1},
        {"centroid, other winding", ccw, 10.0f / 3, 10.0f / 3, 1},
        {"on an edge", cw, 5, 0, 0},
        {"on the hypotenuse", cw, 5, 5, 0},
        {"at a vertex", ccw, 0, 0, 0},
        {"outside", cw, 6, 6, 0},
        {"on a degenerate triangle", flat, 5, 5, 0},
        {"beside a degenerate triangle", flat, 5, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInTriangle(c.tri, c.x, c.y), c.inside) << c.name;
}
