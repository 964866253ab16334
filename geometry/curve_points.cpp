/*
 * Turns a short list of control points into a curve y(x), joined either straight or by a spline.
 * Methods that change the points end in pointsChanged, which in CSampledCurve drops the sampled
 * segments. The spline path runs from SplineThroughPoints, which cuts the points into runs,
 * through splineRun and SolveTridiagonal to Bezier nodes, which FlattenBezier then samples.
 * BuildPolyline joins the samples into one clamped line, while Evaluate looks x up in separate
 * segments and rebuilds them first when they are gone.
 */
#include "geometry/curve_points.h"

#include "geometry/bezier_flatten.h"

#include <algorithm>
#include <cmath>

namespace {

const CPointF kDefaultPoints[] = {{0.0f, 0.0f}, {60.0f, 60.0f}, {120.0f, 120.0f}, {400.0f, 180.0f}};

// Maps v linearly between ranges, e.g. 51 in 0..255 becomes 20 in 0..100; values outside the old
// range land outside the new one.
float rescale(float v, float oldMin, float oldMax, float newMin, float newMax)
{
    // A collapsed range has no scale: everything lands on the new minimum.
    if (oldMax == oldMin)
        return newMin;
    return newMin + (v - oldMin) * (newMax - newMin) / (oldMax - oldMin);
}

// Both controls sit on the anchor, so a piece between two such nodes is a straight line. splineRun
// starts from this node too, which leaves the outer controls of a run's ends on their anchors.
CPathNode straightNode(const CPointF& p)
{
    CPathNode n{};
    n.m_anchor = p;
    n.m_inControl = p;
    n.m_outControl = p;
    n.m_smooth = 1;
    return n;
}

// The spline through p[0..n-1], n >= 2, no two neighbours equal.
void splineRun(const CPointF* p, int n, CPathNode* out)
{
    std::vector<double> h(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = static_cast<double>(p[i + 1].x) - p[i].x;
        const double dy = static_cast<double>(p[i + 1].y) - p[i].y;
        // The parameter interval is the square root of the chord length. It is a divisor below,
        // hence the rule that neighbours differ.
        h[static_cast<size_t>(i)] = std::sqrt(std::sqrt(dx * dx + dy * dy));
    }
    std::vector<double> sub(static_cast<size_t>(n)), diag(static_cast<size_t>(n)), super(static_cast<size_t>(n)),
        rx(static_cast<size_t>(n)), ry(static_cast<size_t>(n));
    auto d = [p](int i, int j, bool y) {
        return y ? static_cast<double>(p[i].y) - p[j].y : static_cast<double>(p[i].x) - p[j].x;
    };
    const size_t last = static_cast<size_t>(n - 1);
    // The unknowns are the derivatives at the points. This end row, 2*D0 + D1 = 3*chord/h, makes
    // the second derivative zero at the first point; the last row mirrors it.
    diag[0] = 2.0;
    super[0] = 1.0;
    rx[0] = 3.0 * d(1, 0, false) / h[0];
    ry[0] = 3.0 * d(1, 0, true) / h[0];
    for (int i = 1; i + 1 < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const double hp = h[k - 1];
        const double hn = h[k];
        // Equal second derivatives on both sides of point i, multiplied through by hp * hn. The
        // diagonal exceeds the sum of the other two entries, so SolveTridiagonal can do without
        // pivoting.
        sub[k] = hn;
        diag[k] = 2.0 * (hp + hn);
        super[k] = hp;
        rx[k] = 3.0 * (d(i + 1, i, false) * hp / hn + d(i, i - 1, false) * hn / hp);
        ry[k] = 3.0 * (d(i + 1, i, true) * hp / hn + d(i, i - 1, true) * hn / hp);
    }
    sub[last] = 1.0;
    diag[last] = 2.0;
    rx[last] = 3.0 * d(n - 1, n - 2, false) / h[last - 1];
    ry[last] = 3.0 * d(n - 1, n - 2, true) / h[last - 1];
    SolveTridiagonal(sub.data(), diag.data(), super.data(), rx.data(), ry.data(), n);
    // rx and ry now hold the derivatives, and each control lies a third of the interval along
    // them. For (0,0) and (4,0), h = 2, both x derivatives are 2 and the controls land at x = 1.33
    // and 2.67.
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        CPathNode node = straightNode(p[i]);
        if (i > 0) {
            const double f = h[k - 1] / 3.0;
            node.m_inControl = CPointF(static_cast<float>(p[i].x - rx[k] * f), static_cast<float>(p[i].y - ry[k] * f));
        }
        if (i < n - 1) {
            const double f = h[k] / 3.0;
            node.m_outControl = CPointF(static_cast<float>(p[i].x + rx[k] * f), static_cast<float>(p[i].y + ry[k] * f));
        }
        out[i] = node;
    }
}

} // namespace

// --- CCurvePoints ---

CCurvePoints::CCurvePoints()
{
    for (const CPointF& p : kDefaultPoints)
        m_points.Add(p);
}

// A null pointer or a count of zero or less leaves the curve without points. The old points go
// first, so the argument must not refer into m_points.
void CCurvePoints::SetPoints(const CPointF* points, int count)
{
    m_points.RemoveAll();
    for (int i = 0; points && i < count; ++i)
        m_points.Add(points[i]);
    pointsChanged();
}

void CCurvePoints::GetPoints(CPointFArray& out) const
{
    out.Copy(m_points);
}

void CCurvePoints::SetLinear(int linear)
{
    m_linear = linear;
    pointsChanged();
}

void CCurvePoints::SetLimits(float xMin, float xMax, float yMin, float yMax)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

void CCurvePoints::SetLimitsFromRect(const qm::Rect& r)
{
    SetLimits(static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
              static_cast<float>(r.bottom));
}

// Scales from the stored x limits without updating them, so SetRange has to call this before
// SetLimits.
void CCurvePoints::RescaleX(float newMin, float newMax)
{
    for (CPointF& p : m_points)
        p.x = rescale(p.x, m_xMin, m_xMax, newMin, newMax);
    pointsChanged();
}

void CCurvePoints::RescaleY(float newMin, float newMax)
{
    for (CPointF& p : m_points)
        p.y = rescale(p.y, m_yMin, m_yMax, newMin, newMax);
    pointsChanged();
}

void CCurvePoints::SetRange(float xMin, float xMax, float yMin, float yMax)
{
    RescaleX(xMin, xMax);
    RescaleY(yMin, yMax);
    SetLimits(xMin, xMax, yMin, yMax);
    // Points outside the old limits are pulled in: with limits 0..255 and the same new range, the
    // default point at x = 400 goes to 255. min and max allow a range given in reverse.
    for (CPointF& p : m_points) {
        p.x = std::clamp(p.x, std::min(xMin, xMax), std::max(xMin, xMax));
        p.y = std::clamp(p.y, std::min(yMin, yMax), std::max(yMin, yMax));
    }
    pointsChanged();
}

void CCurvePoints::FlipY()
{
    // Mirrors about the middle of the y limits: with 0..255, 60 becomes 195.
    for (CPointF& p : m_points)
        p.y = m_yMin + m_yMax - p.y;
    pointsChanged();
}

void CCurvePoints::CopyFrom(const CCurvePoints& other)
{
    if (this != &other) {
        SetLimits(other.m_xMin, other.m_xMax, other.m_yMin, other.m_yMax);
        m_linear = other.m_linear;
        m_points.Copy(other.m_points);
    }
    pointsChanged();
}

int CCurvePoints::IsEqual(const CCurvePoints& other) const
{
    if (m_linear != other.m_linear || m_xMin != other.m_xMin || m_xMax != other.m_xMax || m_yMin != other.m_yMin ||
        m_yMax != other.m_yMax || m_points.GetSize() != other.m_points.GetSize())
        return 0;
    for (int i = 0; i < m_points.GetSize(); ++i) {
        if (!(m_points[i] == other.m_points[i]))
            return 0;
    }
    return 1;
}

int CCurvePoints::InsertPoint(const CPointF& p)
{
    for (int i = 0; i + 1 < m_points.GetSize(); ++i) {
        // The left end is exclusive and the right inclusive, so an x equal to an existing point
        // goes in before it. On the default points x = 60 gives index 1, and x = 0 gives -1.
        if (m_points[i].x < p.x && p.x <= m_points[i + 1].x) {
            m_points.InsertAt(i + 1, p);
            pointsChanged();
            return i + 1;
        }
    }
    return -1;
}

void CCurvePoints::GetSplineNodes(CPathNodeArray& out) const
{
    SplineThroughPoints(m_points.GetData(), m_points.GetSize(), out);
}

qm::CurvePolyline CCurvePoints::BuildPolyline() const
{
    qm::CurvePolyline line;
    if (m_linear || m_points.GetSize() < 2) {
        line.m_points.assign(m_points.begin(), m_points.end());
    } else {
        CPathNodeArray nodes;
        GetSplineNodes(nodes);
        CPointFArray flat;
        for (int i = 0; i + 1 < nodes.GetSize(); ++i) {
            const CPointF q[4] = {nodes[i].m_anchor, nodes[i].m_outControl, nodes[i + 1].m_inControl,
                                  nodes[i + 1].m_anchor};
            line.m_points.push_back(q[0]);
            flat.RemoveAll();
            FlattenBezier(q, flat);
            line.m_points.insert(line.m_points.end(), flat.begin(), flat.end());
        }
        line.m_points.push_back(nodes[nodes.GetSize() - 1].m_anchor);
    }
    for (CPointF& p : line.m_points) {
        p.x = std::clamp(p.x, std::min(m_xMin, m_xMax), std::max(m_xMin, m_xMax));
        p.y = std::clamp(p.y, std::min(m_yMin, m_yMax), std::max(m_yMin, m_yMax));
    }
    return line;
}

// --- CSampledCurve ---

CSampledCurve::~CSampledCurve()
{
    FreeSegments();
}

void CSampledCurve::SetPoints(const CPointF* points, int count)
{
    CCurvePoints::SetPoints(points, count);
    RebuildSegments();
}

void CSampledCurve::CopyFrom(const CCurvePoints& other)
{
    CCurvePoints::CopyFrom(other);
    RebuildSegments();
}

void CSampledCurve::FreeSegments()
{
    m_segments.clear();
}

void CSampledCurve::RebuildSegments()
{
    FreeSegments();
    // Without points this is one empty polyline, which Evaluate skips while m_segments still
    // counts as built.
    if (m_linear) {
        m_segments.push_back(qm::CurvePolyline{std::vector<CPointF>(m_points.begin(), m_points.end())});
        return;
    }
    CPathNodeArray nodes;
    GetSplineNodes(nodes);
    CPointFArray flat;
    for (int i = 0; i + 1 < nodes.GetSize(); ++i) {
        const CPointF q[4] = {nodes[i].m_anchor, nodes[i].m_outControl, nodes[i + 1].m_inControl,
                              nodes[i + 1].m_anchor};
        qm::CurvePolyline seg;
        seg.m_points.push_back(q[0]);
        flat.RemoveAll();
        FlattenBezier(q, flat);
        seg.m_points.insert(seg.m_points.end(), flat.begin(), flat.end());
        // Unlike in BuildPolyline, each segment carries its own end point, because Evaluate tests
        // x against the front and back of a single segment. Nothing is clamped to the limits here.
        seg.m_points.push_back(q[3]);
        m_segments.push_back(std::move(seg));
    }
}

float CSampledCurve::Evaluate(float x)
{
    // Empty means a change dropped the segments. Code that writes m_points directly bypasses
    // pointsChanged and must call FreeSegments or RebuildSegments itself.
    if (m_segments.empty())
        RebuildSegments();
    for (const qm::CurvePolyline& seg : m_segments) {
        if (seg.m_points.empty())
            continue;
        if (seg.m_points.front().x <= x && x <= seg.m_points.back().x)
            return InterpolatePolyline(seg, x);
    }
    return 0.0f;
}

// --- free functions ---

void SolveTridiagonal(const double* sub, double* diag, const double* super, double* rhsX, double* rhsY, int n)
{
    if (n <= 0)
        return;
    for (int i = 1; i < n; ++i) {
        const double m = sub[i] / diag[i - 1];
        diag[i] -= m * super[i - 1];
        rhsX[i] -= m * rhsX[i - 1];
        rhsY[i] -= m * rhsY[i - 1];
    }
    rhsX[n - 1] /= diag[n - 1];
    rhsY[n - 1] /= diag[n - 1];
    for (int i = n - 2; i >= 0; --i) {
        rhsX[i] = (rhsX[i] - super[i] * rhsX[i + 1]) / diag[i];
        rhsY[i] = (rhsY[i] - super[i] * rhsY[i + 1]) / diag[i];
    }
}

void SplineThroughPoints(const CPointF* points, int count, CPathNodeArray& out)
{
    out.RemoveAll();
    if (!points || count <= 0)
        return;
    out.SetSize(count);
    // Coincident neighbours have no parameter interval: the spline is solved
    // separately on each run between them and the pair is joined straight.
    int start = 0;
    while (start < count) {
        int end = start;
        while (end + 1 < count && !(points[end + 1] == points[end]))
            ++end;
        if (end > start)
            splineRun(points + start, end - start + 1, out.GetData() + start);
        else
            out[start] = straightNode(points[start]);
        // The second of an equal pair opens the next run: A, B, B, C is solved as A-B and B-C.
        start = end + 1;
    }
}

float InterpolatePolyline(const qm::CurvePolyline& segment, float x)
{
    const std::vector<CPointF>& p = segment.m_points;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i].x <= x && x <= p[i + 1].x) {
            const float dx = p[i + 1].x - p[i].x;
            if (dx == 0.0f)
                return p[i].y;
            return p[i].y + (p[i + 1].y - p[i].y) * (x - p[i].x) / dx;
        }
    }
    return 0.0f;
}
