#include "tools/object_mask_tool.h"

#include "geometry/interaction/path_tracker.h"
#include "platform/error_report.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/path_edit.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"

CObjectMaskTool::CObjectMaskTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{}

qm::MaskToolPanelView* CObjectMaskTool::panelView() const
{
    return dynamic_cast<qm::MaskToolPanelView*>(GetOptionPanel());
}

void CObjectMaskTool::Activate()
{
    ShowOptionPanel();
    if (CGraphObject* selected = m_context.Scene().GetSelectedObject())
        selected->GetEditFrame().SyncOutlinePath(1);
}

qm::ToolPanel* CObjectMaskTool::ShowOptionPanel()
{
    // The panel is made with the tool's values: the selected object's
    // softness first becomes the tool's.
    if (CGraphObject* selected = m_context.Scene().GetSelectedObject())
        m_softness = selected->GetMaskRecord().m_softness;
    return qm::ShowToolOptionPanel(*this, m_context);
}

void CObjectMaskTool::ApplyOptions(CGraphObject* selected)
{
    if (qm::MaskToolPanelView* view = panelView())
        m_mode = view->GetPenMode();
    if (selected) {
        // The path as the object holds it now (the view may have moved since
        // the frame took it), in the new mode.
        CObjectEditFrame& frame = selected->GetEditFrame();
        frame.SyncOutlinePath(0);
        frame.m_outlineTracker.SetEditMode(m_mode);
        frame.ApplyOutlinePath();
    }
    if (m_mode != qm::kEditAddNodes && m_context.Scene().GetSelectedObject())
        m_context.Redraw();
}

int CObjectMaskTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    CGraphObject* selected = m_context.Scene().GetSelectedObject();
    if (!selected)
        return 0;
    CObjectEditFrame& frame = selected->GetEditFrame();
    frame.SyncOutlinePath(0);
    const CPathTracker& path = frame.m_outlineTracker;
    return qm::PathEditCursor(window, path, m_mode, point, path.GetType() != qm::kTextPathTypeAlong);
}

int CObjectMaskTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CGraphObject* selected = m_context.Scene().GetSelectedObject();
    if (!selected) {
        qm::ReportError(qm::kNoSelectedObjectMessage);
        return 0;
    }
    // Shift+double-click belongs to the canvas window (it switches to the
    // arrow tool): its first press must not start a new mask, which would
    // drop the object's mask at once and take the double click that ends
    // the drawing. A new mask starts with a plain press.
    if (m_mode == qm::kEditAddNodes && input.shift())
        return 0;
    const int result = m_mode == qm::kEditAddNodes ? drawNewMask(*selected, input) : editMask(*selected, input);
    finishPress(m_context.Scene().GetSelectedObject() == selected ? selected : nullptr);
    return result;
}

int CObjectMaskTool::editMask(CGraphObject& object, const qm::CanvasInput& input)
{
    CObjectEditFrame& frame = object.GetEditFrame();
    frame.SyncOutlinePath(0);
    m_context.Redraw();
    return qm::EditPathInPlace(
        m_context, object, frame.m_outlineTracker, m_mode, 1, input.pt, [&frame] { frame.ApplyOutlinePath(); }, true);
}

int CObjectMaskTool::drawNewMask(CGraphObject& object, const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    CScene& scene = m_context.Scene();
    CObjectEditFrame& frame = object.GetEditFrame();
    CPathTracker& path = frame.m_outlineTracker;
    // The old mask goes at once, without undo.
    path.Reset();
    path.SetChangeCallback(nullptr);
    object.Invalidate(1);
    object.SetTextureDirty(1);
    frame.ApplyOutlinePath();
    path.SetClosed(1);
    m_context.Redraw();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);

    path.SetEditMode(qm::kEditAddNodes);
    object.m_editing = 1;
    {
        qm::LivePathWindow live(*canvas, path);
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        path.OnLButtonDown(live, input.pt);
    }
    object.m_editing = 0;
    if (scene.GetSelectedObject() != &object)
        return 1;
    if (path.GetNodeCount() < qm::kMinMaskNodes) {
        // A click or two encloses nothing: no mask rather than an invisible object.
        path.Reset();
        frame.ApplyOutlinePath();
        return 1;
    }
    frame.ApplyOutlinePath();
    path.SetClosed(1);
    path.SetEditMode(qm::kEditSelectNodes);
    m_mode = qm::kEditSelectNodes;
    CShapeMask mask = object.GetMaskRecord();
    mask.m_softness = m_softness;
    object.SetMask(mask);
    object.GetMaskPath().SetEditMode(qm::kEditSelectNodes);
    if (qm::MaskToolPanelView* view = panelView()) {
        view->SetPenMode(m_mode);
        view->SetSoftness(m_softness);
    }
    return 1;
}

void CObjectMaskTool::finishPress(CGraphObject* object)
{
    if (object)
        object->Invalidate(1);
    if (qm::MaskToolPanelView* view = panelView())
        view->ReadControls();
    m_context.Redraw();
}
