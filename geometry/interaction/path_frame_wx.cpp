// Drawing a path into a wxDC (repaint snapshots and live feedback) and the
// keyboard query behind adding to the node selection.
#include "geometry/interaction/dc_draw_wx.h"
#include "geometry/interaction/path_frame.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/utils.h>

namespace {

qm::Point shifted(qm::Point p, qm::Point d)
{
    return qm::Point{p.x + d.x, p.y + d.y};
}

qm::Rect shifted(const qm::Rect& r, qm::Point d)
{
    return qm::Rect{r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
}

} // namespace

// Reads the keyboard state at the moment of the call, not the state stored with a mouse event.
bool qm::wxSelectionModifierDown()
{
    return wxGetKeyState(WXK_SHIFT) || wxGetKeyState(WXK_CONTROL);
}

// The wxDC counterpart of Draw, in white only. The handles are always drawn, and shift is applied
// to every point after its conversion to integers, so a shifted picture matches the unshifted one
// pixel for pixel.
void CPathFrame::drawGdiAt(wxDC& dc, qm::Point shift) const
{
    const int n = m_nodes.GetSize();
    if (n == 0)
        return;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
    // wxDC fills the area of an arc with the current brush, so the brush must be transparent for
    // only the outline to appear.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);

    if (m_handleMode == qm::kHandleModeNodes) {
        for (int i = 0; i < n; ++i)
            qm::FrameRectDc(dc, shifted(GetHandleRect(i, -1), shift), *wxWHITE);
    } else {
        for (int h = 1; h <= 8; ++h)
            qm::FrameRectDc(dc, shifted(GetFrameHandleRect(h), shift), *wxWHITE);
    }

    const int segments = (m_closed && m_editMode != qm::kEditAddNodes) ? n : n - 1;
    if (m_type == qm::kShapeArc && n == 3) {
        const CPointF& a = m_nodes[0].m_anchor;
        const CPointF& b = m_nodes[1].m_anchor;
        const CPointF& c = m_nodes[2].m_anchor;
        // Only the box is needed: it tells whether a circle exists, and its middle serves as the
        // centre.
        const qm::Rect box = CircleThroughPoints(a, b, c, nullptr, nullptr);
        if (box.left != box.right) {
            const CPointF u = b - a;
            const CPointF v = c - b;
            // DrawArc runs counterclockwise from its first point to its second. The end nodes are
            // therefore swapped according to the turn of the three anchors, so that the arc passes
            // through the middle one.
            const bool forward = u.x * v.y - u.y * v.x < 0.0f;
            const qm::Point from = shifted(GetPoint(forward ? 0 : 2, -1), shift);
            const qm::Point to = shifted(GetPoint(forward ? 2 : 0, -1), shift);
            const qm::Point centre = shifted(qm::Point{(box.left + box.right) / 2, (box.top + box.bottom) / 2}, shift);
            dc.DrawArc(from.x, from.y, to.x, to.y, centre.x, centre.y);
        }
    } else {
        for (int i = 0; i < segments; ++i) {
            const int next = (i + 1) % n;
            // GetPoint's selectors put the points in Bezier order: anchor, out-control, the next
            // node's in-control, the next anchor.
            const qm::Point q[4] = {shifted(GetPoint(i, -1), shift), shifted(GetPoint(i, 1), shift),
                                    shifted(GetPoint(next, 0), shift), shifted(GetPoint(next, -1), shift)};
            qm::DrawBezierDc(dc, q);
        }
    }

    if (m_handleMode == qm::kHandleModeNodes && validIndex(m_currentNode)) {
        qm::FillRectDc(dc, shifted(GetHandleRect(m_currentNode, -1), shift), *wxWHITE);
        if (m_type != qm::kShapeArc) {
            int candidates[4][2];
            const int count = currentNodeCandidates(m_currentNode, candidates);
            for (int k = 0; k < count; ++k) {
                const int node = candidates[k][0];
                const int which = candidates[k][1];
                qm::FillRectDc(dc, shifted(GetHandleRect(node, which), shift), *wxWHITE);
                const qm::Point a = shifted(GetPoint(node, -1), shift);
                const qm::Point p = shifted(GetPoint(node, which), shift);
                dc.DrawLine(a.x, a.y, p.x, p.y);
            }
        }
    }
    // The caller's brush and pen are put back, because the dc is borrowed and may be used for more
    // drawing.
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

// Without a rectangle the path is drawn unshifted and unclipped. atOrigin is only compared with
// null and never read through.
void CPathFrame::DrawXor(wxDC* dc, const qm::Rect* rect, const void* atOrigin)
{
    if (!dc)
        return;
    if (!rect) {
        drawGdiAt(*dc, qm::Point{});
        return;
    }
    const qm::Point shift = atOrigin ? qm::Point{-rect->left, -rect->top} : qm::Point{};
    // The clip must be in the dc's coordinates, so it moves with the path: a rectangle from (30,
    // 40) to (130, 90) becomes (0, 0) to (100, 50). The clipper lifts the clip when it goes out of
    // scope.
    const qm::Rect target = shifted(*rect, shift);
    wxDCClipper clip(*dc, wxRect(target.left, target.top, target.right - target.left, target.bottom - target.top));
    drawGdiAt(*dc, shift);
}

// Sets no clip of its own, and offset has an effect only when a rectangle is given too.
void CPathFrame::DrawGdi(wxDC* dc, const qm::Rect* rect, int offset)
{
    if (!dc)
        return;
    const qm::Point shift = (offset && rect) ? qm::Point{-rect->left, -rect->top} : qm::Point{};
    drawGdiAt(*dc, shift);
}
