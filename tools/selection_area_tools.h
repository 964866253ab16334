#pragma once
// The selection group's area tools: a dragged rectangle, a dragged ellipse,
// a free-hand outline and a clicked curve become the selection area of a
// paint object: the selected one, else the one under the press (selected by
// it), as the magic wand and the paint tools take theirs; without one the
// status bar says so and nothing changes. A drag that starts inside the
// area (Shift up) moves the area instead; Shift held at the press keeps the
// previous area, and Shift still held at the release unites the new shape
// with it. Every drag is one undo step of the area. The tools have no
// option panel.
//
// The helpers at the top are shared by every tool that changes the area
// (the line selection, the magic wand, the area's modify tool).

#include "platform/int_geometry.h"
#include "tools/named_tool.h"

#include <string>
#include <vector>

class CPainterObject;
class CScene;
class CSelectionArea;

namespace qm {
class ToolContext;
struct SubToolRow;

// Whether Shift is held at this moment (never without a keyboard).
bool IsShiftDownNow(const CScene& scene);
// "Lefttop:(l,t),Size(w,h)" of the area's bounds, for the status bar.
std::string AreaBoundsText(const CSelectionArea& area);
// The pointer over the canvas: the arrow inside the area (a drag moves it),
// the cross elsewhere.
void SetAreaCursor(CScene& scene, DragWindow& window, Point point);
// The selected paint object or the one under the point (as a paint tool
// takes it); without one the status bar says so and the result is null.
CPainterObject* AcquirePainterOrSay(ToolContext& context, Point point);
// Moves the area with a drag from start until the button goes up (each move
// with the button down that changed the point), redrawing as it goes.
void DragAreaAlong(ToolContext& context, CSelectionArea& area, Point start);

} // namespace qm

// A selection tool over the scene's area: the edit flag set, the arrow
// inside the area (a drag there moves it) and the cross elsewhere.
class CAreaSelectionTool : public CSelectionTool
{
public:
    CAreaSelectionTool(const qm::SubToolRow& row, qm::ToolContext& context);
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

protected:
    qm::ToolContext& m_context;
};

// The rectangle and ellipse tools' drag: the area follows the drag from the
// press (or moves with it), and the shape is finished at the release.
class CRectangleSelectionTool : public CAreaSelectionTool
{
public:
    using CAreaSelectionTool::CAreaSelectionTool;

    int OnLButtonDown(const qm::CanvasInput& input) override;
    // Moves the area by the step while a drag that started inside it runs
    // without Shift; else the area becomes the shape spanned by start and
    // current, with the previous polygons beside it.
    void UpdateArea(bool startedInside, qm::Point start, qm::Point& last, qm::Point current) override;

protected:
    // The shape the drag spans (window pixels) as the area.
    virtual void setShape(CSelectionArea& area, const qm::Rect& spanned);

private:
    // Shift as the move being applied had it.
    bool m_shiftNow = false;
};

class CElipseSelectionTool : public CRectangleSelectionTool
{
public:
    using CRectangleSelectionTool::CRectangleSelectionTool;

protected:
    void setShape(CSelectionArea& area, const qm::Rect& spanned) override;
};

// The free-hand outline: the drawn trace shows inverting while the drag
// runs and becomes the area's polygon at the release.
class CFreeDrawSelectionTool : public CAreaSelectionTool
{
public:
    using CAreaSelectionTool::CAreaSelectionTool;

    int OnLButtonDown(const qm::CanvasInput& input) override;

    // The points of the last trace (window pixels), kept between drags.
    const std::vector<qm::Point>& GetPoints() const { return m_points; }

private:
    std::vector<qm::Point> m_points;
};

// The clicked curve: each click adds a node, a drag pulls its control, a
// double click or the right button ends; the flattened path closes with a
// straight edge from its last node to its first.
class CCurveSelectionTool : public CAreaSelectionTool
{
public:
    using CAreaSelectionTool::CAreaSelectionTool;

    int OnLButtonDown(const qm::CanvasInput& input) override;
};
