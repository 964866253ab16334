/*
 * Tracks a rectangle from a press point through a tool drag, and puts the corners of such a
 * rectangle in order.
 */
#include "tools/rubber_band.h"

#include "geometry/interaction/path_tracker.h"
#include "tools/tool_drag.h"

#include <algorithm>

namespace qm {

Rect TrackToolRubberBand(ToolContext& context, Point start, uint32_t colorRef)
{
    Point last = start;
    ToolDrag drag(context);
    drag.ShowFeedback(RubberRectFeedback(Rect{start.x, start.y, start.x, start.y}, colorRef));
    ToolDragEvent ev;
    while (drag.Next(ev)) {
        // The release point also counts as the last point, though only moves redraw the band.
        if (ev.kind != MouseEventKind::Move && ev.kind != MouseEventKind::LeftUp)
            continue;
        last = ev.input.pt;
        if (ev.kind == MouseEventKind::Move)
            drag.ShowFeedback(RubberRectFeedback(Rect{start.x, start.y, last.x, last.y}, colorRef));
    }
    return Rect{start.x, start.y, last.x, last.y};
}

Rect NormalizedRect(const Rect& r)
{
    // Dragging from (50,40) to (10,20) gives left 10, top 20, right 50, bottom 40.
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

} // namespace qm
