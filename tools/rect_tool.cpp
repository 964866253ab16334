/*
 * Turns a drag into a closed outline and adds it to the scene as a curve object. Each move passes
 * through RectShapeAt, which works out box and parameter, and BuildRectShape, which fills the path
 * shown as feedback. The option panel and the tool exchange shape type and parameter through
 * ShowOptionPanel and ApplyOptions.
 */
#include "tools/rect_tool.h"

#include "geometry/interaction/path_frame.h"
#include "scene/objects/curver_object.h"
#include "scene/scene.h"
#include "tools/shape_tool_options.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"
#include "tools/tool_panel_values.h"

#include <algorithm>
#include <cstdlib>

namespace qm {

RectShapeStep RectShapeAt(Point press, Point pointer, bool shift, int type, int parameter)
{
    int x = pointer.x;
    int y = pointer.y;
    if (shift) {
        // A square whose side is the mean of the two signed extents.
        const int side = ((y - press.y) + (x - press.x)) / 2;
        x = press.x + side;
        y = press.y + side;
    }
    RectShapeStep step;
    step.box = Rect{press.x, press.y, x, y};
    const int m = std::min(std::abs(x - press.x), std::abs(y - press.y));
    // The radius is capped at half the shorter side so that opposite corners cannot overlap: with
    // parameter 8, a box 10 by 30 gets 5.
    if (type == kShapeRoundRect)
        step.parameter = static_cast<float>(std::min(parameter, m / 2));
    else if (type == kShapeBar)
        step.parameter = static_cast<float>(parameter);
    else
        step.parameter = static_cast<float>(m / 4);
    return step;
}

void BuildRectShape(CPathFrame& path, int type, const RectShapeStep& step)
{
    // The rounded corners are laid inward from the box's left and top, so
    // a box dragged leftwards or upwards is turned the right way first;
    // the other outlines follow the drag's direction (the bar its diagonal).
    const Rect box = type == kShapeRoundRect ? normalizeRect(step.box) : step.box;
    path.BuildShape(type, &box, step.parameter);
    path.SetClosed(1);
}

} // namespace qm

CRectTool::CRectTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

qm::ToolPanel* CRectTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    // Null when no panel offers these values; the tool then simply keeps its own.
    if (auto* values = qm::PanelValuesOf<qm::RectShapeValues>(*this))
        values->ShowValues({m_shapeType, m_shapeParameter});
    return panel;
}

void CRectTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* values = qm::PanelValuesOf<qm::RectShapeValues>(*this)) {
        const qm::RectShapeValues v = values->ReadValues();
        m_shapeType = v.shapeType;
        m_shapeParameter = v.parameter;
    }
}

int CRectTool::OnLButtonDown(const qm::CanvasInput& input)
{
    const qm::Point press = input.pt;
    CPathFrame path;
    qm::Point last = press;
    {
        qm::ToolDrag drag(m_context);
        qm::BuildRectShape(path, m_shapeType, qm::RectShapeAt(press, press, false, m_shapeType, m_shapeParameter));
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            if (ev.kind != qm::MouseEventKind::Move)
                continue;
            const qm::RectShapeStep step =
                qm::RectShapeAt(press, ev.input.pt, ev.input.shift(), m_shapeType, m_shapeParameter);
            qm::BuildRectShape(path, m_shapeType, step);
            drag.ShowFeedback(qm::PathFeedback(path));
            // Taken from the box, not the pointer, so the click test below measures the shape as
            // drawn, including the Shift square.
            last = qm::Point{step.box.right, step.box.bottom};
        }
    }
    const qm::Rect dragged = qm::normalizeRect(qm::Rect{press.x, press.y, last.x, last.y});
    // Both sides must be at most 1 pixel to count as a click; a flat drag of 40 by 0 still creates
    // an object.
    if (dragged.width() <= 1 && dragged.height() <= 1) {
        qm::ClickSelect(m_context, input);
        return 1;
    }
    // The path was built in window coordinates and must be converted before the object is made
    // from it.
    m_context.WindowPathToCanvas(path);
    auto object = std::make_unique<CCurverObject>(path, 1, qm::ToolBrushOf(m_context));
    m_context.ShowStatusText(qm::kCreateObjectsStatus);
    if (!object->Refresh())
        return 0;
    object->CenterOrigin();
    object->Invalidate(1);
    qm::AddCreatedObject(m_context, std::move(object));
    m_context.ShowStatusText("");
    return 1;
}
