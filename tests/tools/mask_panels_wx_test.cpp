// The object mask tool's and the extract object tool's panels on a display:
// "Delete Selected Control Points" enabled only while something can go, the
// softness changing only the panel without a selection, the selected
// object's softness shown in pen mode 1, the grid and the outline choice
// reaching the tools, "Delete Mask" and "Begin Extract Object".
#include "geometry/scene_form.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool_manager.h"
#include "tests/support/tool_harness.h"
#include "tools/extract_object_panel_wx.h"
#include "tools/extract_object_tool.h"
#include "tools/mask_tool_panel_wx.h"
#include "tools/object_mask_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include <cmath>

namespace {

using qm::test::ToolHarness;

struct PanelSession
{
    CSceneForm savedView = *GetSceneForm();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "options", wxPoint(10, 10), wxSize(300, 420));
    wxPanel* page = new wxPanel(frame);
    ToolHarness h;
    qm::WxToolOptionsHost host{page, wxRect(5, 5, 260, 380)};

    PanelSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        qm::RegisterMaskToolPanel(host, h.tools());
        qm::RegisterExtractObjectPanel(host, h.tools());
        h.context().SetOptionsHost(&host);
        h.createTools();
    }
    ~PanelSession()
    {
        h.tools().DeleteTools();
        frame->Destroy();
        *GetSceneForm() = savedView;
    }

    template <class Tool> Tool* makeCurrent(int id)
    {
        h.tools().SelectTool(h.tools().FindTool(id));
        return dynamic_cast<Tool*>(h.tools().GetToolById(id));
    }
    template <class Panel> Panel* panelOf(CTool& tool)
    {
        auto* handle = dynamic_cast<qm::WxToolPanel*>(tool.GetOptionPanel());
        return handle ? dynamic_cast<Panel*>(handle->Window()) : nullptr;
    }
    // A command from the panel's button grid or a button, as it arrives.
    static void command(wxWindow* panel, int id)
    {
        wxCommandEvent clicked(wxEVT_BUTTON, id);
        panel->GetEventHandler()->ProcessEvent(clicked);
    }
    // A 100 x 100 object at (200, 200) with a square mask of softness 17,
    // selected, its edit frame prepared.
    CGraphObject* maskedObject()
    {
        CGraphObject* object = h.testScene().addFixed(200.0f, 200.0f, 100, 100);
        CPathNodeArray nodes;
        for (const CPointF& p : {CPointF(-30, -30), CPointF(30, -30), CPointF(30, 30), CPointF(-30, 30)})
            nodes.Add(CPathNode{p, p, p, 0, 0});
        CShapeMask mask;
        mask.m_softness = 17;
        mask.m_path.SetNodes(nodes);
        mask.m_path.SetClosed(1);
        object->SetMask(mask);
        object->SetSelected(1);
        object->PrepareEditFrame();
        return object;
    }
};

bool deleteEnabled(CButtonGridCtrl* grid)
{
    wxWindow* button = grid->FindWindow(qm::kIdPenDelete);
    return button && button->IsEnabled();
}

} // namespace

TEST(MaskPanelsWx, SoftnessWithoutASelectionChangesOnlyThePanel)
{
    PanelSession s;
    auto* tool = s.makeCurrent<CObjectMaskTool>(qm::kToolObjectMask);
    ASSERT_NE(tool, nullptr);
    auto* panel = s.panelOf<CMaskToolPanel>(*tool);
    ASSERT_NE(panel, nullptr);
    auto* edit = dynamic_cast<CEditCtrl*>(panel->FindWindow(qm::kIdMaskSoftness));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), qm::kDefaultMaskToolSoftness);
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    edit->SetValue(30);
    qm::ControlCommandEvent end(qm::CommandNotifyEventType(CCN_END), qm::kIdMaskSoftness);
    end.SetInt(CCN_END);
    panel->GetEventHandler()->ProcessEvent(end);
    EXPECT_EQ(panel->m_softness, 30);
    EXPECT_EQ(tool->m_softness, qm::kDefaultMaskToolSoftness);
    EXPECT_EQ(s.h.testScene().bytes(), before);

    // With an object selected the commit goes to its mask.
    CGraphObject* object = s.maskedObject();
    edit->SetValue(40);
    panel->GetEventHandler()->ProcessEvent(end);
    EXPECT_EQ(object->GetMaskRecord().m_softness, 40);
}

TEST(MaskPanelsWx, DeleteButtonFollowsTheOutlinesSelectionAndTheGridReachesTheTool)
{
    PanelSession s;
    CGraphObject* object = s.maskedObject();
    auto* tool = s.makeCurrent<CObjectMaskTool>(qm::kToolObjectMask);
    auto* panel = s.panelOf<CMaskToolPanel>(*tool);
    ASSERT_NE(panel, nullptr);
    // The panel was made with the selected object's softness.
    EXPECT_EQ(tool->m_softness, 17);
    EXPECT_EQ(panel->m_softness, 17);
    EXPECT_FALSE(deleteEnabled(panel->GetGrid())) << "no node selected";
    // A node selected as a click in mode 1 leaves it: in the object's path.
    object->GetMaskPath().SelectNode(1);
    object->GetEditFrame().SyncOutlinePath(0);
    panel->UpdateData(false);
    EXPECT_TRUE(deleteEnabled(panel->GetGrid()));

    // The grid's "Insert Point" radio: the tool and the object's path take mode 2.
    panel->m_penMode = qm::kEditControls;
    PanelSession::command(panel, qm::kIdPenInsert);
    EXPECT_EQ(tool->m_mode, qm::kEditControls);
    EXPECT_EQ(object->GetMaskPath().GetEditMode(), qm::kEditControls);

    // Deleting the selected point leaves three nodes: nothing more can go.
    PanelSession::command(panel, qm::kIdPenDelete);
    EXPECT_EQ(object->GetMaskPath().GetNodeCount(), 3);

    // In pen mode 1 another selected object shows its softness.
    panel->SetPenMode(qm::kEditSelectNodes);
    CGraphObject* other = s.h.testScene().addFixed(50.0f, 50.0f, 20, 20);
    CShapeMask mask = other->GetMaskRecord();
    mask.m_softness = 5;
    other->SetMask(mask);
    s.h.scene().ClearSelection();
    other->SetSelected(1);
    s.h.scene().NotifyViews(nullptr, qm::kNotifyObjects);
    EXPECT_EQ(panel->m_softness, 5);

    // "Delete Mask" clears the selected object's mask.
    s.h.scene().ClearSelection();
    object->SetSelected(1);
    PanelSession::command(panel, qm::kIdDeleteMask);
    EXPECT_TRUE(object->GetMaskRecord().IsEmpty());
}

TEST(MaskPanelsWx, ExtractPanelChoosesTheOutlineAndTheModeAndExtracts)
{
    PanelSession s;
    auto* tool = s.makeCurrent<CExtractObjectTool>(qm::kToolExtractObject);
    ASSERT_NE(tool, nullptr);
    auto* panel = s.panelOf<CExtractObjectPanel>(*tool);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(tool->m_outlineChoice, qm::kInnerOutline);
    EXPECT_FALSE(deleteEnabled(panel->GetGrid())) << "pen mode 0";

    auto* outer = dynamic_cast<wxRadioButton*>(panel->FindWindow(qm::kIdOuterOutline));
    ASSERT_NE(outer, nullptr);
    outer->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, qm::kIdOuterOutline);
    panel->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(tool->m_outlineChoice, qm::kOuterOutline);

    panel->m_penMode = qm::kEditSelectNodes;
    PanelSession::command(panel, qm::kIdPenModify);
    EXPECT_EQ(tool->m_penMode, qm::kEditSelectNodes);
    EXPECT_EQ(tool->m_outerPath.GetEditMode(), qm::kEditSelectNodes);
    EXPECT_TRUE(deleteEnabled(panel->GetGrid()));

    // "Begin Extract Object" on a selected paint object of opaque grey.
    CPixelBuffer pixels(qm::Rect{0, 0, 40, 40});
    pixels.Fill(0xFF808080u);
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(pixels);
    painter->m_transform.m_position = CPointF(100.0f, 100.0f);
    CGraphObject* added = s.h.testScene().add(std::move(painter));
    added->SetSelected(1);
    CPathNodeArray inner, outerNodes;
    for (int i = 0; i < 12; ++i) {
        const double a = 2.0 * M_PI * i / 12;
        const CPointF p(float(100 + 5 * std::cos(a)), float(100 + 5 * std::sin(a)));
        const CPointF q(float(100 + 15 * std::cos(a)), float(100 + 15 * std::sin(a)));
        inner.Add(CPathNode{p, p, p, 0, 0});
        outerNodes.Add(CPathNode{q, q, q, 0, 0});
    }
    tool->m_innerPath.SetNodes(inner);
    tool->m_outerPath.SetNodes(outerNodes);
    PanelSession::command(panel, qm::kIdBeginExtract);
    const CPixelBuffer& matted = static_cast<CPainterObject*>(added)->GetPixels();
    EXPECT_EQ(matted.Data()[20 * 40 + 20] >> 24, 254u);
    EXPECT_EQ(matted.Data()[0] >> 24, 0u);
    EXPECT_TRUE(s.h.testScene().undo().CanUndo());
}
