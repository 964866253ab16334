/*
 * Paints the black ruler and the triangular thumbs of a slider and runs the mouse loop of a drag.
 * The functions keep no state: the caller owns the thumb position and hands the loop one callback
 * to read it and one to move it. Right and bottom edges count as outside a rectangle, which is why
 * one-pixel lines are given as x to x + 1.
 */
#include "ui/controls/slider_draw_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/control_paint_wx.h"

namespace qm {

Rect SliderThumbRect(int x, int cy, int thumbWidth, int thumbHeight)
{
    const int gx = thumbWidth / 2 + 1;
    const int gy = thumbHeight / 2 + 1;
    return Rect{x - gx, cy - gy, x + gx, cy + gy};
}

bool RectContains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void DrawSliderRuler(wxDC& dc, int start, int end, int y, int divisions)
{
    const wxColour black = *wxBLACK;
    FillRectDc(dc, Rect{start, y, end + 1, y + 1}, black);
    FillRectDc(dc, Rect{start, y - 6, start + 1, y}, black);
    FillRectDc(dc, Rect{end, y - 6, end + 1, y}, black);
    // With start 10, end 110 and 4 divisions the ticks fall at 35, 60 and 85. Counting from 1
    // leaves the ends to the taller ticks, and 0 or 1 divisions skip the loop before anything is
    // divided.
    for (int i = 1; i < divisions; ++i) {
        const int x = start + i * (end - start) / divisions;
        FillRectDc(dc, Rect{x, y - 4, x + 1, y}, black);
    }
}

void DrawThumbUp(wxDC& dc, const Rect& r, const wxColour& colour)
{
    const wxPoint points[3] = {{r.right, r.bottom}, {r.left, r.bottom}, {(r.left + r.right) / 2, r.top}};
    FillPolygonDc(dc, points, 3, colour);
}

void DrawThumbDown(wxDC& dc, const Rect& r, const wxColour& colour)
{
    const wxPoint points[3] = {{r.left, r.top}, {r.right, r.top}, {(r.left + r.right) / 2, r.bottom}};
    FillPolygonDc(dc, points, 3, colour);
}

SliderDragResult FollowSliderDrag(MouseSession& session, bool relative, const std::function<float()>& thumbX,
                                  const std::function<void(float x)>& moveTo)
{
    SliderDragResult result;
    bool following = true;
    bool haveLast = false;
    int lastX = 0;
    MouseEvent ev;
    while (session.next(ev)) {
        switch (ev.kind) {
        case MouseEventKind::LeftUp:
            result.released = true;
            return result;
        case MouseEventKind::LeftDown:
        case MouseEventKind::LeftDoubleClick:
            if (relative) {
                following = false;
                result.stoppedByPress = true;
            }
            break;
        case MouseEventKind::Move:
            if (!following)
                break;
            if (relative) {
                // The thumb is read again for each move, so a limit that moveTo applies counts in
                // the next step. Moves at x 40 and then 43 shift the thumb by 0 and then 3 pixels.
                const int dx = haveLast ? ev.pt.x - lastX : 0;
                lastX = ev.pt.x;
                haveLast = true;
                moveTo(thumbX() + static_cast<float>(dx));
            } else {
                moveTo(static_cast<float>(ev.pt.x));
            }
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace qm
