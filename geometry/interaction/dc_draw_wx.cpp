/*
 * Paints rectangles as brush fills without an outline and cubics as polylines. Both rectangle
 * routines go through fillPixels and put the caller's pen and brush back afterwards, while curves
 * use whatever pen is current.
 */
#include "geometry/interaction/dc_draw_wx.h"

#include "geometry/bezier_flatten.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <vector>

namespace qm {

namespace {

// Expects a transparent pen: with a visible one, DrawRectangle would also stroke an outline. An
// empty or inverted size draws nothing.
void fillPixels(wxDC& dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w > 0 && h > 0)
        dc.DrawRectangle(x, y, w, h);
}

} // namespace

void FillRectDc(wxDC& dc, const Rect& r, const wxColour& colour)
{
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    fillPixels(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

void FrameRectDc(wxDC& dc, const Rect& r, const wxColour& colour)
{
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    fillPixels(dc, r.left, r.top, w, 1);
    // The last row is bottom - 1, since bottom is exclusive. Strips share the corner pixels, and
    // in a rectangle one pixel high the top and bottom strips coincide.
    fillPixels(dc, r.left, r.bottom - 1, w, 1);
    fillPixels(dc, r.left, r.top, 1, h);
    fillPixels(dc, r.right - 1, r.top, 1, h);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

void DrawBezierDc(wxDC& dc, const Point q[4])
{
    CPointF c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = CPointF(static_cast<float>(q[k].x), static_cast<float>(q[k].y));
    CPointFArray flat;
    FlattenBezier(c, flat);
    std::vector<wxPoint> pts;
    pts.reserve(static_cast<size_t>(flat.GetSize()) + 2);
    // The integer end points are added directly, so the line starts and ends exactly on them and
    // has at least two points whatever the flattening yields.
    pts.emplace_back(q[0].x, q[0].y);
    for (const CPointF& p : flat)
        pts.emplace_back(truncToInt(p.x), truncToInt(p.y));
    pts.emplace_back(q[3].x, q[3].y);
    dc.DrawLines(static_cast<int>(pts.size()), pts.data());
}

wxColour ColourFromColorRef(uint32_t colorRef)
{
    // Red is the low byte: 0x0000FF00 gives (0, 255, 0). The top byte is ignored.
    return wxColour(static_cast<unsigned char>(colorRef & 0xFF), static_cast<unsigned char>((colorRef >> 8) & 0xFF),
                    static_cast<unsigned char>((colorRef >> 16) & 0xFF));
}

} // namespace qm
