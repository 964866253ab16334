/*
 * Draws the window's small pictures in memory with a graphics context: the two eye patterns for
 * the tree and the eight toolbar buttons. Both public functions go through drawBitmap, which
 * prepares a transparent image, runs a drawing callback on it and converts the result. A picture
 * that cannot be made comes back as an empty bitmap, so users have to test IsOk.
 */
#include "ui/object_list/object_list_icons_wx.h"

#include "ui/object_list/object_list_ids.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

namespace qm {

namespace {

// The coordinates in drawEye are written for this size and do not scale with it.
constexpr int kPatternSize = 16;

// A transparent bitmap of the size with whatever draw puts on it.
wxBitmap drawBitmap(int w, int h, const std::function<void(wxGraphicsContext&)>& draw)
{
    wxImage image(w, h);
    // InitAlpha makes the image opaque, so the alpha is then set to 0; otherwise the undrawn parts
    // would show as a solid block.
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), w * h, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc)
        return wxBitmap();
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    draw(*gc);
    gc.reset(); // writes the drawing back into the image
    return wxBitmap(image);
}

void drawEye(wxGraphicsContext& gc, bool open)
{
    // The curves bend only halfway to their control points: with ends at y 8 and controls at y 1
    // and 15, the outline spans y 4.5 to 11.5. The iris and pupil share its centre at (8, 8). The
    // closed eye is greyed and crossed by a line instead.
    const wxColour ink = open ? wxColour(30, 30, 30) : wxColour(150, 150, 150);
    gc.SetPen(wxPen(ink, 1));
    wxGraphicsPath outline = gc.CreatePath();
    outline.MoveToPoint(1, 8);
    outline.AddQuadCurveToPoint(8, 1, 15, 8);
    outline.AddQuadCurveToPoint(8, 15, 1, 8);
    gc.SetBrush(wxBrush(open ? wxColour(255, 255, 255) : wxColour(220, 220, 220)));
    gc.DrawPath(outline);
    if (open) {
        gc.SetBrush(wxBrush(wxColour(40, 90, 190)));
        gc.DrawEllipse(5, 5, 6, 6);
        gc.SetBrush(wxBrush(*wxBLACK));
        gc.DrawEllipse(7, 7, 2, 2);
    } else {
        gc.StrokeLine(2, 13, 14, 3);
    }
}

} // namespace

TreeButtonPatterns CreatePatternBrushes(const std::function<void(const std::string&)>& report)
{
    TreeButtonPatterns patterns;
    // The patterns are made independently: if one fails, the other is still tried, and report,
    // which may be empty, is called once per failure.
    for (bool on : {true, false}) {
        wxBitmap bitmap = drawBitmap(kPatternSize, kPatternSize, [on](wxGraphicsContext& gc) { drawEye(gc, on); });
        if (!bitmap.IsOk()) {
            if (report)
                report(kPatternBitmapError);
            continue;
        }
        (on ? patterns.on : patterns.off) = bitmap;
    }
    return patterns;
}

std::array<wxBitmap, 8> CreateObjectListToolBitmaps()
{
    const int w = kObjectListButtonWidth;
    const int h = kObjectListButtonHeight;
    const wxColour ink(40, 40, 40);
    auto square = [&](wxGraphicsContext& gc, double x, double y, double s, const wxColour& fill) {
        gc.SetPen(wxPen(ink, 1));
        gc.SetBrush(wxBrush(fill));
        gc.DrawRectangle(x, y, s, s);
    };
    const wxColour blue(90, 140, 220);
    const wxColour orange(240, 160, 60);
    const wxColour paper(250, 250, 250);
    // The position in this array is the button's position in the toolbar. The lambdas capture
    // locals by reference, so they may only run inside this function. Half-pixel coordinates
    // centre a one-pixel pen on a pixel, which keeps the edges sharp under antialiasing.
    std::array<std::function<void(wxGraphicsContext&)>, 8> draws = {
        // delete
        [&](wxGraphicsContext& gc) {
            gc.SetPen(wxPen(wxColour(200, 30, 30), 2));
            gc.StrokeLine(3, 3, 13, 12);
            gc.StrokeLine(13, 3, 3, 12);
        },
        // new empty paint object
        [&](wxGraphicsContext& gc) {
            square(gc, 2.5, 1.5, 11, paper);
            // The square helper leaves its own thin pen selected, so the plus sign's pen has to be
            // set after it.
            gc.SetPen(wxPen(wxColour(30, 120, 40), 2));
            gc.StrokeLine(8, 4, 8, 11);
            gc.StrokeLine(4.5, 7.5, 11.5, 7.5);
        },
        // convert to paint object
        [&](wxGraphicsContext& gc) {
            gc.SetPen(wxPen(ink, 1));
            gc.SetBrush(wxBrush(blue));
            gc.DrawEllipse(1.5, 1.5, 7, 7);
            square(gc, 7.5, 6.5, 7, orange);
            gc.SetPen(wxPen(ink, 1));
            gc.StrokeLine(3, 12, 6, 12);
        },
        // text to figure text
        [&](wxGraphicsContext& gc) {
            gc.SetPen(wxPen(ink, 2));
            gc.StrokeLine(3, 3, 13, 3);
            gc.StrokeLine(8, 3, 8, 13);
            gc.SetPen(wxPen(blue, 1));
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            gc.DrawRectangle(1.5, 1.5, 13, 12);
        },
        // bring to front
        [&](wxGraphicsContext& gc) {
            // Only the drawing order differs from the next picture: the square drawn last covers
            // the overlap, so here blue is in front.
            square(gc, 6.5, 5.5, 8, paper);
            square(gc, 1.5, 1.5, 8, blue);
        },
        // send to back
        [&](wxGraphicsContext& gc) {
            square(gc, 1.5, 1.5, 8, blue);
            square(gc, 6.5, 5.5, 8, paper);
        },
        // group
        [&](wxGraphicsContext& gc) {
            gc.SetPen(wxPen(ink, 1, wxPENSTYLE_DOT));
            gc.SetBrush(*wxTRANSPARENT_BRUSH);
            gc.DrawRectangle(0.5, 0.5, 15, 14);
            square(gc, 2.5, 2.5, 6, blue);
            square(gc, 7.5, 6.5, 6, orange);
        },
        // ungroup
        [&](wxGraphicsContext& gc) {
            square(gc, 0.5, 0.5, 6, blue);
            square(gc, 9.5, 8.5, 6, orange);
        },
    };
    std::array<wxBitmap, 8> bitmaps;
    for (size_t i = 0; i < draws.size(); ++i)
        bitmaps[i] = drawBitmap(w, h, draws[i]);
    return bitmaps;
}

} // namespace qm
