/*
 * Checks the fitting of cubic Bezier chains to point runs at three levels: the raw fitter that
 * fills an array of cubics and returns their count or -1, the recursive step that also reports
 * split indices, and the conversion to path nodes. Fits are judged by geometry, sampling the
 * curves and measuring how far each input point lies from them, rather than by comparing stored
 * control points.
 */
#include "geometry/bezier_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using qm::FitCubic;
using qm::FitPoint;

namespace {

// Evaluates the cubic at u in 0..1 with the Bernstein weights, which add up to 1. At u = 0.5 they
// are 1/8, 3/8, 3/8 and 1/8.
FitPoint at(const FitCubic& c, double u)
{
    const double v = 1.0 - u;
    const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
    FitPoint p;
    for (int i = 0; i < 4; ++i) {
        p.x += b[i] * c.p[i].x;
        p.y += b[i] * c.p[i].y;
    }
    return p;
}

// Distance from p to the fitted chain, sampled densely.
double distanceToChain(const std::vector<FitCubic>& cubics, int count, FitPoint p)
{
    // With no cubics the result stays infinite, so an empty chain fails any distance limit.
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < count; ++k) {
        // Samples can miss the closest spot, so the distance found is never below the true one.
        // Coarser sampling could fail a good fit but not pass a bad one.
        for (int i = 0; i <= 400; ++i) {
            const FitPoint q = at(cubics[k], i / 400.0);
            best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
        }
    }
    return best;
}

CPointFArray toArray(const std::vector<FitPoint>& pts)
{
    CPointFArray a;
    for (const FitPoint& p : pts)
        a.Add(CPointF(static_cast<float>(p.x), static_cast<float>(p.y)));
    return a;
}

} // namespace

TEST(BezierFit, TwoPointsGiveControlsAtTheThirds)
{
    const FitPoint pts[2] = {{0, 0}, {30, 60}};
    FitCubic out[2];
    // The controls lie a third and two thirds along the chord: from 0, 0 to 30, 60 that is 10, 20
    // and 20, 40.
    ASSERT_EQ(FitBezierCurve(out, pts, 2, 1.0, 4), 1);
    EXPECT_DOUBLE_EQ(out[0].p[1].x, 10.0);
    EXPECT_DOUBLE_EQ(out[0].p[1].y, 20.0);
    EXPECT_DOUBLE_EQ(out[0].p[2].x, 20.0);
    EXPECT_DOUBLE_EQ(out[0].p[2].y, 40.0);
}

TEST(BezierFit, BadArgumentsAndDegenerateInput)
{
    const FitPoint two[2] = {{0, 0}, {5, 5}};
    const FitPoint same[3] = {{4, 4}, {4, 4}, {4, 4}};
    FitCubic out[4];
    EXPECT_EQ(FitBezierCurve(nullptr, two, 2, 1.0, 4), -1);
    EXPECT_EQ(FitBezierCurve(out, nullptr, 2, 1.0, 4), -1);
    EXPECT_EQ(FitBezierCurve(out, two, 0, 1.0, 4), -1);
    EXPECT_EQ(FitBezierCurve(out, two, 2, 1.0, qm::kFitMaxCurvesLimit + 1), -1);
    // No curves allowed is an error here because two distinct points need one; the repeated point
    // below needs none, so the same limit gives 0.
    EXPECT_EQ(FitBezierCurve(out, two, 2, 1.0, 0), -1);
    EXPECT_EQ(FitBezierCurve(out, two, 2, -1.0, 4), -1);
    EXPECT_EQ(FitBezierCurve(out, same, 3, 1.0, 0), 0); // fewer than two distinct points
}

TEST(BezierFit, NanPointsAreSkippedEvenFirst)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in either coordinate drops the whole point, leaving 0, 0 and 30, 0. That is the
    // two-point case, hence the control at x = 10.
    const FitPoint pts[4] = {{nan, 1}, {0, 0}, {3, nan}, {30, 0}};
    FitCubic out[4];
    ASSERT_EQ(FitBezierCurve(out, pts, 4, 1.0, 4), 1);
    EXPECT_EQ(out[0].p[0].x, 0.0);
    EXPECT_EQ(out[0].p[3].x, 30.0);
    EXPECT_DOUBLE_EQ(out[0].p[1].x, 10.0);
}

TEST(BezierFit, StraightRunGivesOneSmoothSegment)
{
    std::vector<FitPoint> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back({i * 5.0, i * 2.5});
    CPathNodeArray nodes;
    PointsToBezierPath(toArray(pts), nodes, 3.0f);
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].m_anchor, CPointF(0, 0));
    EXPECT_EQ(nodes[1].m_anchor, CPointF(100, 50));
    // The open path has no segment before its first node or after its last, so those outer handles
    // rest on their anchors.
    EXPECT_EQ(nodes[0].m_inControl, nodes[0].m_anchor);
    EXPECT_EQ(nodes[1].m_outControl, nodes[1].m_anchor);
    EXPECT_EQ(nodes[0].m_smooth, 1);
    EXPECT_EQ(nodes[1].m_smooth, 1);
}

TEST(BezierFit, FitStaysWithinTheErrorOfEveryPoint)
{
    struct Case
    {
        const char* name;
        std::vector<FitPoint> pts;
        double error;
    };
    std::vector<Case> cases;
    {
        Case c{"wave", {}, 1.0};
        for (int i = 0; i <= 120; ++i)
            c.pts.push_back({i * 2.0, 40.0 * std::sin(i * 0.08)});
        cases.push_back(c);
    }
    {
        Case c{"spiral", {}, 4.0};
        for (int i = 0; i <= 200; ++i) {
            const double a = i * 0.05;
            c.pts.push_back({(20 + 3 * a) * std::cos(a), (20 + 3 * a) * std::sin(a)});
        }
        cases.push_back(c);
    }
    {
        Case c{"corner", {}, 0.5};
        for (int i = 0; i <= 20; ++i)
            c.pts.push_back({i * 3.0, 0.0});
        // Starts at 1 because the first leg already ends at the corner 60, 0; the run has 41
        // points in all.
        for (int i = 1; i <= 20; ++i)
            c.pts.push_back({60.0, i * 3.0});
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.pts.size());
        std::vector<FitCubic> out(n);
        const int k = FitBezierCurve(out.data(), c.pts.data(), n, c.error, static_cast<unsigned>(n));
        ASSERT_GE(k, 1) << c.name;
        // For the 121, 201 and 41 points of the cases, the count must stay below 30, 50 and 10.
        EXPECT_LT(k, n / 4) << c.name; // a short chain, not one cubic per point
        // Consecutive cubics share their end points.
        for (int i = 1; i < k; ++i) {
            // Exact equality is intended: a joint has to be the same point on both sides, as any
            // gap would break the path.
            EXPECT_EQ(out[i].p[0].x, out[i - 1].p[3].x) << c.name;
            EXPECT_EQ(out[i].p[0].y, out[i - 1].p[3].y) << c.name;
        }
        // The error argument is a squared distance, so the spiral's 4.0 allows 2 units and the
        // corner's 0.5 about 0.71. The small addition absorbs rounding.
        const double tolerance = std::sqrt(c.error) + 1e-6;
        for (const FitPoint& p : c.pts)
            EXPECT_LE(distanceToChain(out, k, p), tolerance) << c.name << " at " << p.x << ", " << p.y;
    }
}

TEST(BezierFit, TooFewCurvesAllowedFails)
{
    std::vector<FitPoint> pts;
    // The sine runs to 12 radians, nearly two full periods, which a single cubic cannot follow to
    // within half a unit.
    for (int i = 0; i <= 40; ++i)
        pts.push_back({i * 2.0, 30.0 * std::sin(i * 0.3)});
    std::vector<FitCubic> out(pts.size());
    EXPECT_EQ(FitBezierCurve(out.data(), pts.data(), static_cast<int>(pts.size()), 0.25, 1), -1);
}

TEST(BezierFit, SplitIndicesMarkWhereCubicsMeet)
{
    std::vector<FitPoint> pts;
    for (int i = 0; i <= 10; ++i)
        pts.push_back({i * 5.0, 0.0});
    for (int i = 1; i <= 10; ++i)
        pts.push_back({50.0, i * 5.0});
    std::vector<FitCubic> out(pts.size());
    // Filled with -1 so that a joint whose index was never written fails the lower bound below.
    std::vector<int> splits(pts.size(), -1);
    const int k = FitCubicRecursive(out.data(), splits.data(), pts.data(), static_cast<int>(pts.size()), {}, {}, 0.25,
                                    static_cast<unsigned>(pts.size()));
    ASSERT_GE(k, 2);
    // Indices are relative to the run each split divided, so every one lies
    // strictly inside the input; the chain meets itself at input points and
    // turns the corner at one of them.
    bool cornerIsAJoint = false;
    // A chain of k cubics has k - 1 joints, so the last cubic has no split to check.
    for (int i = 0; i + 1 < k; ++i) {
        EXPECT_GE(splits[i], 1);
        EXPECT_LT(splits[i], static_cast<int>(pts.size()) - 1);
        cornerIsAJoint = cornerIsAJoint || (out[i].p[3].x == 50.0 && out[i].p[3].y == 0.0);
    }
    EXPECT_TRUE(cornerIsAJoint);
}

TEST(BezierFit, NoCubicLeavesTheNodesAlone)
{
    CPathNodeArray nodes;
    nodes.SetSize(3);
    // A marker in the middle node shows whether the array was rebuilt, which its size alone would
    // not.
    nodes[1].m_anchor = CPointF(7, 7);
    CPointFArray pts;
    pts.Add(CPointF(2, 2));
    pts.Add(CPointF(2, 2));
    PointsToBezierPath(pts, nodes, 3.0f);
    ASSERT_EQ(nodes.GetSize(), 3);
    EXPECT_EQ(nodes[1].m_anchor, CPointF(7, 7));
    PointsToBezierPath(CPointFArray(), nodes, 3.0f);
    EXPECT_EQ(nodes.GetSize(), 3);
}
