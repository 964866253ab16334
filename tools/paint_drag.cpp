#include "tools/paint_drag.h"

#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "tools/tool_drag.h"

namespace qm {

PixelStepMode LinePixelMode(int lineMode)
{
    return lineMode ? PixelStepMode::Replace : PixelStepMode::Strokes;
}

Rect RestoreBeforeLine(CPainterObject& target)
{
    Rect restored;
    if (PixelCapture* before = target.GetBeforeCapture())
        restored = before->RestorePixels();
    // What the after-capture kept of that line is no longer the picture
    // after the stroke: a next line that lays no dab (one off the object)
    // would otherwise leave it there for redo to paint back.
    if (PixelCapture* after = target.GetAfterCapture(); after && after->IsReplace())
        after->FreePieces();
    const Rect whole{0, 0, target.GetPixels().Width(), target.GetPixels().Height()};
    target.SetTextureDirtyRect(intersectRect(unionRect(target.GetTextureDirtyRect(), restored), whole));
    return restored;
}

AreaStroke::AreaStroke(CPainterObject& target, Point start, int lineMode, Segment segment)
    : m_target(target), m_lineMode(lineMode), m_segment(std::move(segment)), m_start(start), m_last(start)
{}

Rect AreaStroke::Step(Point point)
{
    Rect changed;
    if (m_lineMode) {
        // The line follows the pointer: the last one goes back to what lay
        // under it and a fresh one runs from the start, spaced afresh.
        const Rect restored = RestoreBeforeLine(m_target);
        m_pending.clear();
        changed = unionRect(m_segment(m_start, point, 1, m_pending), restored);
    } else {
        changed = m_segment(m_last, point, m_first, m_pending);
    }
    m_last = point;
    m_first = 0;
    return changed;
}

Rect AreaStroke::Finish(Point point)
{
    if (!m_first)
        return Rect{};
    m_first = 0;
    return m_segment(m_last, point, 1, m_pending);
}

void RunAreaMouseDrag(ToolContext& context, AreaStroke& stroke, AreaDragRule rule, const std::function<void()>& redraw)
{
    const bool everyMove = rule == AreaDragRule::EveryMove;
    Point lastEvent = stroke.LastPoint();
    {
        ToolDrag drag(context);
        ToolDragEvent ev;
        while (drag.Next(ev)) {
            const CanvasInput& in = ev.input;
            lastEvent = in.pt;
            if (ev.kind == MouseEventKind::LeftUp)
                break;
            if (everyMove && (ev.kind == MouseEventKind::LeftDown || ev.kind == MouseEventKind::RightDown ||
                              ev.kind == MouseEventKind::RightUp))
                break;
            if (ev.kind != MouseEventKind::Move)
                continue;
            if (in.leftButton() && in.pt != stroke.LastPoint()) {
                stroke.Step(in.pt);
                redraw();
            }
            if (everyMove)
                stroke.EndFirstSegment();
        }
    }
    if (stroke.IsFirstSegment()) {
        stroke.Finish(everyMove ? stroke.LastPoint() : lastEvent);
        redraw();
    }
}

} // namespace qm
