#pragma once
// Pixel-exact rectangle fills and frames and flattened Bezier curves in a
// wxDC: filled rectangles land on whole pixels on every backend, so frames
// are drawn as four one-pixel strips rather than stroked.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <wx/colour.h>
#include <wx/dc.h>

namespace qm {

// The pixels left..right-1, top..bottom-1.
void FillRectDc(wxDC& dc, const Rect& r, const wxColour& colour);
// The one-pixel border of those pixels.
void FrameRectDc(wxDC& dc, const Rect& r, const wxColour& colour);
// The cubic q (integer control points) as a polyline with the current pen.
void DrawBezierDc(wxDC& dc, const Point q[4]);
// COLORREF value (0x00BBGGRR) to a colour.
wxColour ColourFromColorRef(uint32_t colorRef);

} // namespace qm
