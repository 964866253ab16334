#include "geometry/bezier_flatten.h"

#include "geometry/path_node.h"

#include <algorithm>
#include <cmath>

namespace {

bool withinTolerance(const CPointF& v, float tol)
{
    return std::fabs(v.x) <= tol && std::fabs(v.y) <= tol;
}

// The midpoint's deviation d is (a + b) / 8, and where the curve bends
// one way at one end and the other way at the other (an S) the two halves
// cancel: a point-symmetric S has its midpoint exactly on the chord. Each
// end's share is held to the tolerance as well. Where a and b bend the same
// way (same sign per coordinate) each share is at most d, so those curves
// flatten exactly as the midpoint test alone flattens them.
bool endsWithinTolerance(const CPointF& a, const CPointF& b, float tol)
{
    return withinTolerance(CPointF(a.x / 8.0f, a.y / 8.0f), tol) &&
           withinTolerance(CPointF(b.x / 8.0f, b.y / 8.0f), tol);
}

// One subdivision step between P0 (parameter t0) and P1 (t1); a and b are
// the second differences at the ends. The in-order walk of the subdivision
// tree is done directly: left half, this node's point, right half.
template <typename Emit>
void subdivide(const CPointF& p0, const CPointF& p1, const CPointF& a, const CPointF& b, float t0, float t1, int depth,
               float tol, const Emit& emit)
{
    const CPointF d((a.x + b.x) / 8.0f, (a.y + b.y) / 8.0f);
    const CPointF mid((p0.x + p1.x) / 2.0f - d.x, (p0.y + p1.y) / 2.0f - d.y);
    const float t = (t0 + t1) / 2.0f;
    // A non-finite deviation never gets flatter: treat it as flat.
    const bool flat = (withinTolerance(d, tol) && endsWithinTolerance(a, b, tol)) || !std::isfinite(d.x) ||
                      !std::isfinite(d.y) || depth >= qm::kMaxSubdivisionDepth;
    if (flat) {
        emit(mid, t);
        return;
    }
    subdivide(p0, mid, CPointF(a.x / 4.0f, a.y / 4.0f), d, t0, t, depth + 1, tol, emit);
    emit(mid, t);
    subdivide(mid, p1, d, CPointF(b.x / 4.0f, b.y / 4.0f), t, t1, depth + 1, tol, emit);
}

template <typename Emit> void flatten(const CPointF q[4], float tolerance, const Emit& emit)
{
    const CPointF a(3.0f * (q[0].x - 2.0f * q[1].x + q[2].x), 3.0f * (q[0].y - 2.0f * q[1].y + q[2].y));
    const CPointF b(3.0f * (q[1].x - 2.0f * q[2].x + q[3].x), 3.0f * (q[1].y - 2.0f * q[2].y + q[3].y));
    subdivide(q[0], q[3], a, b, 0.0f, 1.0f, 0, tolerance, emit);
}

void appendCubicTable(const CPointF q[4], int segment, qm::PathSampleArray& samples, qm::PathLengthArray& lengths)
{
    qm::PathSampleArray cubic;
    FlattenBezierSamples(q, cubic);
    const float base = lengths.IsEmpty() ? 0.0f : lengths[lengths.GetSize() - 1].m_length;
    float run = 0.0f;
    for (int i = 0; i < cubic.GetSize(); ++i) {
        PathSample s = cubic[i];
        s.m_segment = segment;
        if (i > 0) {
            const CPointF step = cubic[i].m_point - cubic[i - 1].m_point;
            run += step.Length();
        }
        samples.Add(s);
        lengths.Add(PathLength{segment > 0 ? run + base : run, s.m_t});
    }
}

} // namespace

void FlattenBezier(const CPointF q[4], CPointFArray& out, float tolerance)
{
    flatten(q, tolerance, [&out](const CPointF& p, float) { out.Add(p); });
}

void FlattenBezierSamples(const CPointF q[4], qm::PathSampleArray& out)
{
    out.Add(PathSample{q[0], -1, 0.0f});
    flatten(q, qm::kDefaultFlattenTolerance, [&out](const CPointF& p, float t) { out.Add(PathSample{p, -1, t}); });
    out.Add(PathSample{q[3], -1, 1.0f});
}

CPathLengthTable::CPathLengthTable(const CPointF q[4])
{
    appendCubicTable(q, -1, m_samples, m_lengths);
}

CPathLengthTable::CPathLengthTable(const CPathNodeArray& nodes) : m_nodes(&nodes)
{
    for (int i = 0; i + 1 < nodes.GetSize(); ++i) {
        const CPointF q[4] = {nodes[i].m_anchor, nodes[i].m_outControl, nodes[i + 1].m_inControl,
                              nodes[i + 1].m_anchor};
        appendCubicTable(q, i, m_samples, m_lengths);
    }
}

float CPathLengthTable::GetLength() const
{
    return GetTotalLength();
}

float CPathLengthTable::GetTotalLength() const
{
    return m_lengths.IsEmpty() ? 0.0f : m_lengths[m_lengths.GetSize() - 1].m_length;
}

CPointF CPathLengthTable::PointAtLength(float s) const
{
    const int c = m_samples.GetSize();
    if (c == 0)
        return CPointF(0.0f, 0.0f);
    if (c == 1)
        return m_samples[0].m_point;
    int lo = 0;
    if (c - 1 > 1) {
        int hi = c - 1;
        while (lo + 1 < hi) {
            const int mid = (lo + hi) / 2;
            if (s <= m_lengths[mid].m_length)
                hi = mid;
            else
                lo = mid;
        }
    }
    if (s < m_lengths[lo].m_length && lo > 0)
        --lo;
    const CPointF& p0 = m_samples[lo].m_point;
    const CPointF& p1 = m_samples[lo + 1].m_point;
    const float l0 = m_lengths[lo].m_length;
    const float l1 = m_lengths[lo + 1].m_length;
    if (l1 == l0)
        return p0;
    const float f = (s - l0) / (l1 - l0);
    return CPointF(p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f);
}

qm::Rect CPathLengthTable::GetSampleBounds() const
{
    qm::Rect r;
    if (m_samples.IsEmpty())
        return r;
    const CPointF& first = m_samples[0].m_point;
    r.left = r.right = qm::truncToInt(first.x);
    r.top = r.bottom = qm::truncToInt(first.y);
    for (int i = 1; i < m_samples.GetSize(); ++i) {
        const int32_t x = qm::truncToInt(std::round(m_samples[i].m_point.x));
        const int32_t y = qm::truncToInt(std::round(m_samples[i].m_point.y));
        r.left = std::min(r.left, x);
        r.right = std::max(r.right, x);
        r.top = std::min(r.top, y);
        r.bottom = std::max(r.bottom, y);
    }
    return r;
}
