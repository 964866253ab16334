#include "geometry/path_node.h"
#include "scene/text/bezier_arc_length.h"
#include "scene/text/quad_warp.h"

#include "tests/scene/text/text_layout_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qm::test::pathNode;

namespace {

void expectNear(const CPointF& a, const CPointF& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

} // namespace

TEST(BezierArcLength, StraightCubicMeasuresItsChord)
{
    const CPointF q[4] = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    EXPECT_NEAR(BezierLength(q), 300.0f, 1e-3f);
    // Evenly spaced controls move evenly: the parameter is the fraction.
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(BezierParamAtFraction(q, f), f, 1.0f / 300.0f) << f;
    // Past the end the search answers the end.
    EXPECT_EQ(BezierParamAtFraction(q, 1.5f), 1.0f);
}

TEST(BezierArcLength, QuarterCircleLengthAndMiddle)
{
    // The usual cubic for a quarter of a circle of radius 100.
    const float k = 55.228475f;
    const CPointF q[4] = {{100, 0}, {100, k}, {k, 100}, {0, 100}};
    EXPECT_NEAR(BezierLength(q), 157.08f, 0.2f);
    // Half the length is at the symmetric middle.
    EXPECT_NEAR(BezierParamAtFraction(q, 0.5f), 0.5f, 0.01f);
}

TEST(BezierArcLength, KeptSearchesAnswerAsTheRecursion)
{
    const CPointF q[4] = {{0, 0}, {400, -300}, {-100, 500}, {600, 200}};
    qm::BezierLengthTree tree(q);
    EXPECT_EQ(tree.Length(), BezierLength(q));
    for (int i = -20; i <= 220; ++i) {
        const float f = static_cast<float>(i) / 200.0f;
        EXPECT_EQ(tree.ParamAtFraction(f), BezierParamAtFraction(q, f)) << f;
    }
}

TEST(BezierArcLength, SearchStopsAtAFixedDepth)
{
    // A tolerance of 0 never ends by size, a damaged curve never by anything:
    // both stop at the depth limit with a parameter inside the span.
    const CPointF q[4] = {{0, 0}, {1e6f, 0}, {0, 1e6f}, {1e6f, 1e6f}};
    const float t = BezierParamAtLength(0.3f, BezierLength(q), q, 0.0f, 0.0f, 1.0f);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CPointF bad[4] = {{0, 0}, {nan, 0}, {0, nan}, {5, 5}};
    const float u = BezierParamAtFraction(bad, 0.5f);
    EXPECT_FALSE(u < 0.0f || u > 1.0f);
}

TEST(BezierArcLength, NormalPointsToTheRightOfTravel)
{
    const CPointF q[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    // y points down: right of a rightward travel is down.
    expectNear(CurvePointWithOffset(q, 0.5f, 7.0f), CPointF(15, 7), 1e-4f);
    // A cubic whose derivative vanishes at its start takes the direction
    // from the next difference polygon.
    const CPointF cusp[4] = {{0, 0}, {0, 0}, {10, 0}, {30, 0}};
    expectNear(CurvePointWithOffset(cusp, 0.0f, 5.0f), CPointF(0, 5), 1e-4f);
    const CPointF point[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
    expectNear(CurvePointWithOffset(point, 0.5f, 5.0f), CPointF(4, 4), 0.0f);
}

TEST(QuadWarp, MapsTheRectangleOntoItsCorners)
{
    CQuadWarp warp;
    const CPointF c[4] = {{10, 10}, {0, 100}, {200, 120}, {180, 0}};
    warp.Init(qm::Rect{0, -50, 40, 10}, c);
    expectNear(warp.MapPoint(CPointF(0, -50)), c[0], 1e-3f);
    expectNear(warp.MapPoint(CPointF(0, 10)), c[1], 1e-3f);
    expectNear(warp.MapPoint(CPointF(40, 10)), c[2], 1e-3f);
    expectNear(warp.MapPoint(CPointF(40, -50)), c[3], 1e-3f);
    // A parallelogram keeps the middle in the middle.
    const CPointF p[4] = {{0, 0}, {20, 100}, {220, 100}, {200, 0}};
    warp.Init(qm::Rect{0, 0, 10, 10}, p);
    expectNear(warp.MapPoint(CPointF(5, 5)), CPointF(110, 50), 1e-3f);
}

TEST(CurveQuadWarp, BendsTheRectangleAlongTheChain)
{
    CPathNodeArray nodes;
    nodes.Add(pathNode(0, 100));
    nodes.Add(pathNode(300, 100));
    nodes.Add(pathNode(300, 400));
    CRectF rect;
    rect.SetRect(0, 0, 600, 40);
    CCurveQuadWarp warp(nodes, rect);
    ASSERT_EQ(warp.GetSegmentCount(), 2);
    EXPECT_NEAR(warp.GetLengths()[2], 600.0f, 1e-3f);
    // The middle row runs along the chain: a quarter along, then round the corner.
    expectNear(warp.MapPoint(CPointF(150, 20)), CPointF(150, 100), 1.0f);
    expectNear(warp.MapPoint(CPointF(450, 20)), CPointF(300, 250), 1.0f);
    // The top row lies to the left of travel, the bottom row to the right.
    expectNear(warp.MapPoint(CPointF(150, 0)), CPointF(150, 80), 1.0f);
    expectNear(warp.MapPoint(CPointF(450, 40)), CPointF(280, 250), 1.0f);
    // The same answers as the free function.
    for (float x : {0.0f, 33.3f, 299.0f, 301.0f, 599.0f}) {
        const CPointF p(x, 13.0f);
        EXPECT_EQ(warp.MapPoint(p), PointAlongCurve(2, warp.GetLengths(), warp.GetPoints(), p, rect));
    }
    // A chain without length maps nothing.
    CPathNodeArray still;
    still.Add(pathNode(5, 5));
    still.Add(pathNode(5, 5));
    CCurveQuadWarp none(still, rect);
    EXPECT_FALSE(none.IsUsable());
    EXPECT_EQ(none.MapPoint(CPointF(7, 8)), CPointF(7, 8));
}
