/*
 * Measures cubic Bezier curves by length and places points along a chain of them. Lengths are
 * those of the flattened curve; the parameter for a share of the length is found by halving the
 * curve and descending into the half that holds the target. The search exists as a recursion,
 * which measures anew on each call, and as BezierLengthTree, which keeps the halves it has
 * measured for later questions. PointAlongCurve() joins the parts: a point's x selects the segment
 * and the place on it, its y becomes a distance across the curve.
 */
#include "scene/text/bezier_arc_length.h"

#include "geometry/bezier_flatten.h"
#include "geometry/interaction/path_frame.h"

#include <algorithm>
#include <cmath>

namespace {

// Fractions of the chain closer than this make one point: the segment's
// start answers.
constexpr float kMinSegmentFraction = 0.001f;

float flattenedLength(const CPointF q[4], CPointFArray& scratch)
{
    scratch.RemoveAll();
    FlattenBezier(q, scratch);
    float sum = 0.0f;
    CPointF prev = q[0];
    for (const CPointF& p : scratch) {
        sum += (p - prev).Length();
        prev = p;
    }
    // Starting at q[0] and closing to q[3] gives the full length whether or not the flattened
    // points include the ends; a repeated end adds zero.
    return sum + (q[3] - prev).Length();
}

bool boxBelow(const CPointF q[4], float tolerance)
{
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].x);
        maxX = std::max(maxX, q[i].x);
        minY = std::min(minY, q[i].y);
        maxY = std::max(maxY, q[i].y);
    }
    // The curve lies within the hull of its control points, so a small box means that the whole
    // piece is small.
    return maxX - minX < 2.0f * tolerance && maxY - minY < 2.0f * tolerance;
}

// One step of the search, shared by the recursion and the kept tree so that
// both answer alike: which half the target lies in and the fraction there.
// Returns 0 for the first half, 1 for the second, 2 when the answer is t1
// and 3 when it is t0.
int chooseHalf(float fraction, float length, float firstLength, float secondLength, float& next)
{
    // With fraction 0.7, length 10 and halves of 4 and 6, the target 7 lies past the first half,
    // and next becomes (7 - 4) / 6 = 0.5 within the second.
    const float target = fraction * length;
    if (target <= firstLength) {
        if (!(firstLength > 0.0f))
            return 3;
        next = target / firstLength;
        return 0;
    }
    if (!(secondLength > 0.0f))
        return 2;
    next = (target - firstLength) / secondLength;
    // The halves are flattened on their own and may add up to less than length. With 4 + 5.9 for
    // 10, fraction 1 gives 6 / 5.9, which is past the end and answers t1.
    return next > 1.0f ? 2 : 1;
}

float paramAtLength(float fraction, float length, const CPointF q[4], float tolerance, float t0, float t1, int depth,
                    CPointFArray& scratch)
{
    // t0 ... t1 is the part of the original curve that q covers. The search ends with the middle
    // of a small piece, so fraction 0 usually gives a parameter slightly above 0. The depth limit
    // ends it for curves whose pieces do not get small.
    const float middle = (t0 + t1) / 2.0f;
    if (boxBelow(q, tolerance) || depth >= qm::kMaxArcLengthDepth)
        return middle;
    CPointF left[4], right[4];
    SplitBezier(q, left, right, 0.5f);
    const float l1 = flattenedLength(left, scratch);
    const float l2 = flattenedLength(right, scratch);
    float next = 0.0f;
    switch (chooseHalf(fraction, length, l1, l2, next)) {
    case 0:
        return paramAtLength(next, l1, left, tolerance, t0, middle, depth + 1, scratch);
    case 1:
        return paramAtLength(next, l2, right, tolerance, middle, t1, depth + 1, scratch);
    case 2:
        return t1;
    default:
        return t0;
    }
}

} // namespace

CBezierPoints::CBezierPoints(const CPointF* points, int count)
{
    m_count = std::clamp(count, 0, qm::kMaxBezierPoints);
    std::copy(points, points + m_count, m_points);
}

namespace {

// De Casteljau over count points in place; every evaluation of the program
// goes through here, so a cubic and its derivative evaluate alike wherever
// they are asked for.
CPointF deCasteljau(CPointF* w, int count, float t)
{
    // Each level overwrites w, so callers that still need their points pass a copy.
    for (int level = count - 1; level > 0; --level)
        for (int i = 0; i < level; ++i)
            w[i] = CPointF(w[i].x + (w[i + 1].x - w[i].x) * t, w[i].y + (w[i + 1].y - w[i].y) * t);
    return w[0];
}

// The difference polygon of count points (count - 1 points, times the degree).
void differences(const CPointF* p, int count, CPointF* out)
{
    // The derivative's control points: x values 0, 1, 3 have degree 2 and give 2, 4.
    const float degree = static_cast<float>(count - 1);
    for (int i = 0; i + 1 < count; ++i)
        out[i] = (p[i + 1] - p[i]).Scaled(degree);
}

} // namespace

CPointF CBezierPoints::PointAt(float t) const
{
    if (m_count == 0)
        return CPointF(0.0f, 0.0f);
    CPointF w[qm::kMaxBezierPoints];
    std::copy(m_points, m_points + m_count, w);
    return deCasteljau(w, m_count, t);
}

CBezierPoints CBezierPoints::Derivative() const
{
    CBezierPoints d;
    if (m_count < 2)
        return d;
    d.m_count = m_count - 1;
    differences(m_points, m_count, d.m_points);
    return d;
}

float BezierLength(const CPointF q[4])
{
    CPointFArray scratch;
    return flattenedLength(q, scratch);
}

float BezierParamAtLength(float fraction, float length, const CPointF q[4], float tolerance, float t0, float t1)
{
    CPointFArray scratch;
    return paramAtLength(fraction, length, q, tolerance, t0, t1, 0, scratch);
}

float BezierParamAtFraction(const CPointF q[4], float fraction)
{
    CPointFArray scratch;
    const float length = flattenedLength(q, scratch);
    return paramAtLength(fraction, length, q, qm::kArcLengthTolerance, 0.0f, 1.0f, 0, scratch);
}

CPointF CurvePointWithOffset(const CPointF q[4], float t, float offset)
{
    // The cubic and its derivative, each by de Casteljau (the same steps as
    // deCasteljau, written out for the one case every glyph point takes).
    auto lerp = [t](const CPointF& a, const CPointF& b) {
        return CPointF(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    const CPointF a0 = lerp(q[0], q[1]), a1 = lerp(q[1], q[2]), a2 = lerp(q[2], q[3]);
    const CPointF at = lerp(lerp(a0, a1), lerp(a1, a2));
    CPointF d[3];
    differences(q, 4, d);
    CPointF dir = lerp(lerp(d[0], d[1]), lerp(d[1], d[2]));
    // With q[0] equal to q[1] the derivative at t = 0 is zero; the second one there is 2 * (d[1] -
    // d[0]) = 2 * d[1], which points from q[1] towards q[2].
    if (std::fabs(dir.x) < qm::kMinDerivative && std::fabs(dir.y) < qm::kMinDerivative) {
        // No direction there: the next higher difference polygons.
        CPointF poly[3] = {d[0], d[1], d[2]};
        for (int count = 2; count >= 1; --count) {
            // w is a working copy for the evaluation; poly must survive it, as the next round
            // takes its differences.
            CPointF next[2], w[2];
            differences(poly, count + 1, next);
            std::copy(next, next + count, poly);
            std::copy(next, next + count, w);
            dir = deCasteljau(w, count, t);
            if (!(std::fabs(dir.x) < qm::kMinDerivative && std::fabs(dir.y) < qm::kMinDerivative))
                break;
        }
    }
    // Without a direction there is no normal, and the point on the curve is returned without the
    // offset.
    const float len = dir.Length();
    if (!(len > 0.0f))
        return at;
    // (-dir.y, dir.x) / len is the unit normal: on a curve running towards positive x, an offset
    // of 5 adds 5 to y.
    return CPointF(at.x - dir.y / len * offset, at.y + dir.x / len * offset);
}

namespace qm {

BezierLengthTree::BezierLengthTree(const CPointF q[4], float tolerance) : m_tolerance(tolerance)
{
    addNode(q);
}

int32_t BezierLengthTree::addNode(const CPointF q[4])
{
    Cubic c;
    std::copy(q, q + 4, c.q);
    // m_cubics and m_nodes grow together, so one index serves both.
    m_cubics.push_back(c);
    m_nodes.push_back(Node{flattenedLength(q, m_scratch), boxBelow(q, m_tolerance) ? 1 : 0, 0, 0});
    return static_cast<int32_t>(m_nodes.size() - 1);
}

void BezierLengthTree::split(int32_t node)
{
    CPointF left[4], right[4];
    SplitBezier(m_cubics[static_cast<size_t>(node)].q, left, right, 0.5f);
    // Adding nodes may move the storage of m_nodes, so the parent is looked up by index only after
    // both children exist; a reference taken earlier could dangle.
    const int32_t a = addNode(left);
    const int32_t b = addNode(right);
    m_nodes[static_cast<size_t>(node)].first = a;
    m_nodes[static_cast<size_t>(node)].second = b;
}

float BezierLengthTree::ParamAtFraction(float fraction)
{
    size_t node = 0;
    float t0 = 0.0f, t1 = 1.0f, length = m_nodes[0].length;
    for (int depth = 0;; ++depth) {
        const float middle = (t0 + t1) / 2.0f;
        if (m_nodes[node].small || depth >= kMaxArcLengthDepth)
            return middle;
        // Node 0 is the root and no node's child, so first == 0 marks a node not yet split.
        // Splitting on demand measures only the pieces that questions reach.
        if (m_nodes[node].first == 0)
            split(static_cast<int32_t>(node));
        const size_t first = static_cast<size_t>(m_nodes[node].first);
        const size_t second = static_cast<size_t>(m_nodes[node].second);
        const float l1 = m_nodes[first].length;
        const float l2 = m_nodes[second].length;
        float next = 0.0f;
        switch (chooseHalf(fraction, length, l1, l2, next)) {
        case 0:
            node = first;
            length = l1;
            t1 = middle;
            break;
        case 1:
            node = second;
            length = l2;
            t0 = middle;
            break;
        case 2:
            return t1;
        default:
            return t0;
        }
        // From here on the fraction is relative to the chosen half, as are length and t0 ... t1.
        fraction = next;
    }
}

} // namespace qm

namespace qm {

int FindCurveSegment(int n, const float* fractions, float f, float& local)
{
    // The first segment whose interval reaches f; it holds f unless f lies
    // before the chain's start.
    const float* hi = std::lower_bound(fractions + 1, fractions + n + 1, f);
    // For fractions 0, 0.25, 1 and f = 0.4, the first end that reaches f is 1, so k = 1 and local
    // = 0.15 / 0.75 = 0.2.
    const int k = static_cast<int>(hi - fractions) - 1;
    if (k < n && fractions[k] <= f) {
        const float lo = fractions[k], up = fractions[k + 1];
        local = up - lo < kMinSegmentFraction ? 0.0f : (f - lo) / (up - lo);
        return k;
    }
    // Outside the chain f is passed on unscaled with the nearest end segment: -0.1 goes to segment
    // 0, 1.2 to segment n - 1, where the length search stops at the curve's end.
    local = f;
    return f <= fractions[0] ? 0 : n - 1;
}

bool CurveChainUsable(int n, const float* lengths, const CRectF& rect)
{
    // lengths is cumulative and lengths[n] the total; these checks guard the divisions by the
    // total, the width and the height.
    return n >= 1 && lengths[n] > 0.0f && std::isfinite(lengths[n]) && rect.Width() > 0.0f && rect.Height() > 0.0f;
}

CPointF OffsetAcrossCurve(const CPointF q[4], float t, const CPointF& p, const CRectF& rect)
{
    // The rectangle's middle line falls on the curve. With top 10 and height 20, y = 25 gives v =
    // 0.25 and an offset of 5.
    const float v = (p.y - rect.top) / rect.Height() - 0.5f;
    return CurvePointWithOffset(q, t, v * rect.Height());
}

} // namespace qm

CPointF PointAlongCurve(int n, const float* lengths, const CPointF* points, const CPointF& p, const CRectF& rect)
{
    if (!qm::CurveChainUsable(n, lengths, rect))
        return p;
    std::vector<float> fractions(static_cast<size_t>(n) + 1);
    for (int k = 0; k <= n; ++k)
        fractions[static_cast<size_t>(k)] = lengths[k] / lengths[n];
    const float f = (p.x - rect.left) / rect.Width();
    float local = 0.0f;
    const int k = qm::FindCurveSegment(n, fractions.data(), f, local);
    // Neighbouring segments share an end point, so segment k uses points 3k ... 3k + 3 and the
    // chain needs 3n + 1 points.
    const CPointF* q = points + 3 * k;
    return qm::OffsetAcrossCurve(q, BezierParamAtFraction(q, local), p, rect);
}
