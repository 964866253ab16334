/*
 * Turns a left press on the canvas into either a new paint object or a change of selection. The
 * dragged band is converted to canvas coordinates, and its width there decides which path is
 * taken. The free functions in qm edit the selected object for callers outside the tool: each
 * works on the scene's selected object, does nothing unless it is a CPainterObject, then marks the
 * scene modified and notifies the views.
 */
#include "tools/paint_object_tool.h"

#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/rubber_band.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"

#include <algorithm>
#include <memory>

CPaintObjectTool::CPaintObjectTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{
    m_editFlag = 1;
}

qm::ToolPanel* CPaintObjectTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

int CPaintObjectTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    scene.SetModified(1);
    const qm::Rect band = qm::NormalizedRect(qm::TrackToolRubberBand(m_context, input.pt, qm::kPaintObjectBandColor));
    // Normalized again after the conversion, so the width test and the pixel buffer both get edges
    // in left-to-right, top-to-bottom order.
    const qm::Rect area = qm::NormalizedRect(m_context.WindowRectToCanvas(band));
    // A band of a pixel or less across is a click.
    if (area.width() <= 1) {
        selectAt(input);
        return 1;
    }
    auto pixels = std::make_unique<CPixelBuffer>(area);
    pixels->Fill(0);
    auto painter = std::make_unique<CPainterObject>();
    // Centred on the band: the object lies exactly over it.
    painter->AttachPixelBuffer(std::move(pixels));
    painter->SetName(m_name);
    painter->SetSelected(1);
    painter->PrepareEditFrame();
    scene.AddObjectAsStep(std::move(painter));
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    m_context.Redraw();
    return 1;
}

void CPaintObjectTool::selectAt(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    qm::HitRecord hit;
    CGraphObject* object = scene.HitTestObjects(input.pt, hit);
    // A press on an object that is already selected leaves the whole selection as it is, with or
    // without Ctrl. A press on empty canvas clears it even with Ctrl held.
    if (!object || !object->m_selected) {
        if (!object || !input.control())
            scene.ClearSelection();
        if (object) {
            object->SetSelected(1);
            object->PrepareEditFrame();
        }
        scene.NotifyViews(nullptr, qm::kNotifyObjects);
    }
    m_context.Redraw();
}

namespace qm {

Rect PaintAreaWithMinimum(Rect area)
{
    // Left and top stay fixed and only the far edges move: left 10 with right 11 gives right 14,
    // and so does a right edge of 5, lying before the left one.
    area.right = std::max(area.right, area.left + kMinPaintAreaSide);
    area.bottom = std::max(area.bottom, area.top + kMinPaintAreaSide);
    return area;
}

bool SetSelectedPaintArea(CScene& scene, const Rect& area)
{
    auto* painter = dynamic_cast<CPainterObject*>(scene.GetSelectedObject());
    if (!painter)
        return false;
    // Made before SetPaintArea, while the object still has its old area, and kept in scope until
    // the function returns.
    UndoStep step = UndoStep::ObjectState(scene, *painter);
    painter->SetPaintArea(PaintAreaWithMinimum(area));
    scene.SetModified(1);
    scene.NotifyViews(nullptr, kNotifyObjects);
    return true;
}

bool RenameSelectedPaintObject(CScene& scene, const std::string& name)
{
    auto* painter = dynamic_cast<CPainterObject*>(scene.GetSelectedObject());
    if (!painter)
        return false;
    // Unlike the area change, the rename makes no undo step here.
    painter->SetName(name);
    scene.SetModified(1);
    scene.NotifyViews(nullptr, kNotifyObjects);
    return true;
}

} // namespace qm
