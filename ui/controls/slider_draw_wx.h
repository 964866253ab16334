#pragma once
// What the three sliders share: the ruler, the triangular thumbs and the
// drag that follows the mouse until the button goes up.

#include "platform/int_geometry.h"
#include "platform/mouse_session.h"

#include <wx/colour.h>
#include <wx/dc.h>

#include <functional>

namespace qm {

// The thumb's rectangle: the point (x, cy) grown by thumbWidth / 2 + 1
// across and thumbHeight / 2 + 1 down (right and bottom exclusive).
Rect SliderThumbRect(int x, int cy, int thumbWidth, int thumbHeight);
bool RectContains(const Rect& r, Point p);

// A black ruler: the baseline from start to end at y, end ticks 6 pixels
// high and divisions - 1 inner ticks 4 high at start + i * (end - start) /
// divisions.
void DrawSliderRuler(wxDC& dc, int start, int end, int y, int divisions);
// The thumb triangles: pointing up (base on the rectangle's bottom) and
// pointing down (base on its top).
void DrawThumbUp(wxDC& dc, const Rect& r, const wxColour& colour);
void DrawThumbDown(wxDC& dc, const Rect& r, const wxColour& colour);

// Follows the mouse until the left button goes up. Absolute drags move the
// thumb to the pointer's x; relative drags (popup sliders) move it by the
// pointer's movement since the last move, the first move counting as none.
// A button press during a relative drag stops the following; the loop then
// only waits for the release.
struct SliderDragResult
{
    bool released = false;       // the button went up (else the capture went elsewhere)
    bool stoppedByPress = false; // a press stopped a relative drag
};
SliderDragResult FollowSliderDrag(MouseSession& session, bool relative, const std::function<float()>& thumbX,
                                  const std::function<void(float x)>& moveTo);

} // namespace qm
