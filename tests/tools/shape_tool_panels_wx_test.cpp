// The shape tools' option panels on a page: every committed change reaches
// its tool, an edit with a selected object of the tool's kind changes it in
// one undo step ("Close Curve" excepted), the pen panel's modes, "Close
// Curve" and "Save", the ellipse panel's angle corrections, and the widths
// kept across a restart.
#include "tools/shape_tool_panels_wx.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/data_folder.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "tests/support/tool_harness.h"
#include "tools/curve_tool.h"
#include "tools/elipse_tool.h"
#include "tools/free_hand_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/rect_tool.h"
#include "tools/star_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace {

using qm::test::ToolHarness;

// The tools built with the shape panels on a page of a shown frame, the
// view the identity.
struct PanelSession
{
    CSceneForm savedView = *GetSceneForm();
    std::unique_ptr<ToolHarness> harness;
    wxFrame* frame = nullptr;
    std::unique_ptr<qm::WxToolOptionsHost> host;

    explicit PanelSession(const std::string& settingsPath = {})
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        harness = std::make_unique<ToolHarness>(settingsPath);
        harness->context().SetDataDir(QM_INSTALL_DATA_DIR);
        frame = new wxFrame(nullptr, wxID_ANY, "panels", wxPoint(10, 10), wxSize(300, 500));
        auto* page = new wxPanel(frame);
        host = std::make_unique<qm::WxToolOptionsHost>(page, wxRect(0, 0, 240, 400));
        qm::RegisterShapeToolPanels(*host, h().tools(), h().scene());
        h().context().SetOptionsHost(host.get());
        h().createTools();
        frame->Show();
    }
    ~PanelSession()
    {
        h().tools().DeleteTools();
        h().context().SetOptionsHost(nullptr);
        harness.reset();
        frame->Destroy();
        *GetSceneForm() = savedView;
    }
    ToolHarness& h() { return *harness; }
    template <class Tool> Tool* select(int id)
    {
        CToolManager& tools = h().tools();
        tools.SelectTool(tools.FindTool(id));
        auto* tool = dynamic_cast<Tool*>(tools.GetToolById(id));
        EXPECT_NE(tool, nullptr);
        if (tool && !tool->GetOptionPanel())
            tool->ShowOptionPanel();
        return tool;
    }
    static wxWindow* panelOf(CTool& tool)
    {
        auto* panel = static_cast<qm::WxToolPanel*>(tool.GetOptionPanel());
        return panel ? panel->Window() : nullptr;
    }
    CGraphObject* add(std::unique_ptr<CGraphObject> object, bool selected = true)
    {
        CGraphObject* added = h().testScene().add(std::move(object));
        added->m_selected = selected ? 1 : 0;
        h().scene().RefreshEditFrames();
        return added;
    }
};

void send(wxWindow* panel, int code, int id)
{
    wxCommandEvent event(qm::CommandNotifyEventType(code), id);
    event.SetEventObject(panel->FindWindow(id));
    panel->ProcessWindowEvent(event);
}

// A value typed into a numeric field and committed.
void type(wxWindow* panel, int id, double value)
{
    auto* edit = dynamic_cast<CEditCtrl*>(panel->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(value);
    send(panel, CCN_END, id);
}

double valueOf(wxWindow* panel, int id)
{
    auto* edit = dynamic_cast<CEditCtrl*>(panel->FindWindow(id));
    return edit ? edit->GetValue() : -1.0;
}

// A click on a button of the panel's grid (the button toggles itself first).
void clickGrid(wxWindow* panel, int gridId, int buttonId)
{
    auto* grid = dynamic_cast<CButtonGridCtrl*>(panel->FindWindow(gridId));
    ASSERT_NE(grid, nullptr);
    CBmpBtnClass* button = grid->GetButton(grid->GetModel().indexOfId(buttonId));
    ASSERT_NE(button, nullptr);
    button->SetCheck(button->GetCheck() ? 0 : 1);
    qm::SendNotify(grid, button, buttonId, NTF_BUTTON_CLICK);
    wxTheApp->ProcessPendingEvents();
}

std::unique_ptr<CStarObject> makeStar()
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(40.0f);
    star->SetParameters(1.0f, 5, 0.0f, 0.0f, 1);
    return star;
}

std::unique_ptr<CElipseObject> makeEllipse()
{
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect box{0, 0, 80, 50};
    ellipse->Rebuild(&box);
    return ellipse;
}

// One undo step took the scene back to before.
void expectOneUndoStep(PanelSession& s, const std::vector<uint8_t>& before)
{
    ASSERT_TRUE(s.h().testScene().undo().CanUndo());
    EXPECT_EQ(s.h().testScene().undo().Undo(), 1);
    EXPECT_EQ(s.h().testScene().bytes(), before);
    EXPECT_FALSE(s.h().testScene().undo().CanUndo());
}

} // namespace

TEST(ShapeToolPanelsWx, TheEllipsePanelCorrectsItsAnglesAndEditsTheSelectedEllipse)
{
    struct Case
    {
        float start, end;
        float wantStart, wantEnd;
    };
    const Case cases[] = {{300, 100, 60, 100}, {90, 90, 90, 91}, {350, 5, 10, 5}, {30, 200, 30, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " / " << c.end);
        PanelSession s;
        auto* tool = s.select<CElipseTool>(qm::kToolElipse);
        wxWindow* panel = PanelSession::panelOf(*tool);
        ASSERT_NE(panel, nullptr);
        dynamic_cast<CEditCtrl*>(panel->FindWindow(qm::kIdElipseStart))->SetValue(c.start);
        type(panel, qm::kIdElipseEnd, c.end);
        EXPECT_EQ(valueOf(panel, qm::kIdElipseStart), c.wantStart);
        EXPECT_EQ(valueOf(panel, qm::kIdElipseEnd), c.wantEnd);
        EXPECT_EQ(tool->m_startAngle, c.wantStart);
        EXPECT_EQ(tool->m_endAngle, c.wantEnd);
        EXPECT_FALSE(s.h().testScene().undo().CanUndo()) << "nothing selected, nothing recorded";
    }

    // With an ellipse selected: "Fan" off and new angles in one undo step.
    PanelSession s;
    auto* tool = s.select<CElipseTool>(qm::kToolElipse);
    auto* ellipse = dynamic_cast<CElipseObject*>(s.add(makeEllipse()));
    s.h().scene().NotifyViews(nullptr, 4);
    wxWindow* panel = PanelSession::panelOf(*tool);
    EXPECT_EQ(valueOf(panel, qm::kIdElipseWidth), 80.0);
    const std::vector<uint8_t> before = s.h().testScene().bytes();
    type(panel, qm::kIdElipseStart, 45.0);
    ellipse = dynamic_cast<CElipseObject*>(s.h().scene().GetObjectAt(0));
    EXPECT_EQ(ellipse->m_startAngle, 45.0f);
    EXPECT_EQ(tool->m_startAngle, 45.0f);
    expectOneUndoStep(s, before);
}

TEST(ShapeToolPanelsWx, TheStarPanelReachesTheToolAndTheSelectedStar)
{
    PanelSession s;
    auto* tool = s.select<CStarTool>(qm::kToolStar);
    wxWindow* panel = PanelSession::panelOf(*tool);
    ASSERT_NE(panel, nullptr);
    type(panel, qm::kIdStarEdgeCount, 7);
    type(panel, qm::kIdStarRoundness, 0.5);
    EXPECT_EQ(tool->m_edgeCount, 7);
    EXPECT_EQ(tool->m_roundness, 0.5f);
    EXPECT_FALSE(s.h().testScene().undo().CanUndo());

    // The selected star takes the panel's values: 14 nodes with handles.
    s.add(makeStar());
    s.h().scene().NotifyViews(nullptr, 4);
    EXPECT_EQ(valueOf(panel, qm::kIdStarEdgeCount), 5.0) << "the panel shows the selected star";
    const std::vector<uint8_t> before = s.h().testScene().bytes();
    type(panel, qm::kIdStarEdgeCount, 7);
    type(panel, qm::kIdStarRoundness, 0.5);
    auto* star = dynamic_cast<CStarObject*>(s.h().scene().GetObjectAt(0));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->m_edgeCount, 7);
    EXPECT_EQ(star->m_roundness, 0.5f);
    const CPathNodeArray& nodes = *star->m_outline->GetSubPaths()[0]->m_nodes;
    ASSERT_EQ(nodes.GetSize(), 14);
    EXPECT_NE(nodes[1].m_inControl, nodes[1].m_anchor) << "roundness gives the nodes handles";
    EXPECT_EQ(tool->m_edgeCount, 7);
    // Two committed edits: two steps, the first back to the five-pointed star.
    ASSERT_EQ(s.h().testScene().undo().Undo(), 1);
    ASSERT_EQ(s.h().testScene().undo().Undo(), 1);
    EXPECT_EQ(s.h().testScene().bytes(), before);

    // A ratio above 1 (a second drag can make one) is shown, not clipped.
    dynamic_cast<CStarObject*>(s.h().scene().GetObjectAt(0))->m_ratio = 1.4f;
    s.h().scene().NotifyViews(nullptr, 4);
    EXPECT_NEAR(valueOf(panel, qm::kIdStarRatio), 1.4, 1e-6);
}

TEST(ShapeToolPanelsWx, ThePenPanelSetsTheModesAndClosesTheSelectedCurve)
{
    PanelSession s;
    auto* tool = s.select<CCurveTool>(qm::kToolCurve);
    wxWindow* panel = PanelSession::panelOf(*tool);
    ASSERT_NE(panel, nullptr);
    // Without a curve to edit every mode is still the tool's.
    const int modes[][2] = {{qm::kIdPenModify, 1}, {qm::kIdPenInsert, 2}, {qm::kIdPenTotal, 3}, {qm::kIdPenNew, 0}};
    for (const auto& [id, mode] : modes) {
        clickGrid(panel, qm::kIdPathGrid, id);
        EXPECT_EQ(tool->m_editMode, mode) << id;
    }
    // The width slider shows only for new open curves.
    EXPECT_FALSE(panel->FindWindow(qm::kIdPenLineWidth)->IsShown()) << "closed by default";

    // "Close Curve" opens and closes the selected curve at once, no undo step.
    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(40, 0, nullptr);
    path.AddNode(40, 30, nullptr);
    path.SetClosed(1);
    auto* curve = dynamic_cast<CCurverObject*>(s.add(std::make_unique<CCurverObject>(path, 2, CPaintBrush())));
    ASSERT_EQ(curve->IsClosed(), 1);
    clickGrid(panel, qm::kIdPathGrid, qm::kIdPenClose);
    EXPECT_EQ(curve->IsClosed(), 0);
    EXPECT_EQ(tool->m_closed, 0);
    EXPECT_TRUE(panel->FindWindow(qm::kIdPenLineWidth)->IsShown());
    EXPECT_FALSE(s.h().testScene().undo().CanUndo());
    clickGrid(panel, qm::kIdPathGrid, qm::kIdPenClose);
    EXPECT_EQ(curve->IsClosed(), 1);

    // Modes 1 to 3 reach the selected curve's path.
    clickGrid(panel, qm::kIdPathGrid, qm::kIdPenTotal);
    EXPECT_EQ(curve->GetEditFrame().m_curveTracker.GetEditMode(), 3);
}

TEST(ShapeToolPanelsWx, SaveKeepsTheCurveInsideTheDataFolder)
{
    PanelSession s;
    auto* tool = s.select<CCurveTool>(qm::kToolCurve);
    wxWindow* panel = PanelSession::panelOf(*tool);
    CPathFrame path;
    path.AddNode(0, 0, nullptr);
    path.AddNode(40, 10, nullptr);
    s.add(std::make_unique<CCurverObject>(path, 2, CPaintBrush()));
    const std::filesystem::path data = GetDataDir();
    struct Case
    {
        const char* typed;
        const char* file;
    };
    const Case cases[] = {{"Wave", "SpecialGraphicWave.dat"}, {"../x", "SpecialGraphic___x.dat"},
                          {"..\\..\\y", "SpecialGraphic______y.dat"}};
    for (const Case& c : cases) {
        dynamic_cast<wxTextCtrl*>(panel->FindWindow(qm::kIdPenSaveName))->SetValue(c.typed);
        wxCommandEvent click(wxEVT_BUTTON, qm::kIdPenSave);
        click.SetEventObject(panel->FindWindow(qm::kIdPenSave));
        panel->ProcessWindowEvent(click);
        EXPECT_TRUE(std::filesystem::exists(data / c.file)) << c.typed;
    }
    EXPECT_FALSE(std::filesystem::exists(data.parent_path().parent_path() / "x.dat"));
    EXPECT_FALSE(std::filesystem::exists(data.parent_path() / "SpecialGraphic.dat"));
}

TEST(ShapeToolPanelsWx, SelectShapeAndTheLineWidthReachTheirTools)
{
    const qm::test::TempDir dir;
    const std::string settings = dir.path() + "/RZV.ini";
    {
        PanelSession s(settings);
        auto* rect = s.select<CRectTool>(qm::kToolRect);
        wxWindow* panel = PanelSession::panelOf(*rect);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->FindWindow(qm::kIdRectParameter)->IsShown());
        clickGrid(panel, qm::kIdRectShapeBar, qm::kIdRectShapeFirst + 3);
        EXPECT_EQ(rect->m_shapeType, 3);
        clickGrid(panel, qm::kIdRectShapeBar, qm::kIdRectShapeFirst + qm::kShapeRoundRect);
        EXPECT_TRUE(panel->FindWindow(qm::kIdRectParameter)->IsShown());
        EXPECT_EQ(panel->FindWindow(qm::kIdRectParameterLabel)->GetLabel(), "Arc Angle Radius");
        type(panel, qm::kIdRectParameter, 20);
        EXPECT_EQ(rect->m_shapeParameter, 20);
        clickGrid(panel, qm::kIdRectShapeBar, qm::kIdRectShapeFirst + 3);
        // A drag makes the right arrow's outline.
        s.h().canvas().move({60, 40}).leftUp({60, 40});
        rect->OnLButtonDown(ToolHarness::press({10, 10}));
        ASSERT_EQ(s.h().scene().GetObjectCount(), 1);
        CPathFrame arrow;
        const qm::Rect box{10, 10, 60, 40};
        arrow.BuildShape(3, &box, 0.0f);
        EXPECT_EQ(s.h().scene().GetObjectAt(0)->m_outline->GetSubPaths()[0]->m_nodes->GetSize(),
                  arrow.GetNodeCount());

        auto* line = s.select<CFreeHandLineTool>(qm::kToolFreeHandLine);
        wxWindow* widthPage = PanelSession::panelOf(*line);
        ASSERT_NE(widthPage, nullptr);
        EXPECT_EQ(valueOf(widthPage, qm::kIdLineWidth), line->m_width);
        type(widthPage, qm::kIdLineWidth, 37);
        EXPECT_EQ(line->m_width, 37);

        auto* curve = s.select<CCurveTool>(qm::kToolCurve);
        wxWindow* pen = PanelSession::panelOf(*curve);
        clickGrid(pen, qm::kIdPathGrid, qm::kIdPenClose);
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(pen->FindWindow(qm::kIdPenLineWidth));
        slider->SetValueAndEdit(12.0f);
        send(pen, CCN_END, qm::kIdPenLineWidth);
        EXPECT_EQ(curve->m_lineWidth, 12);
    }
    // A restart: the widths come back from the settings file.
    PanelSession s(settings);
    EXPECT_EQ(s.select<CFreeHandLineTool>(qm::kToolFreeHandLine)->m_width, 37);
    auto* curve = s.select<CCurveTool>(qm::kToolCurve);
    EXPECT_EQ(curve->m_lineWidth, 12);
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(PanelSession::panelOf(*curve)->FindWindow(qm::kIdPenLineWidth));
    EXPECT_EQ(slider->GetValue(), 12.0f);
}
