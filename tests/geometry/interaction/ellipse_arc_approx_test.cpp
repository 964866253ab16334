/*
 * Checks quadratic segment chains that approximate elliptical arcs, and the conversions of an
 * ellipse to cubic path nodes and to a polygon. Build's output is read as end, control, end,
 * control, end, so even indices are curve points and odd ones are controls. The helpers give the
 * reference geometry in coordinates centred on the ellipse, so tests that start from a rectangle
 * subtract its centre first.
 */
#include "geometry/interaction/ellipse_arc_approx.h"

#include "geometry/interaction/path_frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kRadToDeg = 57.295784f;

// The angle of an ellipse point, in degrees within (-180, 180].
float angleOf(const CPointF& p, float rx, float ry)
{
    // Dividing by the radii maps the ellipse to the unit circle, so this is the parametric angle.
    // With radii 100 and 50, the point (70.7, 35.4) gives 45 degrees, although its ray leaves the
    // centre at about 27.
    return std::atan2(p.y / ry, p.x / rx) * kRadToDeg;
}

// The point where the ray from the centre through q meets the ellipse.
CPointF ellipseOnRay(const CPointF& q, float rx, float ry)
{
    // Scales q until x²/rx² + y²/ry² is 1. With rx = 100, q = (50, 0) gives a root of 0.5, so k =
    // 2 and the result is (100, 0). q must not be the centre, where the root is zero.
    const float k = 1.0f / std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
    return CPointF(q.x * k, q.y * k);
}

float spanDegrees(const CPointF& a, const CPointF& b, float rx, float ry)
{
    // Takes the shorter way round, so a segment crossing the ±180 seam is not misread: 170 and
    // -170 differ by 340 and give 20.
    float d = std::fabs(angleOf(b, rx, ry) - angleOf(a, rx, ry));
    return d > 180.0f ? 360.0f - d : d;
}

} // namespace

TEST(EllipseArcApprox, EverySegmentIsShortOrWithinTolerance)
{
    struct Case
    {
        int rx, ry;
        float a0, a1;
    };
    for (const Case& c : {Case{100, 50, 0, 360}, Case{300, 20, 30, 250}, Case{7, 90, 0, 90}, Case{40, 40, 10, 11}}) {
        SCOPED_TRACE(testing::Message() << c.rx << "x" << c.ry << " " << c.a0 << ".." << c.a1);
        CPointFArray out;
        CEllipseArcApprox approx;
        approx.Build(c.rx, c.ry, c.a0, c.a1, out);
        // n segments share their end points and give 2n + 1 points. The loop below steps by two
        // and relies on this.
        ASSERT_EQ(out.GetSize() % 2, 1);
        const float rx = static_cast<float>(c.rx);
        const float ry = static_cast<float>(c.ry);
        EXPECT_NEAR(angleOf(out[0], rx, ry), c.a0 > 180 ? c.a0 - 360 : c.a0, 1e-3f);
        for (int i = 1; i + 1 < out.GetSize(); i += 2) {
            const CPointF& q = out[i];
            const float miss = (q - ellipseOnRay(q, rx, ry)).Length();
            const float span = spanDegrees(out[i - 1], out[i + 1], rx, ry);
            // A segment may stop splitting for either reason, so a control far from the curve is
            // accepted only when its ends are under one degree apart.
            EXPECT_TRUE(miss < qm::kEllipseTolerance || span < 1.0f) << "segment " << i / 2 << " miss " << miss;
            // End points lie on the ellipse.
            EXPECT_NEAR((out[i + 1] - ellipseOnRay(out[i + 1], rx, ry)).Length(), 0.0f, 1e-3f * rx);
        }
    }
}

TEST(EllipseArcApprox, BackwardSpansSplitDownToUnderADegree)
{
    CPointFArray forward;
    CPointFArray backward;
    CEllipseArcApprox approx;
    approx.Build(50, 30, 0, 90, forward);
    approx.Build(50, 30, 90, 0, backward);
    // Running from 90 down to 0 still yields a curve, but with more segments than the same quarter
    // run forwards.
    EXPECT_GT(backward.GetSize(), forward.GetSize());
    for (int i = 1; i + 1 < backward.GetSize(); i += 2)
        EXPECT_LT(spanDegrees(backward[i - 1], backward[i + 1], 50, 30), 1.0f);
    // An absurd span stays bounded.
    CPointFArray huge;
    approx.Build(50, 30, 1e7f, 0, huge);
    // Each level of splitting at most doubles the segments, so the depth limit caps them at
    // 2^depth, with two points each plus the first.
    EXPECT_LE(huge.GetSize(), 2 * (1 << qm::kEllipseMaxDepth) + 1);
}

TEST(EllipseArcApprox, HalfAngleMatchesTrigonometry)
{
    CEllipseArcApprox approx;
    for (float a0 : {0.0f, 100.0f, 200.0f, 300.0f}) {
        // Both spans stay under 180 degrees. The starts put the half angle in different quadrants
        // and past a full turn: 300 and 470 give 385, where the cosine must be that of 25.
        for (float a1 : {a0 + 30.0f, a0 + 170.0f}) {
            const float h = (a0 + a1) / 2.0f;
            float c = 0, s = 0;
            approx.HalfAngleCosSin(h, std::cos(a0 * 0.017453292f), std::sin(a0 * 0.017453292f),
                                   std::cos(a1 * 0.017453292f), std::sin(a1 * 0.017453292f), &c, &s);
            EXPECT_NEAR(c, std::cos(h * 0.017453292f), 1e-3f) << h;
            EXPECT_NEAR(s, std::sin(h * 0.017453292f), 1e-3f) << h;
        }
    }
}

TEST(EllipsePath, FullArcAndPie)
{
    const qm::Rect r{10, 20, 110, 80};
    {
        CPathFrame thin;
        // A rectangle one unit wide has no usable ellipse and must add no nodes.
        BuildEllipsePath(qm::Rect{10, 20, 11, 80}, 0, 1, 360, thin);
        EXPECT_EQ(thin.GetNodeCount(), 0);
    }
    {
        CPathFrame full;
        BuildEllipsePath(r, 0, 1, 360, full);
        const int n = full.GetNodeCount();
        ASSERT_GE(n, 5);
        const CPathNode& first = full.Nodes()[0];
        const CPathNode& last = full.Nodes()[n - 1];
        EXPECT_NEAR(first.m_anchor.x, 110.0f, 1e-3f);
        EXPECT_NEAR(first.m_anchor.y, 50.0f, 1e-3f);
        EXPECT_NEAR(last.m_anchor.x, first.m_anchor.x, 1e-3f);
        EXPECT_NEAR(last.m_anchor.y, first.m_anchor.y, 1e-3f);
        // No segment enters the first node or leaves the last, so those outer controls rest on
        // their anchors.
        EXPECT_EQ(first.m_inControl, first.m_anchor);
        EXPECT_EQ(last.m_outControl, last.m_anchor);
        // Cubic controls sit a third of the way to the quadratic control:
        // the first leaves straight down the tangent at angle 0.
        EXPECT_NEAR(first.m_outControl.x, 110.0f, 1e-3f);
        EXPECT_GT(first.m_outControl.y, 50.0f);
        // Every anchor lies on the ellipse.
        for (const CPathNode& node : full.Nodes()) {
            const CPointF p = node.m_anchor - CPointF(60, 50);
            EXPECT_NEAR(p.x * p.x / 2500 + p.y * p.y / 900, 1.0f, 1e-3f);
        }
    }
    {
        CPathFrame arc;
        BuildEllipsePath(r, 0, 0, 90, arc);
        CPathFrame pie;
        BuildEllipsePath(r, 0, 1, 90, pie);
        // A pie is the same arc with one extra node at the centre, (60, 50) for this rectangle.
        ASSERT_EQ(pie.GetNodeCount(), arc.GetNodeCount() + 1);
        const CPathNode& centre = pie.Nodes()[pie.GetNodeCount() - 1];
        EXPECT_EQ(centre.m_anchor, CPointF(60, 50));
        EXPECT_EQ(centre.m_inControl, centre.m_anchor);
        const CPathNode& end = arc.Nodes()[arc.GetNodeCount() - 1];
        EXPECT_NEAR(end.m_anchor.x, 60.0f, 1e-3f);
        EXPECT_NEAR(end.m_anchor.y, 80.0f, 1e-3f);
    }
}

TEST(EllipsePath, PolygonFollowsTheEllipse)
{
    CPointFArray out;
    out.Add(CPointF(-1, -1));
    EllipseToPolygon(qm::Rect{0, 0, 1, 50}, out);
    EXPECT_EQ(out.GetSize(), 1); // untouched
    EllipseToPolygon(qm::Rect{0, 0, 200, 100}, out);
    ASSERT_GT(out.GetSize(), 16);
    // The earlier point (-1, -1) is gone: a usable rectangle replaces the contents instead of
    // appending.
    EXPECT_EQ(out[0], CPointF(200, 50));
    EXPECT_NEAR(out[out.GetSize() - 1].x, 200.0f, 1e-3f);
    for (const CPointF& p : out) {
        const CPointF d = p - CPointF(100, 50);
        const CPointF on = ellipseOnRay(d, 100, 50);
        EXPECT_LT((d - on).Length(), 0.2f);
    }
}
