/*
 * Checks curves through a handful of points, from the spline solver up to the interactive edit
 * model. The points become either straight pieces or a spline of cubic segments, and evaluating a
 * curve interpolates between samples derived from them. CCurvePoints adds limits, rescaling and
 * sorted insertion, and the edit model adds hit testing and dragging of a selected point. Much of
 * the input is degenerate on purpose: doubled points, empty arrays and collapsed ranges.
 */
#include "geometry/curve_points.h"

#include "geometry/interaction/curve_edit_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SampledCurve, DefaultPointsEvaluateLinearly)
{
    CSampledCurve curve;
    curve.SetLinear(1);
    EXPECT_FLOAT_EQ(curve.Evaluate(90), 90.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(260), 150.0f);
    // Outside the points' x range the result is 0, not the value of the nearest end: 400 still
    // gives 180 below, while 401 gives 0.
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(401), 0.0f);
    // Changing the flag after evaluating rebuilds the samples.
    curve.SetLinear(0);
    EXPECT_NEAR(curve.Evaluate(400), 180.0f, 1e-3f);
    EXPECT_EQ(curve.Segments().size(), 3u);
    // At 260 the straight pieces gave 150; a different value shows that the old samples were not
    // reused.
    EXPECT_NE(curve.Evaluate(260), 150.0f);
}

TEST(SampledCurve, SplinePassesThroughItsPoints)
{
    CSampledCurve curve;
    const CPointF pts[] = {{0, 10}, {50, 80}, {120, 40}, {255, 250}};
    curve.SetPoints(pts, 4);
    ASSERT_EQ(curve.Segments().size(), 3u);
    for (const CPointF& p : pts)
        EXPECT_NEAR(curve.Evaluate(p.x), p.y, 1e-3f);
}

TEST(CurvePoints, SetRangeRescalesThenClamps)
{
    CCurvePoints c;
    // Rescaling has to come first. The point at 60 becomes 60/255, about 0.235, whereas clamping
    // first would push it to 1. The last y becomes 180/255, about 0.7059.
    c.SetRange(0, 1, 0, 1);
    ASSERT_EQ(c.GetCount(), 4);
    EXPECT_NEAR(c.m_points[1].x, 60.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.m_points[3].x, 1.0f);
    EXPECT_NEAR(c.m_points[3].y, 0.7059f, 1e-4f);
    EXPECT_EQ(c.m_xMax, 1.0f);

    // A collapsed x range maps every x to the new minimum instead of NaN.
    CCurvePoints d;
    // The old x range now has width 0, which a plain rescale would divide by.
    d.SetLimits(5, 5, 0, 255);
    d.RescaleX(0, 10);
    for (const CPointF& p : d.m_points)
        EXPECT_EQ(p.x, 0.0f);
}

TEST(CurvePoints, InsertEqualityAndFlip)
{
    CCurvePoints a;
    CCurvePoints b;
    EXPECT_EQ(a.IsEqual(b), 1);
    // Flipping mirrors y within the limits, so the last point goes from 180 to 255 - 180 = 75.
    b.FlipY();
    EXPECT_EQ(a.IsEqual(b), 0);
    EXPECT_FLOAT_EQ(b.m_points[3].y, 255.0f - 180.0f);
    b.CopyFrom(a);
    EXPECT_EQ(a.IsEqual(b), 1);

    // Points stay sorted by x, and a new point with an x already present goes in front of the old
    // one.
    EXPECT_EQ(a.InsertPoint(CPointF(60, 10)), 1);
    EXPECT_EQ(a.m_points[1], CPointF(60, 10));
    EXPECT_EQ(a.m_points[2], CPointF(60, 60));
    // An x equal to the first point's, or past the last point's, is refused with -1, so the end
    // points stay the ends. A curve of one point has no interior and refuses as well.
    EXPECT_EQ(a.InsertPoint(CPointF(0, 5)), -1);
    EXPECT_EQ(a.InsertPoint(CPointF(500, 5)), -1);
    CCurvePoints one;
    one.SetPoints(a.m_points.GetData(), 1);
    EXPECT_EQ(one.InsertPoint(CPointF(10, 5)), -1);
}

TEST(CurvePoints, PolylineIsClampedIntoTheLimits)
{
    CCurvePoints c;
    c.SetLinear(1);
    const qm::CurvePolyline line = c.BuildPolyline();
    // In linear mode the polyline is just the four points, without extra samples.
    ASSERT_EQ(line.m_points.size(), 4u);
    EXPECT_EQ(line.m_points[3], CPointF(255, 180));
    c.SetLinear(0);
    // A spline may swing past its points, so its samples are checked against the x limits.
    for (const CPointF& p : c.BuildPolyline().m_points) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 255.0f);
    }
}

// The inner controls sit at one and two thirds of the chord, (30, 10) and (60, 20), which makes
// the cubic an evenly paced line. The outer controls have no neighbour and fall on their own
// anchors.
TEST(Spline, TwoPointsGiveTheStraightSegment)
{
    const CPointF pts[] = {{0, 0}, {90, 30}};
    CPathNodeArray nodes;
    SplineThroughPoints(pts, 2, nodes);
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].m_inControl, pts[0]);
    EXPECT_NEAR(nodes[0].m_outControl.x, 30.0f, 1e-4f);
    EXPECT_NEAR(nodes[0].m_outControl.y, 10.0f, 1e-4f);
    EXPECT_NEAR(nodes[1].m_inControl.x, 60.0f, 1e-4f);
    EXPECT_NEAR(nodes[1].m_inControl.y, 20.0f, 1e-4f);
    EXPECT_EQ(nodes[1].m_outControl, pts[1]);
    EXPECT_EQ(nodes[0].m_smooth, 1);
}

TEST(Spline, DegenerateInputsStayFinite)
{
    CPathNodeArray nodes;
    // A null pointer is acceptable together with a count of 0.
    SplineThroughPoints(nullptr, 0, nodes);
    EXPECT_EQ(nodes.GetSize(), 0);
    const CPointF one[] = {{4, 5}};
    SplineThroughPoints(one, 1, nodes);
    ASSERT_EQ(nodes.GetSize(), 1);
    EXPECT_EQ(nodes[0].m_outControl, one[0]);

    // A doubled point splits the spline into two runs joined straight.
    const CPointF pts[] = {{0, 0}, {50, 40}, {50, 40}, {100, 0}, {150, 60}};
    // The array still holds the node from the previous call; a size of 5 shows that the output is
    // replaced, not appended to.
    SplineThroughPoints(pts, 5, nodes);
    ASSERT_EQ(nodes.GetSize(), 5);
    for (const CPathNode& n : nodes) {
        for (const CPointF& p : {n.m_anchor, n.m_inControl, n.m_outControl}) {
            EXPECT_TRUE(std::isfinite(p.x));
            EXPECT_TRUE(std::isfinite(p.y));
        }
    }
    // Between the two equal points both controls collapse onto the point, so that segment has no
    // length. Parametrising by distance across it would otherwise divide by zero.
    EXPECT_EQ(nodes[1].m_outControl, pts[1]);
    EXPECT_EQ(nodes[2].m_inControl, pts[2]);
    EXPECT_NEAR(nodes[0].m_outControl.x, 50.0f / 3.0f, 1e-3f); // the run of two is straight

    CSampledCurve curve;
    curve.SetPoints(pts, 5);
    // Two points share x = 50, so the curve has a piece of zero width there.
    EXPECT_NEAR(curve.Evaluate(50), 40.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(120)));
}

TEST(Spline, TridiagonalSolve)
{
    // [2 1 0; 1 2 1; 0 1 2] x = b for x = (1, 2, 3) and (-1, 0, 4).
    double sub[] = {0, 1, 1};
    double diag[] = {2, 2, 2};
    double super[] = {1, 1, 0};
    double bx[] = {4, 8, 8};
    double by[] = {-2, 3, 8};
    SolveTridiagonal(sub, diag, super, bx, by, 3);
    EXPECT_NEAR(bx[0], 1, 1e-12);
    EXPECT_NEAR(bx[1], 2, 1e-12);
    EXPECT_NEAR(bx[2], 3, 1e-12);
    EXPECT_NEAR(by[0], -1, 1e-12);
    EXPECT_NEAR(by[1], 0, 1e-12);
    EXPECT_NEAR(by[2], 4, 1e-12);
}

TEST(Spline, InterpolateVerticalPiece)
{
    // At x = 10 the line rises from 5 to 9, and the value where it arrives, 5, is the answer.
    // Beyond the last point, and for an empty polyline, the result is 0.
    const qm::CurvePolyline line{{{0, 0}, {10, 5}, {10, 9}, {20, 9}}};
    EXPECT_FLOAT_EQ(InterpolatePolyline(line, 5), 2.5f);
    EXPECT_FLOAT_EQ(InterpolatePolyline(line, 10), 5.0f);
    EXPECT_FLOAT_EQ(InterpolatePolyline(line, 15), 9.0f);
    EXPECT_FLOAT_EQ(InterpolatePolyline(line, 21), 0.0f);
    EXPECT_FLOAT_EQ(InterpolatePolyline(qm::CurvePolyline{}, 0), 0.0f);
}

TEST(CurveEditModel, HitTestAndSelectedY)
{
    CCurveEditModel m;
    m.SetLinear(1);
    m.SetViewRect(qm::Rect{0, 10, 255, 200});
    struct Case
    {
        qm::Point p;
        int code;
        int index;
        float y;
    };
    // Around the point (60, 60) the hit area includes 56 but no longer 64 on both axes. At x = 90
    // the curve has y = 90: 7 below still hits, 8 does not. A curve hit reports the cursor's x
    // with the curve's y, not the cursor's y.
    for (const Case& c : {Case{{60, 60}, qm::kCurveHitPoint, 1, 0}, Case{{56, 56}, qm::kCurveHitPoint, 1, 0},
                          Case{{64, 64}, qm::kCurveHitCurve, -1, 64}, Case{{90, 97}, qm::kCurveHitCurve, -1, 90},
                          Case{{90, 98}, qm::kCurveHitNothing, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        qm::CurveHit hit;
        EXPECT_EQ(m.HitTest(c.p, hit), c.code);
        EXPECT_EQ(hit.m_code, c.code);
        if (c.code == qm::kCurveHitPoint) {
            EXPECT_EQ(hit.m_index, c.index);
        }
        if (c.code == qm::kCurveHitCurve) {
            EXPECT_FLOAT_EQ(hit.m_point.x, static_cast<float>(c.p.x));
            EXPECT_FLOAT_EQ(hit.m_point.y, c.y);
        }
    }
    m.SetSelectedY(500); // nothing selected: nothing changes
    EXPECT_EQ(m.m_points[1].y, 60.0f);
    m.m_selected = 1;
    m.SetSelectedY(500);
    // The new y is clamped to the view rectangle's top and bottom, 10 and 200.
    EXPECT_EQ(m.m_points[1].y, 200.0f);
    m.SetSelectedY(-5);
    EXPECT_EQ(m.m_points[1].y, 10.0f);
    m.m_selected = 9;
    m.SetSelectedY(50);
}
