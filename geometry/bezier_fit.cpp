/*
 * Turns a run of points into a chain of cubics and then into path nodes. The points are first
 * stripped of NaNs and immediate repeats, then a recursive fit gives each point a parameter by
 * chord length, solves for one cubic, nudges the parameters and measures the result. A cubic that
 * misses is refitted if it was close, otherwise the run is split and both halves are fitted into
 * consecutive slots of the same output array. Tangents are unit vectors pointing into the piece
 * they belong to, and a zero vector asks for an estimate. Errors passed between functions are
 * squared distances until the recursion takes their root.
 */
#include "geometry/bezier_fit.h"

#include "geometry/geometry2d.h"

#include <cmath>
#include <vector>

namespace {

using qm::FitCubic;
using qm::FitPoint;

FitPoint operator+(FitPoint a, FitPoint b)
{
    return FitPoint{a.x + b.x, a.y + b.y};
}
FitPoint operator-(FitPoint a, FitPoint b)
{
    return FitPoint{a.x - b.x, a.y - b.y};
}
FitPoint operator*(FitPoint a, double f)
{
    return FitPoint{a.x * f, a.y * f};
}
FitPoint operator-(FitPoint a)
{
    return FitPoint{-a.x, -a.y};
}
double dot(FitPoint a, FitPoint b)
{
    return a.x * b.x + a.y * b.y;
}
double length(FitPoint a)
{
    return std::hypot(a.x, a.y);
}
// Left squared so that it compares directly with the error argument, which is a squared distance
// too.
double distance2(FitPoint a, FitPoint b)
{
    const FitPoint d = a - b;
    return dot(d, d);
}
// The test for an unknown tangent. It also holds for negative zeros, so a zero tangent stays
// unknown after it is negated for the second half of a split.
bool isZero(FitPoint a)
{
    return a.x == 0.0 && a.y == 0.0;
}
bool same(FitPoint a, FitPoint b)
{
    return a.x == b.x && a.y == b.y;
}
// A zero vector stays zero (an unknown tangent) rather than becoming NaN.
FitPoint unit(FitPoint a)
{
    const double l = length(a);
    return l > 0.0 ? FitPoint{a.x / l, a.y / l} : FitPoint{};
}

// Keeps the tolerance above zero for a zero error.
constexpr double kToleranceFloor = 1e-9;
// Shorter (or negative) least-squares control lengths fall back to a third
// of the chord.
constexpr double kMinControlLength = 1e-6;
// A fit this close to the tolerance is refitted a few times before splitting.
constexpr int kRefitRounds = 4;
constexpr double kRefitRatioLimit = 3.0;

FitPoint bezierAt(const FitPoint p[4], double u)
{
    const double v = 1.0 - u;
    const double b0 = v * v * v;
    const double b1 = 3.0 * u * v * v;
    const double b2 = 3.0 * u * u * v;
    const double b3 = u * u * u;
    return p[0] * b0 + p[1] * b1 + p[2] * b2 + p[3] * b3;
}

FitPoint quadAt(const FitPoint q[3], double u)
{
    const double v = 1.0 - u;
    return q[0] * (v * v) + q[1] * (2.0 * u * v) + q[2] * (u * u);
}

FitPoint lineAt(const FitPoint l[2], double u)
{
    return l[0] * (1.0 - u) + l[1] * u;
}

// Skips points too near the start to give a reliable direction. With a squared tolerance of 4,
// points 1, 1.5 and 3 away are tried in turn and the third sets the tangent, as 9 > 4.
FitPoint estimateLeftTangent(const FitPoint* d, int n, double tolerance)
{
    int i = 1;
    for (; i < n; ++i) {
        if (distance2(d[i], d[0]) > tolerance)
            return unit(d[i] - d[0]);
    }
    // No point was far enough away, so the farthest along the run serves, unless it coincides with
    // the start, as in a tiny closed loop; then the second point gives the direction.
    const FitPoint lastTried = d[n - 1];
    if (distance2(lastTried, d[0]) == 0.0)
        return unit(d[1] - d[0]);
    return unit(lastTried - d[0]);
}

// Mirror of the left estimate, walking back from the end. The result points from the last point
// back into the curve, which is why P2 is later found by adding to P3.
FitPoint estimateRightTangent(const FitPoint* d, int n, double tolerance)
{
    for (int i = n - 2; i >= 0; --i) {
        if (distance2(d[i], d[n - 1]) > tolerance)
            return unit(d[i] - d[n - 1]);
    }
    const FitPoint lastTried = d[0];
    if (distance2(lastTried, d[n - 1]) == 0.0)
        return unit(d[n - 2] - d[n - 1]);
    return unit(lastTried - d[n - 1]);
}

// Needs 1 <= s <= n - 2. The result points back toward the start of the run, so it fits the end of
// the first half as it is and the start of the second half once negated.
FitPoint centreTangent(const FitPoint* d, int s)
{
    const FitPoint a = d[s - 1];
    const FitPoint b = d[s + 1];
    if (!same(a, b))
        return unit(a - b);
    // Both neighbours coincide, so their difference has no direction; a perpendicular to the
    // incoming step is used. A step of (2, 0) out and back gives (0, 1).
    const FitPoint v = d[s] - d[s - 1];
    return unit(FitPoint{-v.y, v.x});
}

// Control lengths along fixed tangents (steps 1 to 4 of the fit).
void solveLengths(FitCubic& c, const FitPoint* d, int n, const double* u, FitPoint t1, FitPoint t2)
{
    const FitPoint p0 = c.p[0];
    const FitPoint p3 = c.p[3];
    double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1 = 0.0, x2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = 1.0 - u[i];
        const double b0 = v * v * v;
        const double b1 = 3.0 * u[i] * v * v;
        const double b2 = 3.0 * u[i] * u[i] * v;
        const double b3 = u[i] * u[i] * u[i];
        const FitPoint a1 = t1 * b1;
        const FitPoint a2 = t2 * b2;
        // What remains of the point once the fixed ends have taken their share: P1 is P0 plus t1
        // times a1, so P0 carries b0 + b1, and P3 likewise b2 + b3. Only the two lengths are left
        // to solve for.
        const FitPoint r = d[i] - p0 * (b0 + b1) - p3 * (b2 + b3);
        c11 += dot(a1, a1);
        c12 += dot(a1, a2);
        c22 += dot(a2, a2);
        x1 += dot(a1, r);
        x2 += dot(a2, r);
    }
    const double c21 = c12;
    // The 2 x 2 normal equations are solved by Cramer's rule. With a zero determinant the lengths
    // cannot be told apart, so one shared length is taken from whichever row is usable.
    const double det = c11 * c22 - c21 * c12;
    double a1 = 0.0;
    double a2 = 0.0;
    bool fallback = false;
    if (det != 0.0) {
        a1 = (c22 * x1 - c12 * x2) / det;
        a2 = (c11 * x2 - c21 * x1) / det;
    } else if (c11 + c12 != 0.0) {
        a1 = a2 = x1 / (c11 + c12);
    } else if (c21 + c22 != 0.0) {
        a1 = a2 = x2 / (c21 + c22);
    } else {
        fallback = true;
    }
    // Written as negated comparisons so that a NaN length also falls back. One bad length replaces
    // both; a chord of 9 then gives 3 and 3.
    if (fallback || !(a1 >= kMinControlLength) || !(a2 >= kMinControlLength))
        a1 = a2 = length(p3 - p0) / 3.0;
    c.p[1] = p0 + t1 * a1;
    c.p[2] = p3 + t2 * a2;
}

FitCubic generateBezier(const FitPoint* d, int n, const double* u, FitPoint t1, FitPoint t2, double error)
{
    FitCubic c;
    c.p[0] = d[0];
    c.p[3] = d[n - 1];
    // Recorded before t1 is overwritten, since only an estimated start direction may be refined
    // below; a tangent given by the caller must be kept for the join with the neighbouring cubic.
    const bool estimated = isZero(t1);
    if (estimated)
        t1 = estimateLeftTangent(d, n, error);
    if (isZero(t2))
        t2 = estimateRightTangent(d, n, error);
    solveLengths(c, d, n, u, t1, t2);
    if (estimated) {
        // Refine the estimated start direction once: P1 alone by least
        // squares with the other three points fixed.
        FitPoint num{};
        // Only the direction of this free P1 is used. The lengths are solved again along it, and
        // if it lands on P0 there is no direction to take and the first solution stands.
        double den = 0.0;
        for (int i = 0; i < n; ++i) {
            const double v = 1.0 - u[i];
            const double b0 = v * v * v;
            const double b1 = 3.0 * u[i] * v * v;
            const double b2 = 3.0 * u[i] * u[i] * v;
            const double b3 = u[i] * u[i] * u[i];
            num = num + (d[i] - c.p[0] * b0 - c.p[2] * b2 - c.p[3] * b3) * b1;
            den += b1 * b1;
        }
        const FitPoint p1 = den != 0.0 ? num * (1.0 / den) : (c.p[0] * 2.0 + c.p[3]) * (1.0 / 3.0);
        if (!same(p1, c.p[0])) {
            t1 = unit(p1 - c.p[0]);
            solveLengths(c, d, n, u, t1, t2);
        }
    }
    return c;
}

// One Newton step toward the parameter where the vector from d to the curve is perpendicular to
// the curve's tangent. q1 and q2 are the control points of the first and second derivatives.
double newtonStep(const FitCubic& c, FitPoint d, double u)
{
    const FitPoint q1[3] = {(c.p[1] - c.p[0]) * 3.0, (c.p[2] - c.p[1]) * 3.0, (c.p[3] - c.p[2]) * 3.0};
    const FitPoint q2[2] = {(q1[1] - q1[0]) * 2.0, (q1[2] - q1[1]) * 2.0};
    const FitPoint q = bezierAt(c.p, u);
    const FitPoint d1 = quadAt(q1, u);
    const FitPoint d2 = lineAt(q2, u);
    const FitPoint diff = q - d;
    const double num = dot(diff, d1);
    // This is the derivative of num by u. When it is not positive, a Newton step could head away
    // from the nearest point, so a small fixed move against the sign of num is made: from u = 0.5
    // to 0.48 or 0.521.
    const double den = dot(d1, d1) + dot(diff, d2);
    double next;
    if (den > 0.0)
        next = u - num / den;
    else if (num > 0.0)
        next = 0.98 * u - 0.01;
    else if (num < 0.0)
        next = 0.98 * u + 0.031;
    else
        next = u;
    // Has to come before the clamp, which would turn a NaN into 0 instead of keeping u.
    if (!std::isfinite(next))
        next = u;
    next = std::min(1.0, std::max(0.0, next));
    // Never accept a step that moves the curve point away from d.
    const double e0 = dot(diff, diff);
    // Each round blends next further toward u. From u = 0.4 and next = 0.8 the tries are 0.75,
    // then 0.6625; at p = 1 the blend is u itself, so the loop ends.
    double p = 0.125;
    while (distance2(bezierAt(c.p, next), d) > e0) {
        if (p > 1.0)
            return u;
        next = (1.0 - p) * next + p * u;
        p += 0.125;
    }
    return next;
}

// The first and last parameters stay at exactly 0 and 1, where the cubic meets its end points.
void reparameterize(const FitCubic& c, const FitPoint* d, int n, double* u)
{
    for (int i = 1; i < n - 1; ++i)
        u[i] = newtonStep(c, d[i], u[i]);
}

// Returns the worst misfit in units of tol, so 1 or less means accepted. A negative result marks a
// hook, a bulge between two neighbouring points that the distances at the points do not reveal;
// split then receives the point before the bulge instead of the worst point.
double maxErrorRatio(const FitCubic& c, const FitPoint* d, int n, const double* u, double tol, int* split)
{
    double worst = -1.0;
    int s = 1;
    double worstHook = -1.0;
    int j = 1;
    FitPoint prev = c.p[0];
    for (int i = 1; i < n; ++i) {
        const FitPoint q = bezierAt(c.p, u[i]);
        const double e = distance2(q, d[i]);
        if (e > worst) {
            worst = e;
            s = i;
        }
        const FitPoint mid = bezierAt(c.p, (u[i - 1] + u[i]) / 2.0);
        const double h = length(mid - (prev + q) * 0.5);
        // The bulge is weighed against the step it spans. With tol 2, a step of 3 and a bulge of
        // 10 this is 10 / 5 = 2, which beats a worst point 3 away (1.5) and is returned as -2.
        const double hook = h < tol ? 0.0 : h / (tol + length(q - prev));
        if (hook > worstHook) {
            worstHook = hook;
            j = i;
        }
        prev = q;
    }
    const double e = std::sqrt(worst) / tol;
    if (worstHook > e) {
        *split = j - 1;
        return -worstHook;
    }
    *split = s;
    return e;
}

} // namespace

// out needs room for maxCurves cubics. On -1 it may already hold cubics from a finished first
// half, so its contents count only up to a positive result.
int FitCubicRecursive(FitCubic* out, int* splitIndices, const FitPoint* pts, int n, FitPoint t1, FitPoint t2,
                      double error, unsigned maxCurves)
{
    if (maxCurves == 0 || !out || !pts || n <= 0)
        return -1;
    if (!(error >= 0.0))
        return -1;
    if (n < 2)
        return 0;
    // Two points leave nothing to fit: the controls go a third of the chord along each tangent, or
    // along the chord itself where the tangent is unknown.
    if (n == 2) {
        FitCubic& c = out[0];
        c.p[0] = pts[0];
        c.p[3] = pts[1];
        const double dist = length(c.p[3] - c.p[0]) / 3.0;
        if (std::isnan(dist)) {
            c.p[1] = c.p[0];
            c.p[2] = c.p[3];
        } else {
            c.p[1] = isZero(t1) ? (c.p[0] * 2.0 + c.p[3]) * (1.0 / 3.0) : c.p[0] + t1 * dist;
            c.p[2] = isZero(t2) ? (c.p[0] + c.p[3] * 2.0) * (1.0 / 3.0) : c.p[3] + t2 * dist;
        }
        return 1;
    }

    std::vector<double> u(static_cast<size_t>(n));
    u[0] = 0.0;
    for (int i = 1; i < n; ++i)
        u[i] = u[i - 1] + length(pts[i] - pts[i - 1]);
    const double total = u[n - 1];
    if (total == 0.0)
        return 0;
    // An infinite or NaN total cannot be divided by, so the parameters are then spread evenly:
    // five points get 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i < n; ++i)
        u[i] = std::isfinite(total) ? u[i] / total : static_cast<double>(i) / (n - 1);
    u[n - 1] = 1.0;

    const double tol = std::sqrt(error + kToleranceFloor);
    FitCubic c = generateBezier(pts, n, u.data(), t1, t2, error);
    reparameterize(c, pts, n, u.data());
    int s = 0;
    double r = maxErrorRatio(c, pts, n, u.data(), tol, &s);
    bool accepted = std::fabs(r) <= 1.0;
    // With tol 2, a worst point 5 away (2.5) is refitted, one 7 away (3.5) is split at once. Each
    // round profits from the parameters the previous one improved. Hooks are never refitted.
    if (!accepted && r >= 0.0 && r <= kRefitRatioLimit) {
        for (int round = 0; round < kRefitRounds && !accepted; ++round) {
            c = generateBezier(pts, n, u.data(), t1, t2, error);
            reparameterize(c, pts, n, u.data());
            r = maxErrorRatio(c, pts, n, u.data(), tol, &s);
            accepted = std::fabs(r) <= 1.0;
        }
    }
    if (accepted) {
        out[0] = c;
        return 1;
    }

    const bool hook = r < 0.0;
    // The bulge lies in the very first step, where no split is possible. A given start tangent is
    // dropped and the whole run tried again; that ends, because the tangent is zero the second
    // time and s moves to 1.
    if (hook && s == 0) {
        if (!isZero(t1))
            return FitCubicRecursive(out, splitIndices, pts, n, FitPoint{}, t2, error, maxCurves);
        s = 1;
    }
    if (hook && s == n - 1) {
        if (!isZero(t2))
            return FitCubicRecursive(out, splitIndices, pts, n, t1, FitPoint{}, error, maxCurves);
        s = n - 2;
    }
    if (maxCurves <= 1)
        return -1;
    // Left zero for a hook, so each half estimates its own direction and a corner may form there.
    // Otherwise both halves share one tangent line and join smoothly.
    FitPoint tc{};
    if (hook) {
        if (s <= 0 || s >= n - 1)
            return -1;
    } else {
        // The worst point is never an end point of a fit that failed, but a
        // centre tangent needs both neighbours whatever happens.
        s = std::min(std::max(s, 1), n - 2);
        tc = centreTangent(pts, s);
    }
    // Both halves include point s: with n = 10 and s = 4 they get points 0..4 and 4..9. One curve
    // is held back here so that the second half has at least one left.
    const int k1 = FitCubicRecursive(out, splitIndices, pts, s + 1, t1, tc, error, maxCurves - 1);
    if (k1 <= 0)
        return -1;
    if (splitIndices)
        splitIndices[k1 - 1] = s;
    const int k2 = FitCubicRecursive(out + k1, splitIndices ? splitIndices + k1 : nullptr, pts + s, n - s, -tc, t2,
                                     error, maxCurves - static_cast<unsigned>(k1));
    if (k2 <= 0)
        return -1;
    return k1 + k2;
}

int FitBezierCurve(FitCubic* out, const FitPoint* pts, int n, double error, unsigned maxCurves)
{
    if (!out || !pts || n <= 0 || maxCurves > qm::kFitMaxCurvesLimit)
        return -1;
    std::vector<FitPoint> kept;
    kept.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const FitPoint& p = pts[i];
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        // Only a repeat of the last kept point is dropped, so a stroke that returns to an earlier
        // place keeps that point.
        if (!kept.empty() && same(kept.back(), p))
            continue;
        kept.push_back(p);
    }
    if (kept.size() < 2)
        return 0;
    return FitCubicRecursive(out, nullptr, kept.data(), static_cast<int>(kept.size()), FitPoint{}, FitPoint{}, error,
                             maxCurves);
}

void PointsToBezierPath(const CPointFArray& points, CPathNodeArray& nodes, float error)
{
    const int n = points.GetSize();
    if (n <= 0)
        return;
    std::vector<FitPoint> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pts[i] = FitPoint{points[i].x, points[i].y};
    // One cubic per point is always enough room, as every split leaves at least one step on each
    // side and n points have n - 1 steps.
    std::vector<FitCubic> cubics(static_cast<size_t>(n));
    const int k = FitBezierCurve(cubics.data(), pts.data(), n, error, static_cast<unsigned>(n));
    if (k < 1)
        return;
    auto toF = [](FitPoint p) { return CPointF(static_cast<float>(p.x), static_cast<float>(p.y)); };
    nodes.SetSize(k + 1);
    for (int i = 0; i <= k; ++i) {
        CPathNode& node = nodes[i];
        node.m_smooth = 0;
        node.m_selected = 0;
    }
    // The chain has no cubic before its first node or after its last, so the outer controls of
    // those two nodes sit on their anchors.
    nodes[0].m_anchor = toF(cubics[0].p[0]);
    nodes[0].m_inControl = toF(cubics[0].p[0]);
    // Cubic i supplies the outgoing control of node i and the incoming control and anchor of node
    // i + 1.
    for (int i = 0; i < k; ++i) {
        nodes[i].m_outControl = toF(cubics[i].p[1]);
        nodes[i + 1].m_inControl = toF(cubics[i].p[2]);
        nodes[i + 1].m_anchor = toF(cubics[i].p[3]);
    }
    nodes[k].m_outControl = nodes[k].m_anchor;
    // A node counts as smooth when its anchor lies this close to the segment between its two
    // controls. The test runs last because it needs both controls of a node, which come from
    // different cubics.
    constexpr float kSmoothDistance = 0.001f;
    for (int i = 0; i <= k; ++i) {
        CPathNode& node = nodes[i];
        CPointF nearest;
        node.m_smooth =
            PointToSegmentDistance(node.m_anchor, node.m_inControl, node.m_outControl, nearest) <= kSmoothDistance ? 1
                                                                                                                   : 0;
    }
}
