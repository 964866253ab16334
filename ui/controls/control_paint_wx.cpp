/*
 * Gives the controls common drawing and measuring helpers on top of wxDC. Colours and rectangles
 * are converted between the library's forms and those of wx, frames are built from one-pixel
 * filled strips, and dialog units are scaled by the measured size of a font. DrawEdge is two
 * nested Draw3dRect frames.
 */
#include "ui/controls/control_paint_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "render/images/dib_helpers_wx.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace qm {

wxColour ControlFaceColour()
{
    return ColourFromColorRef(GetButtonFaceColor());
}

wxColour ColourFromArgb(uint32_t argb)
{
    return wxColour(static_cast<unsigned char>((argb >> 16) & 0xFF), static_cast<unsigned char>((argb >> 8) & 0xFF),
                    static_cast<unsigned char>(argb & 0xFF), static_cast<unsigned char>((argb >> 24) & 0xFF));
}

uint32_t ColorRefFromColour(const wxColour& colour)
{
    // The alpha is lost here, as a colour reference has no place for it.
    return uint32_t(colour.Red()) | uint32_t(colour.Green()) << 8 | uint32_t(colour.Blue()) << 16;
}

Rect RectFromWx(const wxRect& r)
{
    // Rect holds its right and bottom edges as exclusive coordinates: x 10 with width 5 gives
    // right 15, and the last column is 14.
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

wxRect WxFromRect(const Rect& r)
{
    return wxRect(r.left, r.top, r.width(), r.height());
}

void Draw3dRect(wxDC& dc, const Rect& r, const wxColour& topLeft, const wxColour& bottomRight)
{
    if (r.isEmpty())
        return;
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners
    // belong to the second colour. For a rectangle 0, 0, 10, 6 the top line covers columns 0 to 8,
    // and the right line is column 9 over rows 0 to 5.
    FillRectDc(dc, Rect{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillRectDc(dc, Rect{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillRectDc(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillRectDc(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void DrawEdge(wxDC& dc, const Rect& r, bool raised)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    // The second frame sits one pixel further in, so the two never overlap.
    const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (raised) {
        Draw3dRect(dc, r, light, dark);
        Draw3dRect(dc, inner, highlight, shadow);
    } else {
        Draw3dRect(dc, r, shadow, highlight);
        Draw3dRect(dc, inner, dark, light);
    }
}

void DrawFocusRect(wxDC& dc, const Rect& r)
{
    if (r.isEmpty())
        return;
    // The pen and brush set here stay selected in the DC after the call.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.left, r.top, r.width(), r.height());
}

void FillPolygonDc(wxDC& dc, const wxPoint* points, int count, const wxColour& colour)
{
    // The pen has the fill's colour, so the border pixels blend into the shape.
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(wxBrush(colour));
    dc.DrawPolygon(count, points);
}

DialogBaseUnits DialogBaseUnitsOf(const wxFont& font)
{
    // A memory DC needs a bitmap selected before it can measure text; one pixel is enough, since
    // nothing is drawn.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font.IsOk() ? font : *wxNORMAL_FONT);
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h);
    // The width comes from the extent of all 52 letters, which averages out narrow and wide ones;
    // the height is the text height as measured.
    return DialogBaseUnits{AverageCharWidthFromAlphabet(w), h};
}

wxSize DialogUnitsToPixels(const wxFont& font, const wxSize& du)
{
    const DialogBaseUnits base = DialogBaseUnitsOf(font);
    return wxSize(DialogUnitsToPixelsX(du.x, base), DialogUnitsToPixelsY(du.y, base));
}

wxSize DialogUnitsToPixels(const wxWindow* window, const wxSize& du)
{
    wxFont font = window ? window->GetFont() : wxFont();
    // Covers both a null window and a window whose font is not valid.
    if (!font.IsOk())
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return DialogUnitsToPixels(font, du);
}

wxRect DialogRectToPixels(const wxWindow* window, int x, int y, int w, int h)
{
    // Unlike DialogUnitsToPixels, this needs a window that is not null. Position and size are
    // converted separately.
    return wxRect(window->ConvertDialogToPixels(wxPoint(x, y)), window->ConvertDialogToPixels(wxSize(w, h)));
}

} // namespace qm
