#pragma once
// The selection tools that work from a paint object's rows and columns and
// the one that transforms the whole area:
// - the line selection tools select the one-pixel row (horizontal) or
//   column (vertical) of a paint object through the clicked point, across
//   its whole pixels and turned and scaled with the object; a click inside
//   the area (Shift up) drags the area instead, Shift unites the line with
//   the previous area;
// - the selection modify tool shows the area's transform frame while it is
//   current: a drag inside moves the area, a corner or edge handle scales
//   it, the rotation handle turns it.
// Each click or drag is one undo step of the area.

#include "geometry/point_f.h"
#include "tools/named_tool.h"
#include "tools/selection_area_tools.h"

class CPainterObject;

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

class CHLineSelectTool : public CAreaSelectionTool
{
public:
    using CAreaSelectionTool::CAreaSelectionTool;

    int OnLButtonDown(const qm::CanvasInput& input) override;

protected:
    // The strip's four corners in object space, from the pixel rectangle
    // and the mapped point (not snapped to a pixel).
    virtual void strip(const qm::Rect& pixels, const CPointF& at, CPointF out[4]) const;

private:
    void selectLine(CPainterObject& painter, qm::Point point);
};

class CVLineSelectTool : public CHLineSelectTool
{
public:
    using CHLineSelectTool::CHLineSelectTool;

protected:
    void strip(const qm::Rect& pixels, const CPointF& at, CPointF out[4]) const override;
};

class CSelectionModifyTool : public CNamedTool
{
public:
    CSelectionModifyTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // The frame fits the area and shows; it goes when another tool comes.
    void Activate() override;
    void Deactivate() override;
    // Outside the frame nothing happens and nothing is recorded.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

private:
    qm::ToolContext& m_context;
};
