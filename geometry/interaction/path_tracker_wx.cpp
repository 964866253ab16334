// The window side of the path tracker: wx windows wrapped for its loops,
// its cursors, and the rubber band's rectangle in a wxDC.
#include "geometry/interaction/path_tracker.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "geometry/interaction/transform_frame.h"
#include "platform/mouse_session_wx.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/window.h>

namespace {

// The segment cursor: a cross stands in for the program's own picture.
wxStockCursor stockCursor(qm::TrackerCursor c)
{
    return c == qm::TrackerCursor::Segment ? wxCURSOR_CROSS : wxCURSOR_ARROW;
}

} // namespace

int CPathTracker::SetCursor(wxWindow* window, qm::Point pt)
{
    // The frame is hit-tested with an identity view and without screen units, so pt must be in the
    // frame's own coordinates. Both results are passed on: handle is -1 inside the frame as well
    // as outside it, and only hit tells the two apart.
    if (m_editMode == qm::kEditTransform) {
        int handle = -1;
        const int hit = m_transformFrame->HitTest(CMatrix3(), pt, handle, 0);
        return m_transformFrame->SetCursor(hit, handle);
    }
    int result = 0;
    const qm::TrackerCursor cursor = CursorFor(pt, &result);
    if (!result)
        return 0;
    if (cursor != m_currentCursor) {
        m_currentCursor = cursor;
        if (window)
            window->SetCursor(wxCursor(stockCursor(cursor)));
    }
    return 1;
}

int CPathTracker::OnLButtonDown(wxWindow* window, qm::Point pt)
{
    if (!window)
        return 0;
    // The wrapper can live on the stack because the drag loop runs to its end inside the call
    // below.
    qm::WxDragWindow w(window);
    return OnLButtonDown(w, pt);
}

int CPathTracker::OnLButtonDownEdit(wxWindow* window, qm::Point pt)
{
    if (!window)
        return 0;
    qm::WxDragWindow w(window);
    return OnLButtonDownEdit(w, pt);
}

qm::Rect TrackRubberRect(wxWindow* window, qm::Point start)
{
    // Without a window no loop runs, and the caller gets an empty rectangle with both corners at
    // start.
    if (!window)
        return qm::Rect{start.x, start.y, start.x, start.y};
    qm::WxDragWindow w(window);
    return TrackRubberRect(w, start);
}

void DrawXorRect(wxDC* dc, const qm::Rect& r, uint32_t colorRef)
{
    if (!dc)
        return;
    const wxPen oldPen = dc->GetPen();
    dc->SetPen(wxPen(qm::ColourFromColorRef(colorRef), 1, wxPENSTYLE_DOT));
    // wxDC leaves a line's end point undrawn, so each side starts where the previous one ended.
    // Separate lines also accept a rectangle that is not normalised, such as a band dragged up or
    // left.
    dc->DrawLine(r.left, r.top, r.right, r.top);
    dc->DrawLine(r.right, r.top, r.right, r.bottom);
    dc->DrawLine(r.right, r.bottom, r.left, r.bottom);
    dc->DrawLine(r.left, r.bottom, r.left, r.top);
    dc->SetPen(oldPen);
}
