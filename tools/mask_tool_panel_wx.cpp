/*
 * Shows the object mask tool's options: a softness edit box and a grid of path editing buttons.
 * The page holds its own copies of pen mode and softness; UpdateData(true) brings control values
 * into them and UpdateData(false) pushes them out, both through DoDataExchange. Mode buttons pass
 * on through the tool manager's ApplyToolOptions, while deletions and softness edits act directly
 * on the selected object. A handle class exposes the page to the tool, and RegisterMaskToolPanel
 * installs the factory that builds both.
 */
#include "tools/mask_tool_panel_wx.h"

#include "scene/objects/edit_frame.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool_manager.h"
#include "tools/object_mask_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/path_mode_grid_wx.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/stattext.h>

namespace {

// Where the controls sit, in pixels.
constexpr int kLeft = 6;
constexpr int kEditLeft = 64;
constexpr int kEditWidth = 58;
constexpr int kEditHeight = 20;
constexpr int kGridTop = 34;

// The panel as the mask tool reads it back.
class MaskToolPanelHandle : public qm::WxToolPanel, public qm::MaskToolPanelView
{
public:
    explicit MaskToolPanelHandle(CMaskToolPanel* panel) : qm::WxToolPanel(panel), m_panel(panel) {}

    int GetPenMode() override { return m_panel->GetPenMode(); }
    void SetPenMode(int mode) override { m_panel->SetPenMode(mode); }
    void SetSoftness(int softness) override { m_panel->SetSoftness(softness); }
    // Refreshes the page's members from the controls, so values read afterwards are current.
    void ReadControls() override { m_panel->UpdateData(true); }

private:
    CMaskToolPanel* m_panel;
};

} // namespace

// Only copies the tool's present mode and softness; no window exists until Create succeeds.
CMaskToolPanel::CMaskToolPanel(CObjectMaskTool& tool, CToolManager& tools)
    : COptionPage(qm::kMaskToolPanelTemplate), m_penMode(tool.m_mode), m_softness(tool.m_softness), m_tool(tool),
      m_tools(tools)
{}

// Builds the controls first, then binds events and attaches the scene view, and last shows the
// starting values. On false the page may be half built, and the caller has to destroy it.
bool CMaskToolPanel::Create(wxWindow* parent)
{
    if (!COptionPage::Create(parent))
        return false;
    new wxStaticText(this, wxID_ANY, qm::kMaskSoftnessLabel, wxPoint(kLeft, 8));
    auto* softness = new CEditCtrl;
    if (!softness->Create(qm::kEditStyleArrows | qm::kEditStyleFrame, wxRect(kEditLeft, 4, kEditWidth, kEditHeight),
                          this, qm::kIdMaskSoftness))
        return false;
    softness->SetRange(qm::kMaskSoftnessRange[0], qm::kMaskSoftnessRange[1]);
    softness->SetFormat(3, 0);
    softness->SetStep(1);

    // The grid gets the address of m_penMode, so that member must stay in place for as long as the
    // grid is in use.
    m_grid = qm::CreatePathModeGrid(this, wxPoint(kLeft, kGridTop), &m_penMode, qm::kPenNewMaskTip,
                                    {{"pen_Delete_All", qm::kIdDeleteMask, qm::kDeleteMaskTip, qm::kGridItemPush, nullptr}});
    if (!m_grid)
        return false;

    Bind(wxEVT_BUTTON, &CMaskToolPanel::onGridCommand, this);
    Bind(qm::CommandNotifyEvent(CCN_END), &CMaskToolPanel::onSoftnessCommitted, this);
    CSceneView& view = GetSceneView();
    view.m_codes = {qm::kNotifyObjects};
    view.Attach(&m_tool.Context().Scene());
    UpdateData(false);
    return true;
}

void CMaskToolPanel::SetPenMode(int mode)
{
    // The member is set before the push; reading the controls first would overwrite the new mode.
    m_penMode = mode;
    UpdateData(false);
}

int CMaskToolPanel::GetPenMode()
{
    UpdateData(true);
    return m_penMode;
}

void CMaskToolPanel::SetSoftness(int softness)
{
    m_softness = softness;
    UpdateData(false);
}

void CMaskToolPanel::DoDataExchange(qm::DataExchange& dx)
{
    // The exchange works on an unsigned value, so softness goes through a local. When saving, the
    // copy back stores what the box holds; when loading, it returns the same number.
    unsigned int softness = static_cast<unsigned int>(m_softness);
    DDX_EditUInt(dx, qm::kIdMaskSoftness, softness);
    m_softness = static_cast<int>(softness);
    // An exchange may come before the grid exists, or after its creation failed.
    if (!m_grid)
        return;
    if (!dx.saving)
        m_grid->Refresh();
    // "Delete Selected Control Points" only while deleting leaves a path.
    if (CGraphObject* selected = m_tool.Context().Scene().GetSelectedObject())
        qm::EnablePathGridDelete(*m_grid, selected->GetEditFrame().m_outlineTracker.CanDeleteSelectedNodes() != 0);
}

// The object's softness replaces the page's only in node selection mode. In other modes the page
// keeps its own value and just refreshes its controls, including the delete button's state.
void CMaskToolPanel::UpdateFromObject(CGraphObject* selected)
{
    if (selected && m_penMode == qm::kEditSelectNodes) {
        m_softness = selected->GetMaskRecord().m_softness;
        UpdateData(false);
        m_tool.Context().Scene().RefreshEditFrames();
        redrawCanvas();
    } else {
        UpdateData(false);
    }
}

void CMaskToolPanel::onGridCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // A mode change is read from the controls before the options are applied, so that m_penMode is
    // current by then.
    if (id == qm::kIdPenNew || id == qm::kIdPenModify || id == qm::kIdPenInsert || id == qm::kIdPenTotal) {
        UpdateData(true);
        m_tools.ApplyToolOptions();
        return;
    }
    // Skipping lets wxWidgets pass buttons that are not ours to other handlers.
    if (id != qm::kIdPenDelete && id != qm::kIdDeleteMask) {
        event.Skip();
        return;
    }
    CGraphObject* selected = m_tool.Context().Scene().GetSelectedObject();
    if (!selected)
        return;
    // The argument tells the two delete buttons apart: 1 for the whole mask, 0 for the selected
    // control points.
    selected->GetEditFrame().EditOutlinePath(id == qm::kIdDeleteMask ? 1 : 0);
    m_tools.ApplyToolOptions();
    // Deleting nodes can change whether more may be deleted, so the button's state is worked out
    // again.
    UpdateData(false);
}

void CMaskToolPanel::onSoftnessCommitted(wxCommandEvent& event)
{
    if (event.GetId() != qm::kIdMaskSoftness) {
        event.Skip();
        return;
    }
    // Read before the selection check, so the typed softness stays in the page even when no object
    // is selected.
    UpdateData(true);
    CGraphObject* selected = m_tool.Context().Scene().GetSelectedObject();
    if (!selected)
        return;
    // Editing a copy of the full record changes the softness alone and hands the other mask
    // settings back unchanged.
    CShapeMask mask = selected->GetMaskRecord();
    mask.m_softness = m_softness;
    selected->SetMask(mask);
    selected->Invalidate(1);
    redrawCanvas();
}

void CMaskToolPanel::redrawCanvas()
{
    m_tool.Context().Redraw();
}

namespace qm {

void RegisterMaskToolPanel(WxToolOptionsHost& host, CToolManager& tools)
{
    // The lambda keeps a reference to the tool manager, which must therefore outlive the
    // registration. A tool of another type yields no handle.
    host.RegisterPanelHandle(kToolObjectMask, [&tools](wxWindow* page, CTool& tool) -> std::unique_ptr<WxToolPanel> {
        auto* maskTool = dynamic_cast<CObjectMaskTool*>(&tool);
        if (!maskTool)
            return nullptr;
        auto* panel = new CMaskToolPanel(*maskTool, tools);
        if (!panel->Create(page)) {
            // wxWidgets windows are disposed of with Destroy rather than delete; this also clears
            // up a page whose Create stopped halfway.
            panel->Destroy();
            return nullptr;
        }
        return std::make_unique<MaskToolPanelHandle>(panel);
    });
}

} // namespace qm
