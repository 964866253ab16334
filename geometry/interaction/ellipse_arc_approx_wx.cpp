// The ellipse tool's rubber band in a wxDC.
#include "geometry/interaction/dc_draw_wx.h"
#include "geometry/interaction/ellipse_arc_approx.h"
#include "platform/mouse_session_wx.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

// The curve comes from CEllipseArcApprox as quadratic pieces around the origin; each is shifted to
// the centre of rect, raised to a cubic and drawn in its turn. The pen is put back at the end.
void DrawEllipseRubberBand(float a0, int pie, float a1, wxDC& dc, const qm::Rect& rect, uint32_t colorRef)
{
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    // Without a shape there is no starting point for the closing lines either.
    if (w <= 1 || h <= 1)
        return;
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(wxPen(qm::ColourFromColorRef(colorRef), 1, wxPENSTYLE_DOT));

    // The test is exact, so another pair 360 apart, such as 90 and 450, still gets closing lines.
    const bool full = a0 == 0.0f && a1 == 360.0f;
    CPointFArray pts;
    CEllipseArcApprox approx;
    approx.Build(w / 2, h / 2, a0, a1, pts);
    const qm::Point c{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    auto toDevice = [&c](const CPointF& p) {
        return qm::Point{qm::truncToInt(p.x + static_cast<float>(c.x)), qm::truncToInt(p.y + static_cast<float>(c.y))};
    };
    const qm::Point start = toDevice(pts[0]);
    qm::Point current = start;
    // Neighbouring pieces share an end point: five points give pieces 0-1-2 and 2-3-4, and i = 2
    // stops because index 6 is past the end.
    for (int i = 0; 2 * i + 2 < pts.GetSize(); ++i) {
        CPointF c1;
        CPointF c2;
        qm::QuadraticToCubic(pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], c1, c2);
        const qm::Point q[4] = {current, toDevice(c1), toDevice(c2), toDevice(pts[2 * i + 2])};
        qm::DrawBezierDc(dc, q);
        current = q[3];
    }
    if (!full) {
        // A pie closes through the centre, other arcs by the straight chord from end to start.
        if (pie) {
            dc.DrawLine(current.x, current.y, c.x, c.y);
            current = c;
        }
        dc.DrawLine(current.x, current.y, start.x, start.y);
    }
    dc.SetPen(oldPen);
}

qm::Rect TrackEllipseRubberBand(qm::Rect& out, float a0, int pie, float a1, qm::Point anchor, wxWindow* wnd,
                                uint32_t colorRef, int square)
{
    // With no window there is nothing to drag in, so the result is an empty rect at the anchor.
    if (!wnd) {
        out = qm::Rect{anchor.x, anchor.y, anchor.x, anchor.y};
        return out;
    }
    qm::WxDragWindow window(wnd);
    return TrackEllipseRubberBand(out, a0, pie, a1, anchor, window, colorRef, square);
}
