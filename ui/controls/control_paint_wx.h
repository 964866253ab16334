#pragma once
// Drawing helpers shared by the custom controls: the face colour, colour
// conversions, 3-D frames and edges, and dialog units in a window's font.

#include "platform/int_geometry.h"
#include "ui/controls/dialog_units.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstdint>

class wxWindow;

namespace qm {

// The button-face colour every control paints its client area on (read
// once at start).
wxColour ControlFaceColour();
wxColour ColourFromArgb(uint32_t argb);
uint32_t ColorRefFromColour(const wxColour& colour);
Rect RectFromWx(const wxRect& r);
wxRect WxFromRect(const Rect& r);

// A one-pixel frame: top and left lines in the first colour, right and
// bottom lines (the last column and row of r) in the second.
void Draw3dRect(wxDC& dc, const Rect& r, const wxColour& topLeft, const wxColour& bottomRight);
// Two-pixel raised or sunken edge along the inside of r.
void DrawEdge(wxDC& dc, const Rect& r, bool raised);
// A dotted one-pixel rectangle that shows keyboard focus.
void DrawFocusRect(wxDC& dc, const Rect& r);
// A filled polygon in one colour, without an outline.
void FillPolygonDc(wxDC& dc, const wxPoint* points, int count, const wxColour& colour);

// The dialog base units of a font, and dialog units to pixels in it.
DialogBaseUnits DialogBaseUnitsOf(const wxFont& font);
wxSize DialogUnitsToPixels(const wxFont& font, const wxSize& du);
// In the window's font (the default GUI font when it has none).
wxSize DialogUnitsToPixels(const wxWindow* window, const wxSize& du);
// A template rectangle in dialog units, placed as the window's own dialog
// unit conversion places it.
wxRect DialogRectToPixels(const wxWindow* window, int x, int y, int w, int h);

} // namespace qm
