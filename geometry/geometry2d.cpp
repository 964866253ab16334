/*
 * Computes distances, intersections, scalings, Bezier splits and point tests in float, plus a fill
 * of 32-bit words. The functions share no state and hand results back through reference or array
 * arguments. The intersection tests check their denominator in a form that sends NaN the same way
 * as parallel lines. The longest path starts in NearestPointOnQuadBezier, which poses the nearest
 * point as the root of a cubic; BezierClipRoot passes that to clipRoot, which narrows the range
 * with the two split functions, and the result then competes with the curve's ends.
 */
#include "geometry/geometry2d.h"

#include <algorithm>
#include <cmath>

qm::Point PointFToPoint(const CPointF& p)
{
    return qm::Point{qm::truncToInt(p.x), qm::truncToInt(p.y)};
}

CPointF PointToPointF(const qm::Point& p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

float DistanceXY(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float PointDistance(const qm::Point& a, const qm::Point& b)
{
    return DistanceXY(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                      static_cast<float>(b.y));
}

float PointToPointFDistance(const qm::Point& a, const CPointF& b)
{
    return DistanceXY(static_cast<float>(a.x), static_cast<float>(a.y), b.x, b.y);
}

float PointFDistance(const CPointF& a, const CPointF& b)
{
    return DistanceXY(a.x, a.y, b.x, b.y);
}

float SqrtF(float v)
{
    return std::sqrt(v);
}

int SegmentsCrossStrict(float sx0, float sy0, float sx1, float sy1, const CPointF& p0, const CPointF& p1, CPointF& out)
{
    const float dx = sx1 - sx0;
    const float dy = sy1 - sy0;
    const float ex = p1.x - p0.x;
    const float ey = p1.y - p0.y;
    const float den = ey * dx - ex * dy;
    if (!(std::fabs(den) > 1e-6f))
        return 0;
    // t runs along the s segment and u along p0-p1. (0,0)-(10,0) with (5,-5)-(5,5) gives den =
    // 100, t = u = 0.5 and out = (5,0). Touching at an end does not count, and out is written only
    // on a crossing.
    const float t = (ex * (p0.y - sy0) - ey * (p0.x - sx0)) / -den;
    const float u = (dx * (sy0 - p0.y) - dy * (sx0 - p0.x)) / den;
    auto inside = [](float v) { return v > 1e-6f && v < 0.999999f; };
    if (!inside(t) || !inside(u))
        return 0;
    out = CPointF(sx0 + t * dx, sy0 + t * dy);
    return 1;
}

int LineIntersection(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, CPointF& out)
{
    const float den = (p1.x - p0.x) * (p2.y - p3.y) - (p3.x - p2.x) * (p0.y - p1.y);
    if (!(std::fabs(den) >= 1e-6f)) {
        // Parallel lines still need a sensible place: the middle of the four.
        out = CPointF((p0.x + p1.x + p2.x + p3.x) / 4, (p0.y + p1.y + p2.y + p3.y) / 4);
        return 0;
    }
    // Each line is taken as A*x + B*y = constant, with a and c the constants. out may be one of
    // the inputs, since the second assignment reads no x coordinate.
    const float a = p1.x * p0.y - p0.x * p1.y;
    const float c = p2.y * p3.x - p3.y * p2.x;
    out.x = ((p1.x - p0.x) * c - (p3.x - p2.x) * a) / den;
    out.y = ((p2.y - p3.y) * a - (p0.y - p1.y) * c) / den;
    return 1;
}

int SegmentIntersection(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, CPointF& out)
{
    const float den = (p3.x - p2.x) * (p1.y - p0.y) - (p3.y - p2.y) * (p1.x - p0.x);
    if (!(std::fabs(den) > 1e-6f))
        return 0;
    const float t = ((p3.x - p2.x) * (p2.y - p0.y) - (p3.y - p2.y) * (p2.x - p0.x)) / den;
    // Written before the range test, so a return of 0 can still leave the crossing of the extended
    // lines in out. u reads the inputs afterwards, so out must not be p0, p1 or p2.
    out = CPointF(p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y));
    const float u = ((p1.y - p0.y) * (p2.x - p0.x) - (p1.x - p0.x) * (p2.y - p0.y)) / -den;
    auto within = [](float v) { return v >= 1e-6f && v <= 0.999999f; };
    return within(t) && within(u) ? 1 : 0;
}

float PointToSegmentDistance(const CPointF& p, const CPointF& a, const CPointF& b, CPointF& nearest)
{
    const CPointF ab = b - a;
    const float len2 = DotProduct(ab, ab);
    if (!(len2 > 0.0f)) {
        nearest = a;
    } else {
        // For a = (0,0), b = (10,0) and p = (3,4), t = 30 / 100 = 0.3, nearest is (3,0) and the
        // distance is 4.
        const float t = DotProduct(p - a, ab) / len2;
        if (t < 0.0f)
            nearest = a;
        else if (t >= 1.0f)
            nearest = b;
        else
            nearest = a + ab.Scaled(t);
    }
    return PointFDistance(p, nearest);
}

void ScaleRect(qm::Rect& r, float f)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    auto scale = [f](int32_t v) { return qm::truncToInt(std::round(static_cast<float>(v) * f)); };
    r.left = scale(r.left);
    r.top = scale(r.top);
    r.right = scale(r.right);
    r.bottom = scale(r.bottom);
}

void ScalePoint(qm::Point& p, int factor)
{
    p.x *= factor;
    p.y *= factor;
}

namespace {

CPointF lerp(const CPointF& u, const CPointF& v, float t)
{
    return CPointF((1 - t) * u.x + t * v.x, (1 - t) * u.y + t * v.y);
}

// The intermediate points of de Casteljau's construction at t, with f on the curve itself. Members
// initialise in declaration order and the later ones read the earlier, so that order must stay.
struct Casteljau
{
    CPointF a, b, c, d, e, f;
    Casteljau(const CPointF p[4], float t)
        : a(lerp(p[0], p[1], t)), b(lerp(p[1], p[2], t)), c(lerp(p[2], p[3], t)), d(lerp(a, b, t)), e(lerp(b, c, t)),
          f(lerp(d, e, t))
    {}
};

// Each level shrinks the searched range by a fifth or more, so a genuine
// search ends well inside this; the cap only guards against inputs (huge or
// non-finite values) that never shrink it.
constexpr int kMaxClipDepth = 32;

// Looks for a t in t0..t1 where the y of c is zero, and returns -1 if it finds none. The x of the
// control points holds the parameter of the whole curve, so where the hull crosses y = 0 bounds t
// directly. The part between the outermost crossings is searched again.
float clipRoot(const CPointF c[4], float t0, float t1, int depth)
{
    if (depth > kMaxClipDepth)
        return -1.0f;

    // Starts inverted: if no edge meets zero, lo stays above hi and the result is -1.
    float lo = 1.0f;
    float hi = 0.0f;
    auto widen = [&](float t) {
        if (t < lo)
            lo = t;
        if (t > hi)
            hi = t;
    };
    // All pairs of the four points, which include the hull's edges however the points lie.
    static constexpr int kEdges[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    for (const auto& edge : kEdges) {
        const CPointF& pi = c[edge[0]];
        const CPointF& pj = c[edge[1]];
        const float vi = pi.y;
        const float vj = pj.y;
        if (!((vi >= 0 && vj <= 0) || (vi <= 0 && vj >= 0)))
            continue;
        if (vi == vj) {
            // The whole edge lies on zero: both of its ends are roots of the hull.
            widen(pi.x);
            widen(pj.x);
        } else {
            widen(pi.x - vi * (pj.x - pi.x) / (vj - vi));
        }
    }

    hi = std::min(hi, t1);
    lo = std::max(lo, t0);
    const float mid = (lo + hi) / 2;
    // Tested before hi < lo, so a range slightly inverted by rounding still counts as a root.
    if (std::fabs(hi - lo) < 0.01f)
        return mid;
    if (hi < lo)
        return -1.0f;

    if (hi - lo > 0.8f * (t1 - t0)) {
        // Clipping barely helped (several roots, or a flat stretch): bisect.
        CPointF left[4];
        CPointF right[4];
        BezierSplitLeft(c, left, 0.5f);
        BezierSplitRight(c, right, 0.5f);
        float r = clipRoot(left, t0, mid, depth + 1);
        if (r >= 0.0f && r <= 1.0f)
            return r;
        r = clipRoot(right, mid, hi, depth + 1);
        if (r >= 0.0f && r <= 1.0f)
            return r;
    }

    CPointF part[4];
    if (t1 > hi) {
        // Split positions are relative to the piece being cut: with t0..t1 = 0..1 and lo..hi =
        // 0.2..0.6, the left split is at 0.6 and the right one at 0.2 / 0.6 = 0.33. The width test
        // above keeps both divisors away from zero.
        BezierSplitLeft(c, part, (hi - t0) / (t1 - t0));
        if (t0 < lo)
            BezierSplitRight(part, part, (lo - t0) / (hi - t0));
        return clipRoot(part, lo, hi, depth + 1);
    }
    if (hi == t1) {
        BezierSplitRight(c, part, (lo - t0) / (t1 - t0));
        return clipRoot(part, lo, t1, depth + 1);
    }
    return -1.0f;
}

CPointF quadAt(const CPointF& b0, const CPointF& b1, const CPointF& b2, float t)
{
    const float s = 1 - t;
    return CPointF(s * s * b0.x + 2 * t * s * b1.x + t * t * b2.x, s * s * b0.y + 2 * t * s * b1.y + t * t * b2.y);
}

} // namespace

void BezierSplitLeft(const CPointF c[4], CPointF out[4], float t)
{
    const CPointF p0 = c[0];
    const Casteljau k(c, t);
    out[0] = p0;
    out[1] = k.a;
    out[2] = k.d;
    out[3] = k.f;
}

// Gives the part of c over t..1, as BezierSplitLeft does over 0..t. k is finished before out is
// written, so both arrays may be the same, which clipRoot relies on.
void BezierSplitRight(const CPointF c[4], CPointF out[4], float t)
{
    const CPointF p3 = c[3];
    const Casteljau k(c, t);
    out[0] = k.f;
    out[1] = k.e;
    out[2] = k.c;
    out[3] = p3;
}

float BezierClipRoot(const CPointF c[4], float t0, float t1)
{
    return clipRoot(c, t0, t1, 0);
}

float NearestPointOnQuadBezier(const CPointF& p, const CPointF& b0, const CPointF& b1, const CPointF& b2, CPointF& out)
{
    // Q(t) - p = m + 2t*a + t^2*b, so a quarter of the derivative of |Q - p|^2
    // is (b.b) t^3 + 3(a.b) t^2 + (2 a.a + m.b) t + m.a.
    const CPointF a = b1 - b0;
    const CPointF b = b0 - b1.Scaled(2) + b2;
    const CPointF m = b0 - p;
    const float bb = DotProduct(b, b);
    const float aa = DotProduct(a, a);

    bool found = false;
    float t = -1.0f;
    if (bb > 1e-12f) {
        const float k2 = 3 * DotProduct(a, b) / bb;
        const float k1 = (2 * aa + DotProduct(m, b)) / bb;
        const float k0 = DotProduct(m, a) / bb;
        if (std::isfinite(k0) && std::isfinite(k1) && std::isfinite(k2)) {
            // The cubic t^3 + k2 t^2 + k1 t + k0 in Bezier form; evenly spaced x values make x
            // equal to t, as clipRoot needs.
            const CPointF ctrl[4] = {CPointF(0.0f, k0), CPointF(0.33333334f, k0 + k1 / 3),
                                     CPointF(0.6666667f, k0 + 2 * k1 / 3 + k2 / 3), CPointF(1.0f, k0 + k1 + k2 + 1)};
            t = BezierClipRoot(ctrl, 0.0f, 1.0f);
            found = t >= 0.0f;
        }
    } else if (aa > 0.0f) {
        // A straight, evenly parametrised curve (B0 - 2B1 + B2 = 0): the
        // derivative is linear and its root is the foot of the perpendicular.
        t = std::clamp(-DotProduct(m, a) / (2 * aa), 0.0f, 1.0f);
        found = true;
    } else {
        // All three control points coincide.
        t = 0.0f;
        found = true;
    }

    const float d0 = PointFDistance(p, b0);
    const float d2 = PointFDistance(p, b2);
    const CPointF g = found ? quadAt(b0, b1, b2, t) : b0;
    // Without a root, dg is set past the larger end distance, e.g. 3 and 5 give 6, so the nearer
    // end is taken below.
    const float dg = found ? PointFDistance(p, g) : std::max(d0, d2) + 1;

    if (dg <= d0 && dg <= d2)
        out = g;
    else if (dg >= d0 && d0 <= d2)
        out = b0;
    else
        out = b2;
    return PointFDistance(p, out);
}

void FillDwords(uint32_t* dst, uint32_t value, int count)
{
    if (!dst || count <= 0)
        return;
    std::fill(dst, dst + count, value);
}

int PointInTriangle(const CPointF tri[3], float x, float y)
{
    const CPointF p(x, y);
    auto cross = [&p](const CPointF& u, const CPointF& v) {
        const CPointF a = u - p;
        const CPointF b = v - p;
        return a.x * b.y - a.y * b.x;
    };
    // Each value is twice the signed area of p with one edge; three equal signs mean inside, for
    // either winding. With (0,0), (10,0), (0,10), the point (2,2) gives 20, 60, 20 and returns 1,
    // while (5,0) lies on an edge, gives c1 = 0 and returns 0.
    const float c1 = cross(tri[0], tri[1]);
    const float c2 = cross(tri[1], tri[2]);
    const float c3 = cross(tri[2], tri[0]);
    if (c1 > 1e-6f && c2 > 1e-6f && c3 > 1e-6f)
        return 1;
    if (c1 < -1e-6f && c2 < -1e-6f && c3 < -1e-6f)
        return 1;
    return 0;
}
