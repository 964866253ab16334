#pragma once
// What the paint tools' drags share: the pixel step's mode of a stroke (one
// undo step per stroke), the line-mode restore, and the stroke state
// of the tools that walk segments over the pixels already there (blur,
// light, clone, saturation, erase) with the mouse loop that feeds it.

#include "platform/int_geometry.h"
#include "scene/undo/undo_step.h"

#include <functional>
#include <vector>

class CPainterObject;

namespace qm {

class ToolContext;

// The pixel step of a stroke (UndoStep::Pixels): a line-mode stroke puts
// back what its previous line changed, so each record replaces the saved
// pixels; any other stroke saves what every dab first reaches.
PixelStepMode LinePixelMode(int lineMode);

// A line-mode step puts back what the previous line changed: the pixels the
// before-state capture saved are written back and flagged for upload.
// Returns the restored rectangle (0-based buffer coordinates).
Rect RestoreBeforeLine(CPainterObject& target);

// One drag of an area tool: the last point, the stroke's start, the
// first-segment flag and the points walked since the last dab.
class AreaStroke
{
public:
    // Paints the segment from -> to (canvas-window client points); returns
    // the changed rectangle in buffer coordinates.
    using Segment = std::function<Rect(Point from, Point to, int first, std::vector<Point>& pending)>;

    AreaStroke(CPainterObject& target, Point start, int lineMode, Segment segment);

    // A move to point: the segment from the last point, or in line mode the
    // line from the start replacing the previous one.
    Rect Step(Point point);
    // When no step painted yet: the segment from the last point to point
    // with the first-segment flag (a click's dab). Empty otherwise.
    Rect Finish(Point point);
    // The next segment is not the first (no dab at its start).
    void EndFirstSegment() { m_first = 0; }

    bool IsFirstSegment() const { return m_first != 0; }
    Point LastPoint() const { return m_last; }
    Point StartPoint() const { return m_start; }

private:
    CPainterObject& m_target;
    int m_lineMode;
    Segment m_segment;
    Point m_start;
    Point m_last;
    int m_first = 1;
    std::vector<Point> m_pending;
};

// How a mouse drag feeds its stroke.
enum class AreaDragRule
{
    // Moves with the left button to a new point paint; the release ends the
    // drag; a click paints one dab at the press.
    Spaced,
    // The erase tool: every move ends the first segment (even one back to
    // the last point, which paints nothing), any button press or release
    // ends the drag, and a click's dab falls on the last point.
    EveryMove,
};

// The mouse drag of an area tool on the context's canvas, redraw called
// after each painted step.
void RunAreaMouseDrag(ToolContext& context, AreaStroke& stroke, AreaDragRule rule, const std::function<void()>& redraw);

} // namespace qm
