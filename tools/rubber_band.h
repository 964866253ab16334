#pragma once
// The rubber band of the canvas tools (selecting objects, zooming to a
// band): a dotted rectangle from the press to the pointer while the left
// button is held, as a tool drag (scene-changing commands stay out).

#include "platform/int_geometry.h"

#include <cstdint>

namespace qm {

class ToolContext;

// From start until the left button goes up, the right button is pressed or
// the capture is lost. The rectangle from start to the last point seen, as
// dragged (not normalised); start to start without a canvas window.
Rect TrackToolRubberBand(ToolContext& context, Point start, uint32_t colorRef);

// Left above top-left: the same rectangle with its corners in order.
Rect NormalizedRect(const Rect& r);

} // namespace qm
