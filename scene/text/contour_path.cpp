/*
 * Edits a working copy of glyph contours and draws it. The hit test turns a window position into
 * one index holding both contour and point, and the operations that take an index check it and
 * split it again. Those on the selection read m_selected, a flag kept in each point. Inserting or
 * deleting shifts the later points of a contour, so an index or pointer taken earlier must be
 * fetched anew. SelectInRect runs the change callback itself; the other edits leave that to the
 * caller.
 */
#include "scene/text/contour_path.h"

#include "geometry/geometry2d.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"
#include "scene/text/text_ids.h"

#include <algorithm>

namespace {

constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
// Pieces per quadratic run piece when the contour outline is drawn.
constexpr int kCurveSteps = 8;
// A contour keeps at least this many points through deletions.
constexpr int kMinContourPoints = 3;

bool isEndPoint(const CContour& c, int i)
{
    return i == 0 || i == c.GetSize() - 1;
}

// The first selected point of a contour of more than three points that may
// go; -1 when none.
int deletableIn(const CContour& c)
{
    if (c.GetSize() <= kMinContourPoints)
        return -1;
    for (int i = 1; i < c.GetSize() - 1; ++i)
        if (c[i].m_selected)
            return i;
    return -1;
}

CPointF mid(const CPointF& a, const CPointF& b)
{
    return CPointF((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

// The closed outline of a contour as a polyline (window coordinates):
// straight pieces between on-curve points, quadratic pieces through control
// points with the implied on-curve point between two controls.
void contourPolyline(const CContour& c, const CMatrix3& toWindow, std::vector<CPointF>& out)
{
    out.clear();
    const int n = c.GetSize();
    if (n == 0)
        return;
    std::vector<CPointF> p(static_cast<size_t>(n));
    int first = -1;
    for (int i = 0; i < n; ++i) {
        p[static_cast<size_t>(i)] = toWindow.Apply(c[i].m_point);
        if (first < 0 && !c[i].IsControl())
            first = i;
    }
    // From the first on-curve point round to it again; a contour of control
    // points only starts (and ends) between its last and first.
    std::vector<int> order;
    CPointF start;
    if (first >= 0) {
        start = p[static_cast<size_t>(first)];
        // k runs to n, not n - 1, so the starting point comes last and closes the outline: four
        // points with first = 1 give the order 2, 3, 0, 1.
        for (int k = 1; k <= n; ++k)
            order.push_back((first + k) % n);
    } else {
        // The on-curve point implied between the last and the first control; the last piece finds
        // no next point and ends here too.
        start = mid(p.back(), p.front());
        for (int k = 0; k < n; ++k)
            order.push_back(k);
    }
    CPointF pen = start;
    out.push_back(pen);
    for (size_t j = 0; j < order.size();) {
        const int i = order[j];
        if (!c[i].IsControl()) {
            pen = p[static_cast<size_t>(i)];
            out.push_back(pen);
            ++j;
            continue;
        }
        // False here only in a contour of control points alone, as the order otherwise ends on an
        // on-curve point.
        const bool more = j + 1 < order.size();
        const bool nextControl = more && c[order[j + 1]].IsControl();
        const CPointF next = more ? p[static_cast<size_t>(order[j + 1])] : start;
        const CPointF ctrl = p[static_cast<size_t>(i)];
        // Two controls in a row, say (4, 8) and (8, 8), meet at (6, 8): this piece ends there and
        // the next one starts from it with the second control.
        const CPointF end = nextControl ? mid(ctrl, next) : next;
        // Step 0 would repeat the pen, which is already in out; the last step has t = 1 and lands
        // exactly on end.
        for (int step = 1; step <= kCurveSteps; ++step) {
            const float t = static_cast<float>(step) / kCurveSteps, u = 1.0f - t;
            out.push_back(CPointF(u * u * pen.x + 2.0f * u * t * ctrl.x + t * t * end.x,
                                  u * u * pen.y + 2.0f * u * t * ctrl.y + t * t * end.y));
        }
        pen = end;
        // An on-curve end has been drawn with the piece.
        j += more && !nextControl ? 2 : 1;
    }
}

} // namespace

namespace qm {
int MakeContourPointIndex(int contour, int point)
{
    // point must stay below the stride, or the division that takes the index apart yields a later
    // contour.
    return contour * kContourPointIndexStride + point;
}
} // namespace qm

void CContourPath::SetRecordCallback(ContourRecordCallback callback, int32_t value)
{
    m_callback = std::move(callback);
    m_callbackValue = value;
}

void CContourPath::NotifyChanged() const
{
    if (m_callback)
        m_callback(m_callbackValue);
}

void CContourPath::ShowFrame(const CRectF& canvasRect)
{
    m_frame.SetRect(canvasRect);
    m_frameShown = true;
}

bool CContourPath::IsValidIndex(int index) const
{
    // Tested first because integer division truncates towards zero: -1 would give contour 0 and
    // point -1, which could pass both upper bounds below.
    if (index < 0)
        return false;
    const int c = index / qm::kContourPointIndexStride, p = index % qm::kContourPointIndexStride;
    return c < m_contours.GetSize() && p < m_contours[c].GetSize();
}

CContourPoint* CContourPath::pointAt(int index)
{
    if (!IsValidIndex(index))
        return nullptr;
    return &m_contours[index / qm::kContourPointIndexStride][index % qm::kContourPointIndexStride];
}

int CContourPath::HitTestContourPoint(qm::Point pt, int& out, const CMatrix3& toWindow, const CMatrix3& view) const
{
    // The return value tells how to read out, as a frame handle or as a point index; -1 alone does
    // not mean a miss, since the frame's inside gives it too.
    out = -1;
    if (m_frameShown) {
        int handle = -1;
        if (m_frame.HitTest(view, pt, handle, 1)) {
            out = handle;
            return qm::kContourHitFrame;
        }
    }
    const int h = qm::kContourPointHitHalf;
    for (int c = 0; c < m_contours.GetSize(); ++c) {
        for (int i = 0; i < m_contours[c].GetSize(); ++i) {
            const qm::Point w = PointFToPoint(toWindow.Apply(m_contours[c][i].m_point));
            // Half-open on the right and bottom: with a half size of 6, a point at x = 100 is hit
            // from 94 to 105.
            if (pt.x >= w.x - h && pt.x < w.x + h && pt.y >= w.y - h && pt.y < w.y + h) {
                out = qm::MakeContourPointIndex(c, i);
                return qm::kContourHitPoint;
            }
        }
    }
    return qm::kContourHitNothing;
}

void CContourPath::ClearSelection()
{
    for (CContour& c : m_contours.m_contours)
        for (CContourPoint& p : c.m_points)
            p.m_selected = 0;
}

void CContourPath::SelectPoint(int index)
{
    if (CContourPoint* p = pointAt(index))
        p->m_selected = 1;
}

void CContourPath::SelectContour(int index)
{
    if (!IsValidIndex(index))
        return;
    for (CContourPoint& p : m_contours[index / qm::kContourPointIndexStride].m_points)
        p.m_selected = 1;
}

void CContourPath::SelectInRect(const CRectF& canvasRect, const CMatrix3& objectMatrix)
{
    // A drag up and to the left can arrive with its edges swapped: left 80 and right 20 become 20
    // and 80. Points outside keep their flag, so the rectangle adds to the selection.
    CRectF r;
    r.left = std::min(canvasRect.left, canvasRect.right);
    r.right = std::max(canvasRect.left, canvasRect.right);
    r.top = std::min(canvasRect.top, canvasRect.bottom);
    r.bottom = std::max(canvasRect.top, canvasRect.bottom);
    for (CContour& c : m_contours.m_contours)
        for (CContourPoint& p : c.m_points) {
            const CPointF q = objectMatrix.Apply(p.m_point);
            if (r.PtInRect(q.x, q.y))
                p.m_selected = 1;
        }
    NotifyChanged();
}

int CContourPath::CountSelected() const
{
    int n = 0;
    for (const CContour& c : m_contours.m_contours)
        for (const CContourPoint& p : c.m_points)
            n += p.m_selected ? 1 : 0;
    return n;
}

int CContourPath::InsertAfter(int index)
{
    if (!IsValidIndex(index))
        return -1;
    const int ci = index / qm::kContourPointIndexStride, i = index % qm::kContourPointIndexStride;
    CContour& c = m_contours[ci];
    const int n = c.GetSize();
    // Computed before the insertion moves the points. The modulo pairs the last point with the
    // first: in a contour of four, i = 3 takes the middle of points 3 and 0.
    const CContourPoint added(0, 0, mid(c[i].m_point, c[(i + 1) % n].m_point));
    c.m_points.insert(c.m_points.begin() + i + 1, added);
    return qm::MakeContourPointIndex(ci, i + 1);
}

int CContourPath::DeletePoint(int index)
{
    if (!IsValidIndex(index))
        return 0;
    CContour& c = m_contours[index / qm::kContourPointIndexStride];
    const int i = index % qm::kContourPointIndexStride;
    if (isEndPoint(c, i))
        return 0;
    c.m_points.erase(c.m_points.begin() + i);
    return 1;
}

int CContourPath::SwitchKind(int index)
{
    if (!IsValidIndex(index))
        return 0;
    CContour& c = m_contours[index / qm::kContourPointIndexStride];
    const int i = index % qm::kContourPointIndexStride;
    if (i == c.GetSize() - 1)
        return 0;
    c[i].m_offCurve = c[i].m_offCurve ? 0 : 1;
    return 1;
}

void CContourPath::MoveSelected(const CPointF& delta)
{
    for (CContour& c : m_contours.m_contours)
        for (CContourPoint& p : c.m_points)
            if (p.m_selected)
                p.m_point += delta;
}

void CContourPath::MapSelected(const CMatrix3& m)
{
    // m applies to the current positions, so repeated calls add up and each must bring just the
    // change since the one before.
    for (CContour& c : m_contours.m_contours)
        for (CContourPoint& p : c.m_points)
            if (p.m_selected)
                p.m_point = m.Apply(p.m_point);
}

void CContourPath::DrawEditPoints(const CMatrix3& toWindow, const CMatrix3& view) const
{
    if (m_frameShown)
        m_frame.Draw(view, qm::Point{0, 0}, 1);
    const int h = qm::kContourPointDrawHalf;
    for (const CContour& c : m_contours.m_contours)
        for (const CContourPoint& p : c.m_points) {
            const qm::Point w = PointFToPoint(toWindow.Apply(p.m_point));
            const qm::Rect r{w.x - h, w.y - h, w.x + h, w.y + h};
            if (p.m_selected)
                GlFillRect(r, kWhite, 0);
            else
                GlFrameRect(r, kWhite, 0);
        }
    qm::GlApi& gl = qm::CurrentGl();
    std::vector<CPointF> line;
    for (const CContour& c : m_contours.m_contours) {
        contourPolyline(c, toWindow, line);
        // Only an empty contour gives fewer than two points: a single on-curve point comes out
        // twice, as start and as end.
        if (line.size() < 2)
            continue;
        gl.begin(qm::kGlLineStrip);
        for (const CPointF& q : line)
            gl.vertex2f(q.x, q.y);
        gl.end();
    }
}

void SetRecordCallback(CContourPath& path, ContourRecordCallback callback, int32_t value)
{
    path.SetRecordCallback(std::move(callback), value);
}

void DeleteSelectedContourPoints(CContourPath& path)
{
    // The search restarts after each erase, since the indices shift and the size limit must be
    // tested again: with points 1, 2 and 3 of five selected, the first two go and the third stays.
    for (CContour& c : path.Contours().m_contours)
        for (int i = deletableIn(c); i >= 0; i = deletableIn(c))
            c.m_points.erase(c.m_points.begin() + i);
}

int HasDeletableContourPoint(const CContourPath& path)
{
    // The same test as the deletion uses, so 1 means that DeleteSelectedContourPoints would remove
    // something.
    for (const CContour& c : path.Contours().m_contours)
        if (deletableIn(c) >= 0)
            return 1;
    return 0;
}
