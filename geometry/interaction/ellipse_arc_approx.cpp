/*
 * Approximates an ellipse centred on (0, 0) by quadratic segments and turns them into path nodes,
 * a polygon or drag feedback. Build writes the start point, then recursive halving appends a
 * control and an end point per accepted span, so n segments give 2n + 1 points. Each consumer
 * walks that list in steps of two, raises the quadratics to cubics and moves the result to the
 * rectangle's centre. The mouse tracker rebuilds the feedback on each move.
 */
#include "geometry/interaction/ellipse_arc_approx.h"

#include "geometry/angles.h"
#include "geometry/bezier_flatten.h"
#include "geometry/geometry2d.h"
#include "geometry/interaction/path_frame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

bool between(float v, float a, float b)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

CPointF quadAt(const CPointF& s, const CPointF& c, const CPointF& e, float v)
{
    const float u = 1.0f - v;
    return CPointF(u * u * s.x + 2.0f * v * u * c.x + v * v * e.x, u * u * s.y + 2.0f * v * u * c.y + v * v * e.y);
}

} // namespace

// Degree elevation, so the cubic traces exactly the same curve. With x values 0, 3, 6 the inner
// controls are at 2 and 4.
void qm::QuadraticToCubic(const CPointF& p, const CPointF& q, const CPointF& p2, CPointF& c1, CPointF& c2)
{
    c1 = CPointF(p.x / 3.0f + 2.0f * q.x / 3.0f, p.y / 3.0f + 2.0f * q.y / 3.0f);
    c2 = CPointF(2.0f * q.x / 3.0f + p2.x / 3.0f, 2.0f * q.y / 3.0f + p2.y / 3.0f);
}

// Appends to out without emptying it; callers that index from pts[0] pass a fresh array. The
// address stays in m_out, so out must outlive any later Subdivide call.
void CEllipseArcApprox::Build(int rx, int ry, float a0, float a1, CPointFArray& out)
{
    m_out = &out;
    m_rx = rx;
    m_ry = ry;
    const float r0 = a0 * qm::kDegToRad;
    const float r1 = a1 * qm::kDegToRad;
    const float c0 = std::cos(r0);
    const float s0 = std::sin(r0);
    out.Add(CPointF(static_cast<float>(rx) * c0, static_cast<float>(ry) * s0));
    Subdivide(a0, a1, c0, s0, std::cos(r1), std::sin(r1));
}

void CEllipseArcApprox::Subdivide(float a0, float a1, float c0, float s0, float c1, float s1)
{
    subdivide(a0, a1, c0, s0, c1, s1, 0);
}

void CEllipseArcApprox::subdivide(float a0, float a1, float c0, float s0, float c1, float s1, int depth)
{
    const float rx = static_cast<float>(m_rx);
    const float ry = static_cast<float>(m_ry);
    // Wide spans go straight to halving, as the end tangents of a half turn are parallel and give
    // no usable control point. The depth test is repeated here so that the limit also stops spans
    // that are still too wide.
    if (std::abs(qm::truncToInt(a1 - a0)) <= qm::kEllipseMaxSpan || depth >= qm::kEllipseMaxDepth) {
        const CPointF p0(rx * c0, ry * s0);
        const CPointF t0 = p0 + CPointF(-rx * s0, ry * c0);
        const CPointF p1(rx * c1, ry * s1);
        const CPointF t1 = p1 + CPointF(-rx * s1, ry * c1);
        CPointF q;
        // The control point is where the tangents at both ends meet, which makes neighbouring
        // segments join smoothly.
        LineIntersection(p0, t0, p1, t1, q);
        // p0, q and t0 all lie on the tangent at p0, so a crossing found here is q itself up to
        // rounding, and the test below measures how far q stands off the ellipse. For radius 100 a
        // 90 degree span is off by about 41 and is split; at 2.8125 degrees the gap is about 0.03
        // and the span passes.
        const CPointF b = CurvePointOnRay(q, p0, q, t0);
        const CPointF e = EllipsePointOnRay(c0, s0, c1, s1, q);
        // A span under one degree is accepted whatever its gap.
        if ((b - e).Length() < qm::kEllipseTolerance || qm::truncToInt(a0 - a1) == 0 || depth >= qm::kEllipseMaxDepth) {
            if (m_out) {
                m_out->Add(q);
                m_out->Add(p1);
            }
            return;
        }
    }
    const float h = (a0 + a1) / 2.0f;
    float ch = 0.0f;
    float sh = 0.0f;
    HalfAngleCosSin(h, c0, s0, c1, s1, &ch, &sh);
    // The first half must run first: output is in curve order, and each segment starts at the end
    // point last added.
    subdivide(a0, h, c0, s0, ch, sh, depth + 1);
    subdivide(h, a1, ch, sh, c1, s1, depth + 1);
}

CPointF CEllipseArcApprox::CurvePointOnRay(const CPointF& q, const CPointF& s, const CPointF& c, const CPointF& e) const
{
    const CPointF none(qm::kNoCurvePoint, qm::kNoCurvePoint);
    // Putting the quadratic into q.y * x - q.x * y = 0, the line through the origin and q, gives
    // k2 v^2 + k1 v + k0 = 0.
    const float k1 = 2.0f * ((c.x - s.x) * q.y - (c.y - s.y) * q.x);
    const float k2 = q.y * (s.x + e.x - 2.0f * c.x) - q.x * (s.y + e.y - 2.0f * c.y);
    const float k0 = q.y * s.x - q.x * s.y;
    if (k2 == 0.0f) {
        // A straight parametrisation: one crossing, all of it, or none.
        if (k1 != 0.0f)
            return quadAt(s, c, e, -k0 / k1);
        return k0 == 0.0f ? s : none;
    }
    const float d = k1 * k1 - 4.0f * k2 * k0;
    if (d < 0.0f)
        return none;
    const float root = std::sqrt(d);
    float v = (root - k1) / (2.0f * k2);
    // The first root is kept if it lies in 0 to 1; otherwise the second is used as it comes.
    if (v < 0.0f || v > 1.0f)
        v = (-k1 - root) / (2.0f * k2);
    return quadAt(s, c, e, v);
}

CPointF CEllipseArcApprox::EllipsePointOnRay(float c0, float s0, float c1, float s1, const CPointF& q) const
{
    const float rx = static_cast<float>(m_rx);
    const float ry = static_cast<float>(m_ry);
    const float n = ry * ry * q.x * q.x + rx * rx * q.y * q.y;
    if (n == 0.0f)
        return CPointF(0.0f, 0.0f);
    // u and w are the absolute cosine and sine of the ellipse parameter at the crossing. The signs
    // follow from the ends: for 90 to 180 degrees u = 0.707 is outside 0 to -1, so x turns
    // negative, while w is inside 1 to 0 and y stays positive.
    const float u = std::sqrt(ry * ry * q.x * q.x / n);
    const float w = std::sqrt(rx * rx * q.y * q.y / n);
    float x = rx * u;
    float y = ry * w;
    if (!between(u, c0, c1))
        x = -x;
    if (!between(w, s0, s1))
        y = -y;
    return CPointF(x, y);
}

void CEllipseArcApprox::HalfAngleCosSin(float h, float c0, float s0, float c1, float s1, float* ch, float* sh) const
{
    // This is cos(a0 + a1), which equals cos(2h), so the half-angle formulas give the sizes of cos
    // h and sin h without a trigonometric call. fabs keeps rounding from putting a negative value
    // under the root.
    const float e = c0 * c1 - s0 * s1;
    float c = std::sqrt(std::fabs(e + 1.0f) / 2.0f);
    float s = std::sqrt(std::fabs(1.0f - e) / 2.0f);
    // The roots lose the sign, so it comes from h's quadrant, covering 0 to 720 degrees. For 90 to
    // 180, h is 135 and the cosine becomes -0.707.
    if ((90.0f < h && h < 270.0f) || (450.0f < h && h < 630.0f))
        c = -c;
    if ((180.0f < h && h < 360.0f) || (540.0f < h && h < 720.0f))
        s = -s;
    if (ch)
        *ch = c;
    if (sh)
        *sh = s;
}

void BuildEllipsePath(const qm::Rect& rect, float a0, int pie, float a1, CPathFrame& path)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    // A smaller size would halve to a radius of 0.
    if (w <= 1 || h <= 1)
        return;
    const bool full = a0 == 0.0f && a1 == 360.0f;
    CPointFArray pts;
    CEllipseArcApprox approx;
    approx.Build(w / 2, h / 2, a0, a1, pts);
    const int segments = (pts.GetSize() - 1) / 2;
    CPointF prevIn = pts[0];
    for (int i = 0; i <= segments; ++i) {
        const CPointF anchor = pts[2 * i];
        // The controls are incoming, then outgoing. The first node's incoming and the last node's
        // outgoing control stay on the anchor itself.
        CPointF controls[2] = {prevIn, anchor};
        if (i < segments) {
            CPointF c1;
            CPointF c2;
            qm::QuadraticToCubic(anchor, pts[2 * i + 1], pts[2 * i + 2], c1, c2);
            controls[1] = c1;
            prevIn = c2;
        }
        path.AddNode(anchor.x, anchor.y, controls);
    }
    // Nodes are still centred on the origin here, so (0, 0) becomes the pie's centre after the
    // translation below.
    if (!full && pie)
        path.AddNode(0.0f, 0.0f, nullptr);
    CMatrix3 m;
    m.SetTranslation(
        CPointF(static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2)));
    path.Transform(m);
}

void EllipseToPolygon(const qm::Rect& rect, CPointFArray& out)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    // Returns before out is emptied, so its former contents stay.
    if (w <= 1 || h <= 1)
        return;
    out.RemoveAll();
    CPointFArray pts;
    CEllipseArcApprox approx;
    approx.Build(w / 2, h / 2, 0.0f, 360.0f, pts);
    const CPointF c(static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2));
    out.Add(pts[0] + c);
    CPointFArray flat;
    for (int i = 0; 2 * i + 2 < pts.GetSize(); ++i) {
        CPointF q[4] = {pts[2 * i], CPointF(), CPointF(), pts[2 * i + 2]};
        qm::QuadraticToCubic(q[0], pts[2 * i + 1], q[3], q[1], q[2]);
        // Emptied per segment, or the points of earlier segments would be added again.
        flat.RemoveAll();
        FlattenBezier(q, flat);
        for (const CPointF& p : flat)
            out.Add(p + c);
        out.Add(q[3] + c);
    }
}

// --- rubber band ---

qm::DragFeedback EllipseRubberBandFeedback(float a0, int pie, float a1, const qm::Rect& band, uint32_t colorRef)
{
    qm::DragFeedback f;
    f.colorRef = colorRef;
    // A band dragged up or left shows the same shape as one dragged down-right.
    const qm::Rect rect{std::min(band.left, band.right), std::min(band.top, band.bottom),
                        std::max(band.left, band.right), std::max(band.top, band.bottom)};
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    if (w <= 1 || h <= 1)
        return f;
    const bool full = a0 == 0.0f && a1 == 360.0f;
    CPointFArray pts;
    CEllipseArcApprox approx;
    approx.Build(w / 2, h / 2, a0, a1, pts);
    const CPointF c(static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2));
    auto toWindow = [](const CPointF& p) { return qm::Point{qm::truncToInt(p.x), qm::truncToInt(p.y)}; };
    std::vector<qm::Point> line;
    line.push_back(toWindow(pts[0] + c));
    for (int i = 0; 2 * i + 2 < pts.GetSize(); ++i) {
        CPointF q[4];
        // The centre is added before flattening, so truncation to pixels applies to final window
        // positions.
        q[0] = pts[2 * i] + c;
        q[3] = pts[2 * i + 2] + c;
        qm::QuadraticToCubic(q[0], pts[2 * i + 1] + c, q[3], q[1], q[2]);
        CPointFArray inner;
        FlattenBezier(q, inner);
        for (const CPointF& p : inner)
            line.push_back(toWindow(p));
        line.push_back(toWindow(q[3]));
    }
    // A full ellipse already ends where it began. A pie returns through the centre, and a plain
    // arc is closed by a straight chord.
    if (!full) {
        if (pie)
            line.push_back(qm::Point{qm::truncToInt(c.x), qm::truncToInt(c.y)});
        line.push_back(line.front());
    }
    f.polylines.push_back(std::move(line));
    return f;
}

qm::Rect TrackEllipseRubberBand(qm::Rect& out, float a0, int pie, float a1, qm::Point anchor, qm::DragWindow& wnd,
                                uint32_t colorRef, int square)
{
    qm::Rect r{anchor.x, anchor.y, anchor.x, anchor.y};
    // The band is still empty, so this feedback holds no lines.
    wnd.showFeedback(EllipseRubberBandFeedback(a0, pie, a1, r, colorRef));
    {
        auto session = wnd.startMouseSession(qm::OtherInput::Swallow);
        qm::MouseEvent ev;
        while (session->next(ev)) {
            // Either button, or next returning false, ends the drag with the rectangle of the last
            // move; the position of the ending event is not used.
            if (ev.kind == qm::MouseEventKind::LeftUp || ev.kind == qm::MouseEventKind::RightDown)
                break;
            if (ev.kind != qm::MouseEventKind::Move)
                continue;
            r = qm::Rect{anchor.x, anchor.y, ev.pt.x, ev.pt.y};
            if (ev.shift() || square) {
                // The side is the mean of both offsets: from (10, 10) to (40, 20) it is 20, giving
                // 10, 10, 30, 30. It turns negative for drags up and left, and opposite offsets
                // cancel out.
                const int32_t d = ((ev.pt.x + ev.pt.y) - anchor.x - anchor.y) / 2;
                r = qm::Rect{anchor.x, anchor.y, anchor.x + d, anchor.y + d};
            }
            wnd.showFeedback(EllipseRubberBandFeedback(a0, pie, a1, r, colorRef));
        }
    }
    out = r;
    return r;
}
