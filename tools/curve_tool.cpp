/*
 * Draws new curves and edits the selected one, depending on the edit mode. A press either runs a
 * drawing session on a temporary path, which becomes a curve object if it has at least two nodes,
 * or hands the selected curve's tracker to the shared path editor. The closed flag, mode and line
 * width live in the tool and are copied to and from the option panel, and the mode is also set on
 * the selected curve's tracker. Work on the selection goes through selectedCurve, which gives null
 * when nothing or another kind of object is selected.
 */
#include "tools/curve_tool.h"

#include "geometry/interaction/path_tracker.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_data_file.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/option_panel_ids.h"
#include "tools/path_edit.h"
#include "tools/shape_tool_options.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_panel_values.h"

CCurveTool::CCurveTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context)
{
    m_lineWidth =
        context.GetProfile().GetInt(qm::kProfileSectionPaint, qm::kProfileKeyCurveWidth, qm::kDefaultCurveWidth);
}

// The width goes back under the key the constructor reads, so the next tool made starts with it.
CCurveTool::~CCurveTool()
{
    m_context.GetProfile().WriteInt(qm::kProfileSectionPaint, qm::kProfileKeyCurveWidth, m_lineWidth);
}

CCurverObject* CCurveTool::selectedCurve() const
{
    CGraphObject* selected = m_context.Scene().GetSelectedObject();
    if (!selected || selected->GetKindName() != qm::kKindCurver)
        return nullptr;
    return dynamic_cast<CCurverObject*>(selected);
}

void CCurveTool::applyModeToSelected()
{
    if (CCurverObject* curve = selectedCurve())
        curve->GetEditFrame().m_curveTracker.SetEditMode(m_editMode);
}

void CCurveTool::Activate()
{
    ShowOptionPanel();
    if (m_editMode != qm::kEditAddNodes)
        applyModeToSelected();
    m_context.Redraw();
}

qm::ToolPanel* CCurveTool::ShowOptionPanel()
{
    CGraphObject* selected = m_context.Scene().GetSelectedObject();
    // The first sub-path of the selected object sets the flag, whatever the object's kind, so the
    // panel shows that object's state and not the last one used. The checks before it keep an
    // empty outline from being indexed.
    if (selected && selected->m_outline && !selected->m_outline->GetSubPaths().IsEmpty())
        m_closed = selected->m_outline->GetSubPaths()[0]->m_closed;
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    if (auto* values = qm::PanelValuesOf<qm::PenValues>(*this))
        values->ShowValues({m_closed, m_editMode, m_lineWidth});
    return panel;
}

void CCurveTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* values = qm::PanelValuesOf<qm::PenValues>(*this)) {
        const qm::PenValues v = values->ReadValues();
        m_closed = v.closed;
        m_editMode = v.mode;
        m_lineWidth = v.lineWidth;
    }
    m_context.Scene().RefreshEditFrames();
    if (m_editMode != qm::kEditAddNodes)
        applyModeToSelected();
    m_context.Redraw();
}

void CCurveTool::SetEditMode(int mode)
{
    m_editMode = mode;
    if (auto* values = qm::PanelValuesOf<qm::PenValues>(*this))
        values->ShowValues({m_closed, m_editMode, m_lineWidth});
    // The modes other than adding nodes act on a selected curve; without one the mode is kept, but
    // there is nothing to redraw.
    if (mode != qm::kEditAddNodes) {
        if (!selectedCurve())
            return;
        applyModeToSelected();
    }
    m_context.Redraw();
}

bool CCurveTool::CloseSelected(int closed)
{
    CCurverObject* curve = selectedCurve();
    if (!curve)
        return false;
    curve->SetClosed(closed);
    curve->Invalidate(1);
    m_context.Scene().NotifyViews(nullptr, qm::kNotifyObjects);
    return true;
}

int CCurveTool::SelectedClosed() const
{
    const CCurverObject* curve = selectedCurve();
    // -1 tells a missing curve apart from an open one.
    return curve ? curve->IsClosed() : -1;
}

bool CCurveTool::CanDeleteSelectedPoints() const
{
    CCurverObject* curve = selectedCurve();
    return curve && curve->GetEditFrame().m_curveTracker.CanDeleteSelectedNodes();
}

void CCurveTool::DeleteSelectedPoints()
{
    if (CCurverObject* curve = selectedCurve())
        curve->GetEditFrame().DeleteCurverPoint();
}

int CCurveTool::SaveSelected(const std::string& name)
{
    CCurverObject* curve = selectedCurve();
    if (!curve)
        return 0;
    return SerializeObjectDataFile(*curve, qm::kSpecialGraphicPrefix + name, 0);
}

int CCurveTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    CCurverObject* curve = selectedCurve();
    if (!curve)
        return 0;
    return qm::PathEditCursor(window, curve->GetEditFrame().m_curveTracker, m_editMode, point, true);
}

int CCurveTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CCurverObject* curve = selectedCurve();
    // Nothing to edit: a press always starts a new curve.
    if (!curve && m_editMode != qm::kEditAddNodes)
        m_editMode = qm::kEditAddNodes;
    // A selected curve does not by itself mean editing: in the mode that adds nodes, a press
    // starts a new curve beside it.
    const int result = curve && m_editMode != qm::kEditAddNodes ? editCurve(*curve, input) : drawNewCurve(input);
    m_context.Redraw();
    return result;
}

int CCurveTool::editCurve(CCurverObject& curve, const qm::CanvasInput& input)
{
    CObjectEditFrame& frame = curve.GetEditFrame();
    frame.SyncCurverPath(0);
    return qm::EditPathInPlace(m_context, curve, frame.m_curveTracker, m_editMode, m_closed, input.pt,
                               [&frame] { frame.ApplyCurverPath(); });
}

int CCurveTool::drawNewCurve(const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    CPathTracker path;
    path.SetEditMode(qm::kEditAddNodes);
    // The path counts as closed while it is being drawn, whatever the panel says; the tool's own
    // flag replaces this once drawing has ended.
    path.SetClosed(1);
    {
        // The block ends the live window and the session scope before the path is converted and
        // the object made.
        qm::LivePathWindow live(*canvas, path);
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        path.OnLButtonDown(live, input.pt);
    }
    // A double click right after the press puts a second node (the display
    // reports its press first), so the curve is made whatever its nodes.
    // One node alone has no segment to fill or stroke: nothing to see or
    // hit, so nothing is made.
    if (path.GetNodeCount() < 2)
        return 0;
    path.SetClosed(m_closed);
    // The selection is cleared only after the node check, so a press that makes nothing leaves it
    // alone. The path is in window coordinates until WindowPathToCanvas, which must therefore run
    // before the curve is built from it.
    CScene& scene = m_context.Scene();
    scene.ClearSelection();
    m_context.WindowPathToCanvas(path);
    auto curve = std::make_unique<CCurverObject>(path, m_lineWidth, qm::ToolBrushOf(m_context));
    // A curve that fails to refresh is freed here by its unique_ptr and never reaches the scene.
    if (!curve->Refresh())
        return 0;
    curve->CenterOrigin();
    qm::AddCreatedObject(m_context, std::move(curve));
    return 1;
}
