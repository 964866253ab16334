// Hit testing of a path and its drawing over the canvas through the GL seam.
#include "geometry/bezier_flatten.h"
#include "geometry/geometry2d.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// FindSegmentHit reports a hit only strictly between these two parameters, so a point that
// resolves to an end of a segment (t = 0 or 1) does not count there. HitTest does not use them and
// accepts the ends too.
constexpr float kSegmentInteriorMin = 0.001f;
constexpr float kSegmentInteriorMax = 0.999f;
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
// Nested halving of one cubic never needs more levels than this; it also
// ends the search on damaged (non-finite) coordinates.
constexpr int kMaxNearestDepth = 32;

// Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not. A
// square of half size 4 round x = 100 spans 96 to 104 and accepts x from 96 to 103.
bool inRect(const qm::Rect& r, qm::Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

qm::Rect square(qm::Point c, int32_t half)
{
    return qm::Rect{c.x - half, c.y - half, c.x + half, c.y + half};
}

// Weights the four control points with the cubic Bernstein polynomials. At t = 0.5, the only value
// used here, the weights are 0.125, 0.375, 0.375 and 0.125.
CPointF bezierAt(const CPointF q[4], float t)
{
    const float s = 1.0f - t;
    const float b0 = s * s * s;
    const float b1 = 3.0f * s * s * t;
    const float b2 = 3.0f * s * t * t;
    const float b3 = t * t * t;
    return CPointF(b0 * q[0].x + b1 * q[1].x + b2 * q[2].x + b3 * q[3].x,
                   b0 * q[0].y + b1 * q[1].y + b2 * q[2].y + b3 * q[3].y);
}

// Searches by repeated halving. q is the piece of the curve under test, and t0 and t1 are the
// parameters its two ends have on the whole curve. From [0, 1] the right half is [0.5, 1], and the
// left half of that is [0.5, 0.75] with its middle at 0.625. The answer is one of these end or
// middle parameters, so it is approximate, and -1 means no hit.
float nearestParam(const CPointF& pt, const CPointF q[4], float d, float t0, float t1, int depth)
{
    const float tm = (t0 + t1) / 2.0f;
    // The middle sample is taken at 0.5 of the current piece, which is tm on the whole curve. That
    // is why the piece is evaluated locally while params holds whole-curve values.
    const CPointF samples[3] = {q[0], bezierAt(q, 0.5f), q[3]};
    const float params[3] = {t0, tm, t1};
    int best = -1;
    float bestDist = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float dist = (samples[i] - pt).Length();
        // A sample is accepted below twice d, so a tolerance of 4 takes points less than 8 away.
        // The closest of the three wins, and the search ends at this level without refining
        // further.
        if (dist < 2.0f * d && (best < 0 || dist < bestDist)) {
            best = i;
            bestDist = dist;
        }
    }
    if (best >= 0)
        return params[best];

    const CRectF box = RectFOfPoints(q, 4);
    float left = box.left;
    float right = box.right;
    float top = box.top;
    float bottom = box.bottom;
    const float w = right - left;
    const float h = bottom - top;
    // The piece is already about as small as the tolerance and the point lies in its box, so its
    // middle is accurate enough and no more splitting is needed.
    if (w < 2.0f * d && h < 2.0f * d && box.PtInRect(pt.x, pt.y))
        return tm;
    if (w < 2.0f * d) {
        left -= d - w;
        right += d - w;
    }
    if (h < 2.0f * d) {
        top -= d - h;
        bottom += d - h;
    }
    // A cubic stays inside the box of its control points, so a point outside the box ends this
    // branch. The condition is written as a negated conjunction so that a NaN coordinate, for
    // which the comparisons are false, is rejected as well.
    if (!(pt.x >= left && pt.x <= right && pt.y >= top && pt.y <= bottom))
        return -1.0f;
    if (depth >= kMaxNearestDepth)
        return -1.0f;
    CPointF a[4];
    CPointF b[4];
    SplitBezier(q, a, b, 0.5f);
    // The first half is searched completely before the second, and its hit is returned at once.
    // When the curve passes near the point twice, the answer can therefore be the earlier pass
    // rather than the nearer one.
    const float first = nearestParam(pt, a, d, t0, tm, depth + 1);
    if (first >= 0.0f)
        return first;
    return nearestParam(pt, b, d, tm, t1, depth + 1);
}

// The index of the following node wraps to 0, which gives a closed path its closing segment. For
// an open path the caller must stop at segment n - 2. The array must not be empty, since its size
// is the divisor; the loops that call this run zero times in that case.
void segmentPoints(const CPathNodeArray& nodes, int i, CPointF q[4])
{
    const int next = (i + 1) % nodes.GetSize();
    q[0] = nodes[i].m_anchor;
    q[1] = nodes[i].m_outControl;
    q[2] = nodes[next].m_inControl;
    q[3] = nodes[next].m_anchor;
}

// Unpacks an ARGB value into the red, green, blue, alpha order that GL takes: 0xFFFF0000 is sent
// as 255, 0, 0, 255.
void sendColor(qm::GlApi& gl, uint32_t c)
{
    gl.color4ub(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                static_cast<uint8_t>(c >> 24));
}

void drawSegment(const CPointF q[4], int color)
{
    qm::Point pts[4];
    for (int k = 0; k < 4; ++k)
        pts[k] = PointFToPoint(q[k]);
    GlDrawBezierPolyline(pts, 4, color, 0);
}

// (node, which) pairs whose control squares are drawn, with their lines.
using ControlList = std::vector<std::pair<int, int>>;

// Joins each listed control to its own anchor. An empty list returns before any GL state is
// touched. Blending and colour are set ahead of begin because GL does not allow blendFunc between
// begin and end. The points go through the same integer conversion as GetPoint, so the lines meet
// the centres of the handle squares.
void drawControlLines(const CPathNodeArray& nodes, const ControlList& controls)
{
    if (controls.empty())
        return;
    qm::GlApi& gl = qm::CurrentGl();
    gl.blendFunc(qm::kGlSrcAlpha, qm::kGlOneMinusSrcAlpha);
    sendColor(gl, qm::g_pathSelectedColor);
    gl.begin(qm::kGlLines);
    for (const auto& [node, which] : controls) {
        const CPathNode& n = nodes[node];
        const qm::Point a = PointFToPoint(n.m_anchor);
        const qm::Point c = PointFToPoint(which == 0 ? n.m_inControl : n.m_outControl);
        gl.vertex2f(static_cast<float>(a.x), static_cast<float>(a.y));
        gl.vertex2f(static_cast<float>(c.x), static_cast<float>(c.y));
    }
    gl.end();
}

} // namespace

// Lists the previous node's out-control, the next node's in-control, then the node's own in- and
// out-control, leaving out sides that an open path does not have. Node 0 of a closed path of four
// gives (3, 1), (1, 0), (0, 0), (0, 1); if the path is open it gives (1, 0), (0, 1). An invalid
// node gives 0, so callers may pass a current node of -1.
int CPathFrame::currentNodeCandidates(int node, int out[4][2]) const
{
    const int n = m_nodes.GetSize();
    if (!validIndex(node))
        return 0;
    const bool hasPrev = m_closed || node > 0;
    const bool hasNext = m_closed || node < n - 1;
    int k = 0;
    auto add = [&](int index, int which) {
        out[k][0] = index;
        out[k][1] = which;
        ++k;
    };
    // Adding n before the modulo keeps the index from going negative for node 0.
    if (hasPrev)
        add((node + n - 1) % n, 1);
    if (hasNext)
        add((node + 1) % n, 0);
    if (hasPrev)
        add(node, 0);
    if (hasNext)
        add(node, 1);
    return k;
}

// A negative which selects the anchor, 0 the in-control and any other value the out-control. An
// invalid index yields (0, 0), which looks like a real point, so callers check the index when the
// difference matters.
qm::Point CPathFrame::GetPoint(int index, int which) const
{
    if (!validIndex(index))
        return qm::Point{};
    const CPathNode& n = m_nodes[index];
    const CPointF& p = which < 0 ? n.m_anchor : (which == 0 ? n.m_inControl : n.m_outControl);
    return PointFToPoint(p);
}

qm::Rect CPathFrame::GetHandleRect(int index, int which) const
{
    return square(GetPoint(index, which), which < 0 ? qm::kAnchorHandleHalf : qm::kControlHandleHalf);
}

// Handles are numbered 1 to 8, starting at the top-left corner, going along the top edge and on
// round the box; odd numbers are corners and even ones edge middles. Middles round down towards
// the left and top: edges at 10 and 15 give 12. Other numbers yield (0, 0).
qm::Point CPathFrame::GetFrameHandlePoint(int handle) const
{
    const qm::Rect& b = m_bounds;
    const int32_t mx = b.left + (b.right - b.left) / 2;
    const int32_t my = b.top + (b.bottom - b.top) / 2;
    switch (handle) {
    case 1:
        return qm::Point{b.left, b.top};
    case 2:
        return qm::Point{mx, b.top};
    case 3:
        return qm::Point{b.right, b.top};
    case 4:
        return qm::Point{b.right, my};
    case 5:
        return qm::Point{b.right, b.bottom};
    case 6:
        return qm::Point{mx, b.bottom};
    case 7:
        return qm::Point{b.left, b.bottom};
    case 8:
        return qm::Point{b.left, my};
    default:
        return qm::Point{};
    }
}

qm::Rect CPathFrame::GetFrameHandleRect(int handle) const
{
    return square(GetFrameHandlePoint(handle), qm::kFrameHandleHalf);
}

// Returns the first match in node order, in-control before out-control, and leaves out untouched
// when there is none.
int CPathFrame::HitTestAllControls(int* out, qm::Point pt) const
{
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        // HitTest asks for controls before anchors, so in this mode controls lying on their anchor
        // would take the press meant for the node. In the controls mode they still answer, and
        // CPathTracker::smoothToggle then extends them.
        if (m_editMode == qm::kEditSelectNodes && IsNodeRetracted(i))
            continue;
        for (int which = 0; which < 2; ++which) {
            if (inRect(GetHandleRect(i, which), pt)) {
                out[0] = i;
                out[1] = which;
                return 1;
            }
        }
    }
    return 0;
}

// Tests from the smallest targets to the largest: controls, anchors, then segments, with the first
// match winning. Only the fields belonging to the returned code are written, so the caller should
// pass a fresh PathHit.
int CPathFrame::HitTest(qm::Point pt, qm::PathHit& out) const
{
    if (!inRect(GetHitRect(), pt))
        return qm::kHitOutside;
    // The transform frame supplies its own hit code here, and m_index receives its handle, or
    // stays -1 if it sets none.
    if (m_editMode == qm::kEditTransform) {
        int handle = -1;
        const int hit = m_transformFrame->HitTest(CMatrix3(), pt, handle, 0);
        out.m_index = handle;
        return hit;
    }
    if (m_handleMode == qm::kHandleModeFrame) {
        for (int h = 1; h <= 8; ++h) {
            if (inRect(GetFrameHandleRect(h), pt)) {
                out.m_index = h;
                return qm::kHitFrameHandle;
            }
        }
        // The point is known to lie inside the hit rectangle by now, so this code means the
        // interior of the frame. CPathTracker::aimFrameDrag relies on that to start moving the
        // whole path.
        return qm::kHitNothing;
    }
    // Arcs have no controls to drag.
    if (m_type != qm::kShapeArc) {
        if (m_editMode == qm::kEditAddNodes) {
            int candidates[4][2];
            const int count = currentNodeCandidates(m_currentNode, candidates);
            for (int k = 0; k < count; ++k) {
                if (inRect(GetHandleRect(candidates[k][0], candidates[k][1]), pt)) {
                    out.m_index = candidates[k][0];
                    out.m_selector = candidates[k][1];
                    return qm::kHitControl;
                }
            }
        } else if (m_editMode == qm::kEditSelectNodes || m_editMode == qm::kEditControls) {
            int found[2];
            if (HitTestAllControls(found, pt)) {
                out.m_index = found[0];
                out.m_selector = found[1];
                return qm::kHitControl;
            }
        }
    }
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        if (inRect(GetHandleRect(i, -1), pt)) {
            out.m_index = i;
            out.m_selector = -1;
            return qm::kHitAnchor;
        }
    }
    const int n = m_nodes.GetSize();
    const int segments = m_closed ? n : n - 1;
    const CPointF p(static_cast<float>(pt.x), static_cast<float>(pt.y));
    // m_index is the node at which the segment starts. The first segment in range is taken even if
    // a later one is closer. With no nodes the loop does not run.
    for (int i = 0; i < segments; ++i) {
        CPointF q[4];
        segmentPoints(m_nodes, i, q);
        const float t = NearestBezierParam(p, q, qm::kSegmentHitTolerance, 0.0f, 1.0f);
        if (t >= 0.0f) {
            out.m_index = i;
            out.m_param = t;
            return qm::kHitSegment;
        }
    }
    return qm::kHitNothing;
}

void CPathFrame::Draw(const qm::Rect* /*clip*/, int withHandles) const
{
    const int n = m_nodes.GetSize();
    if (n == 0)
        return;
    const int lineColor = static_cast<int>(qm::g_pathLineColor);
    const int selColor = static_cast<int>(qm::g_pathSelectedColor);
    if (m_editMode == qm::kEditTransform) {
        m_transformFrame->Draw(CMatrix3(), qm::Point{}, 0);
        const int segments = m_closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            CPointF q[4];
            segmentPoints(m_nodes, i, q);
            drawSegment(q, lineColor);
        }
        return;
    }
    if (m_handleMode == qm::kHandleModeFrame) {
        for (int h = 1; h <= 8; ++h)
            GlFrameRect(GetFrameHandleRect(h), lineColor, 0);
    } else if (withHandles) {
        for (int i = 0; i < n; ++i)
            GlFrameRect(GetHandleRect(i, -1), selColor, 0);
    }

    // While nodes are still being added, the closing segment of a closed path is left out: four
    // nodes then show three segments instead of four.
    const int segments = (m_closed && m_editMode != qm::kEditAddNodes) ? n : n - 1;
    if (m_type == qm::kShapeArc && n == 3) {
        float radius = 0.0f;
        CPointF centre;
        const CPointF& a = m_nodes[0].m_anchor;
        const CPointF& b = m_nodes[1].m_anchor;
        const CPointF& c = m_nodes[2].m_anchor;
        const qm::Rect box = CircleThroughPoints(a, b, c, &radius, &centre);
        // CircleThroughPoints returns an empty box for collinear points or too large a radius; no
        // arc is drawn then.
        if (box.left != box.right) {
            const CPointF u = b - a;
            const CPointF v = c - b;
            // The sign of the cross product tells which way the three anchors turn, and the end
            // points are swapped to suit. Anchors (0, 0), (1, 1), (2, 0) give 1 * -1 - 1 * 1 = -2,
            // so the arc goes from a to c. In reverse order they give 2 and c and a are passed
            // instead, which is the same arc.
            const float cross = u.x * v.y - u.y * v.x;
            if (cross < 0.0f)
                GlDrawArc(radius, centre, a, c, kWhite, 1);
            else
                GlDrawArc(radius, centre, c, a, kWhite, 1);
        }
    } else {
        for (int i = 0; i < segments; ++i) {
            CPointF q[4];
            segmentPoints(m_nodes, i, q);
            drawSegment(q, lineColor);
        }
    }

    if (!withHandles)
        return;
    const bool editSelected = (m_editMode == qm::kEditSelectNodes || m_editMode == qm::kEditControls) &&
                              m_type != qm::kShapeArc && m_type != qm::kShapeUnused && m_type != qm::kShapeControlPath;
    ControlList drawn;
    if (editSelected) {
        // Neighbouring selected nodes share controls. With nodes 1 and 2 selected in a longer
        // path, (1, 1) and (2, 0) come up for both; the set lets each be framed and joined to its
        // anchor once.
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < n; ++i) {
            if (!m_nodes[i].m_selected)
                continue;
            GlFillRect(GetHandleRect(i, -1), selColor, 0);
            const std::pair<int, int> controls[4] = {{(i + n - 1) % n, 1}, {i, 0}, {i, 1}, {(i + 1) % n, 0}};
            for (const auto& c : controls) {
                if (!seen.insert(c).second)
                    continue;
                qm::Rect r = GetHandleRect(c.first, c.second);
                r = qm::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
                GlFrameRect(r, selColor, 0);
                drawn.push_back(c);
            }
        }
    } else if (validIndex(m_currentNode) && m_handleMode == qm::kHandleModeNodes) {
        // Outside the selection modes only the current node is filled, and the controls shown come
        // from the same list that HitTest uses in the add-nodes mode, so what is visible there can
        // be grabbed.
        GlFillRect(GetHandleRect(m_currentNode, -1), selColor, 0);
        if (m_type == qm::kShapeArc)
            return;
        int candidates[4][2];
        const int count = currentNodeCandidates(m_currentNode, candidates);
        for (int k = 0; k < count; ++k) {
            GlFrameRect(GetHandleRect(candidates[k][0], candidates[k][1]), selColor, 0);
            drawn.emplace_back(candidates[k][0], candidates[k][1]);
        }
    }
    drawControlLines(m_nodes, drawn);
}

// q is searched over its full length; t0 and t1 do not cut it but only name the parameters of its
// two ends.
float NearestBezierParam(CPointF pt, const CPointF q[4], float tolerance, float t0, float t1)
{
    return nearestParam(pt, q, tolerance, t0, t1, 0);
}

// Unlike HitTest, this passes over a hit at a segment's end and goes on to the next segment.
// CPathTracker::segmentDrag needs that, because DragSegment divides by terms that vanish at t = 0
// and t = 1. segment and t may be null but q may not, and all three are written only on a hit.
int FindSegmentHit(const CPathNodeArray& nodes, int closed, qm::Point pt, CPointF q[4], int* segment, float* t)
{
    const int n = nodes.GetSize();
    const int segments = closed ? n : n - 1;
    const CPointF p(static_cast<float>(pt.x), static_cast<float>(pt.y));
    for (int i = 0; i < segments; ++i) {
        CPointF c[4];
        segmentPoints(nodes, i, c);
        const float param = NearestBezierParam(p, c, qm::kSegmentHitTolerance, 0.0f, 1.0f);
        if (param > kSegmentInteriorMin && param < kSegmentInteriorMax) {
            for (int k = 0; k < 4; ++k)
                q[k] = c[k];
            if (segment)
                *segment = i;
            if (t)
                *t = param;
            return 1;
        }
    }
    return 0;
}
