/*
 * Checks cubic flattening and the arc-length table against slower references computed in the test
 * itself. The curve is evaluated directly from its polynomial, and lengths are compared with a
 * fine chord sum, a circle's arc or another table. FlattenBezier appends interior points only, so
 * a test that needs the whole polyline adds the two end points itself. The sample form and
 * CPathLengthTable do carry the ends, and PointAtLength turns a length back into a point.
 */
#include "geometry/bezier_flatten.h"

#include "geometry/path_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Weights the four control points with the Bernstein polynomials. It uses no subdivision, so an
// error in the flattener cannot repeat itself here. At t = 0.5 the weights are 1/8, 3/8, 3/8 and
// 1/8.
CPointF cubicAt(const CPointF q[4], float t)
{
    const float s = 1.0f - t;
    const float b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    return CPointF(b0 * q[0].x + b1 * q[1].x + b2 * q[2].x + b3 * q[3].x,
                   b0 * q[0].y + b1 * q[1].y + b2 * q[2].y + b3 * q[3].y);
}

// Projects p onto the line through a and b and clamps the parameter, so a point past an end is
// measured to that end. When a equals b, t stays 0 and the result is the distance to a, without a
// 0/0.
float distanceToSegment(const CPointF& a, const CPointF& b, const CPointF& p)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The smallest distance over the pieces. The condition i + 1 < size() also holds up for an empty
// line, where size() - 1 would wrap around; with fewer than two points the result is the largest
// float.
float distanceToPolyline(const std::vector<CPointF>& line, const CPointF& p)
{
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, distanceToSegment(line[i], line[i + 1], p));
    return best;
}

// Quarter circle of radius r around the origin, from (r, 0) to (0, r).
constexpr float kCircleHandle = 0.5522847498f;

CPathNode node(CPointF in, CPointF anchor, CPointF out)
{
    CPathNode n{};
    n.m_inControl = in;
    n.m_anchor = anchor;
    n.m_outControl = out;
    return n;
}

} // namespace

// Evenly spaced control points on a line still yield one point, the curve's middle: (0 + 3*10 +
// 3*20 + 30) / 8 = 15 in x and 7.5 in y. The end points are not in the output.
TEST(BezierFlatten, StraightCubicGivesItsMidpointAlone)
{
    const CPointF q[4] = {{0, 0}, {10, 5}, {20, 10}, {30, 15}};
    CPointFArray out;
    FlattenBezier(q, out);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0], CPointF(15, 7.5f));

    // With four equal points the curve has no extent, yet the count stays one, so a caller can
    // rely on at least one point here too.
    const CPointF same[4] = {{7, -3}, {7, -3}, {7, -3}, {7, -3}};
    out.RemoveAll();
    FlattenBezier(same, out);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0], CPointF(7, -3));
}

TEST(BezierFlatten, SamplesLieOnTheCurveInParameterOrder)
{
    const CPointF q[4] = {{0, 0}, {40, 120}, {160, -60}, {200, 30}};
    qm::PathSampleArray samples;
    FlattenBezierSamples(q, samples);
    // A lower limit on the count keeps the loop below from passing on little more than the two end
    // samples.
    ASSERT_GE(samples.GetSize(), 10);
    EXPECT_EQ(samples[0].m_point, q[0]);
    EXPECT_EQ(samples[0].m_t, 0.0f);
    EXPECT_EQ(samples[samples.GetSize() - 1].m_point, q[3]);
    EXPECT_EQ(samples[samples.GetSize() - 1].m_t, 1.0f);
    for (int i = 0; i < samples.GetSize(); ++i) {
        // A curve flattened on its own has no segment number, hence -1; a table built from nodes
        // numbers its samples from 0.
        EXPECT_EQ(samples[i].m_segment, -1);
        if (i > 0) {
            // Strictly increasing parameters also rule out a split point being emitted twice.
            EXPECT_GT(samples[i].m_t, samples[i - 1].m_t);
        }
        const CPointF exact = cubicAt(q, samples[i].m_t);
        EXPECT_NEAR(samples[i].m_point.x, exact.x, 1e-3f) << "sample " << i;
        EXPECT_NEAR(samples[i].m_point.y, exact.y, 1e-3f) << "sample " << i;
    }
    // The interior points are exactly what FlattenBezier appends.
    CPointFArray flat;
    FlattenBezier(q, flat);
    // The samples hold both end points and the flat array holds neither, so the counts differ by
    // two and the indices by one.
    ASSERT_EQ(flat.GetSize(), samples.GetSize() - 2);
    for (int i = 0; i < flat.GetSize(); ++i)
        EXPECT_EQ(flat[i], samples[i + 1].m_point);
}

TEST(BezierFlatten, LowerToleranceNeverGivesFewerPoints)
{
    // A symmetric arch, an S-curve and a curve less than one unit across. Equal counts are
    // accepted, since a finer tolerance need not force another split.
    const CPointF cubics[][4] = {
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}},
        {{0, 0}, {300, 0}, {-200, 50}, {100, 50}},
        {{5, 5}, {5.1f, 5.2f}, {5.3f, 5.1f}, {5.4f, 5.4f}},
    };
    for (const auto& q : cubics) {
        CPointFArray coarse, fine;
        FlattenBezier(q, coarse, 0.1f);
        FlattenBezier(q, fine, 0.01f);
        EXPECT_GE(fine.GetSize(), coarse.GetSize());
    }
}

// Point-symmetric S-curves: the second differences at the two ends cancel,
// so the midpoint lies on the chord although the curve swings far from it.
TEST(BezierFlatten, SCurveIsNotTakenForItsChord)
{
    // The midpoint of the first curve is ((600 + 1500 + 700) / 8, (300 + 1800 + 300) / 8) = (350,
    // 300), exactly the middle of its chord. The second gives (50, 25), again the chord's middle.
    const CPointF cubics[][4] = {
        {{0, 300}, {200, 0}, {500, 600}, {700, 300}},
        {{0, 0}, {300, 0}, {-200, 50}, {100, 50}},
    };
    for (const auto& q : cubics) {
        CPointFArray flat;
        FlattenBezier(q, flat);
        std::vector<CPointF> polyline{q[0]};
        polyline.insert(polyline.end(), flat.begin(), flat.end());
        polyline.push_back(q[3]);
        // Three points would be the ends and the midpoint, which is the chord again; more than
        // three shows that the halves were split further.
        ASSERT_GT(polyline.size(), 3u);

        // Every point of the curve lies near the polyline...
        float worst = 0.0f;
        for (int i = 0; i <= 2000; ++i)
            worst = std::max(worst, distanceToPolyline(polyline, cubicAt(q, i / 2000.0f)));
        EXPECT_LT(worst, 0.5f) << "from (" << q[0].x << ", " << q[0].y << ")";

        // ...and the length table measures the curve, not the chord.
        double exact = 0.0;
        // The reference length is the sum of 100000 short chords, kept in double so that tiny
        // steps are not lost against the growing total.
        CPointF last = q[0];
        for (int i = 1; i <= 100000; ++i) {
            const CPointF p = cubicAt(q, i / 100000.0f);
            exact += std::hypot(double{p.x} - last.x, double{p.y} - last.y);
            last = p;
        }
        const CPathLengthTable table(q);
        EXPECT_NEAR(table.GetTotalLength(), exact, exact * 0.001);
    }
}

// NaN makes ordered comparisons false, and infinities can produce NaN when subtracted. A flatness
// test that splits on such values would recurse without getting flatter, so each curve has to end
// with a single point.
TEST(BezierFlatten, DamagedCoordinatesStopSubdividing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CPointF cubics[][4] = {
        {{0, 0}, {nan, 0}, {10, 10}, {20, 0}},
        {{0, 0}, {inf, 0}, {10, 10}, {20, 0}},
        {{-inf, inf}, {0, 0}, {0, 0}, {inf, -inf}},
    };
    for (const auto& q : cubics) {
        CPointFArray out;
        FlattenBezier(q, out);
        EXPECT_EQ(out.GetSize(), 1);
    }
}

TEST(PathLengthTable, QuarterCircleLengthWithinOneThousandth)
{
    const float r = 100.0f;
    const CPointF q[4] = {{r, 0}, {r, r * kCircleHandle}, {r * kCircleHandle, r}, {0, r}};
    CPathLengthTable table(q);
    // A quarter of the circumference, about 157.08, which leaves the table an error of about
    // 0.157.
    const float exact = 3.14159265f / 2.0f * r;
    EXPECT_NEAR(table.GetTotalLength(), exact, exact * 0.001f);
    EXPECT_EQ(table.GetLength(), table.GetTotalLength());
    // Half the length lands near the 45-degree point.
    const CPointF half = table.PointAtLength(exact / 2.0f);
    // At 45 degrees both coordinates are 100 * sqrt(0.5), about 70.71.
    EXPECT_NEAR(half.x, r * std::sqrt(0.5f), 0.2f);
    EXPECT_NEAR(half.y, r * std::sqrt(0.5f), 0.2f);
}

TEST(PathLengthTable, NodePathChainsSegmentsAndSharesJunctions)
{
    // Three nodes make two segments. A segment runs from one node's anchor and out control to the
    // next node's in control and anchor, so the first in control and the last out control have no
    // influence.
    CPathNodeArray nodes;
    nodes.Add(node({0, 0}, {0, 0}, {30, 0}));
    nodes.Add(node({60, 10}, {90, 10}, {90, 40}));
    nodes.Add(node({100, 80}, {60, 100}, {0, 0}));
    CPathLengthTable table(nodes);
    // The table hands back the address of the caller's array, so the array has to outlive any use
    // of that pointer.
    EXPECT_EQ(table.GetNodes(), &nodes);

    const CPointF seg0[4] = {{0, 0}, {30, 0}, {60, 10}, {90, 10}};
    const CPointF seg1[4] = {{90, 10}, {90, 40}, {100, 80}, {60, 100}};
    const CPathLengthTable t0(seg0), t1(seg1);
    EXPECT_NEAR(table.GetTotalLength(), t0.GetTotalLength() + t1.GetTotalLength(), 1e-3f);

    const auto& samples = table.GetSamples();
    const int n0 = t0.GetSamples().GetSize();
    // The counts simply add up because the shared anchor is not merged; lengths and samples stay
    // parallel arrays with one index.
    ASSERT_EQ(samples.GetSize(), n0 + t1.GetSamples().GetSize());
    ASSERT_EQ(table.GetLengths().GetSize(), samples.GetSize());
    for (int i = 0; i < samples.GetSize(); ++i)
        EXPECT_EQ(samples[i].m_segment, i < n0 ? 0 : 1);
    // The junction is kept twice: a zero-length step.
    EXPECT_EQ(samples[n0 - 1].m_point, samples[n0].m_point);
    EXPECT_EQ(table.GetLengths()[n0 - 1].m_length, table.GetLengths()[n0].m_length);

    EXPECT_EQ(table.PointAtLength(0.0f), CPointF(0, 0));
    const CPointF end = table.PointAtLength(table.GetTotalLength());
    EXPECT_NEAR(end.x, 60.0f, 1e-4f);
    EXPECT_NEAR(end.y, 100.0f, 1e-4f);
    // This length falls on the zero-length step between the two segments, where interpolating must
    // not divide by the step's length.
    const CPointF junction = table.PointAtLength(t0.GetTotalLength());
    EXPECT_NEAR(junction.x, 90.0f, 1e-3f);
    EXPECT_NEAR(junction.y, 10.0f, 1e-3f);
}

TEST(PathLengthTable, PointsBeyondTheEndsProlongTheEndSteps)
{
    const CPointF q[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    CPathLengthTable table(q);
    // The straight curve is sampled at 0, 15 and 30. A length of -5 continues the first step
    // backwards, 40 continues the last one forwards, and 22.5 lies halfway along the second.
    ASSERT_EQ(table.GetTotalLength(), 30.0f);
    EXPECT_EQ(table.PointAtLength(-5.0f), CPointF(-5, 0));
    EXPECT_EQ(table.PointAtLength(40.0f), CPointF(40, 0));
    EXPECT_EQ(table.PointAtLength(7.5f), CPointF(7.5f, 0));
    EXPECT_EQ(table.PointAtLength(22.5f), CPointF(22.5f, 0));
}

TEST(PathLengthTable, TablesWithoutSegmentsAnswerZero)
{
    // A single node has an anchor but no partner to form a segment with, so it has to behave like
    // an empty path.
    for (int count : {0, 1}) {
        CPathNodeArray nodes;
        for (int i = 0; i < count; ++i)
            nodes.Add(node({1, 1}, {5, 5}, {9, 9}));
        CPathLengthTable table(nodes);
        EXPECT_EQ(table.GetSamples().GetSize(), 0);
        EXPECT_EQ(table.GetTotalLength(), 0.0f);
        EXPECT_EQ(table.GetLength(), 0.0f);
        EXPECT_EQ(table.PointAtLength(3.0f), CPointF(0, 0));
        EXPECT_EQ(table.GetSampleBounds(), qm::Rect{});
    }
}

TEST(PathLengthTable, SampleBoundsTruncateFirstAndRoundTheRest)
{
    // Samples (0.7, 0.6), (5.1, -0.95), (9.5, -2.5).
    const CPointF q[4] = {{0.7f, 0.6f}, {3.633333f, -0.4333333f}, {6.566667f, -1.466667f}, {9.5f, -2.5f}};
    CPathLengthTable table(q);
    ASSERT_EQ(table.GetSamples().GetSize(), 3);
    // The first sample truncates to (0, 0); the others round to (5, -1) and (10, -3), halves going
    // away from zero. Rounding the first as well would give (1, 1) and move left and bottom to 1.
    EXPECT_EQ(table.GetSampleBounds(), (qm::Rect{0, -3, 10, 0}));
}
