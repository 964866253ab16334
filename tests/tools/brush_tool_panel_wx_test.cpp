// The brush tool's option panel on a display: its value exchange with the
// brush (the aspect as a whole percentage), the changes going back to the
// tool through the tool manager, the colour and the picked brushes.
#include "scene/tool_manager.h"
#include "tests/support/panel_input_wx.h"
#include "tests/support/tool_harness.h"
#include "tools/brush_tool.h"
#include "tools/brush_tool_panel_wx.h"
#include "tools/option_panel_ids.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_ids.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

namespace {

using qm::test::ToolHarness;

using qm::test::clickCheck;
using qm::test::commitSlider;
using qm::test::slider;

// A top-level frame to host the panel. It goes through Destroy() rather than delete, as wxWidgets
// asks for windows that may still have events waiting, and it takes its child windows with it,
// which is why the tests never delete a panel they created on it.
struct PanelFrame
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "panel", wxPoint(20, 20), wxSize(260, 420));
    ~PanelFrame() { frame->Destroy(); }
};

TEST(BrushToolPanelWx, AspectTravelsAsAWholePercentage)
{
    PanelFrame f;
    auto* panel = new CBrushToolPanel;
    ASSERT_TRUE(panel->Create(f.frame));
    CPaintBrush brush;
    brush.m_size = 42.0f;
    // 0.456 is 45.6 %, which the slider shows rounded as 46. Reading it back gives 46 / 100 =
    // 0.46, so an exchange can change the aspect once, by less than half a percent.
    brush.m_aspect = 0.456f;
    brush.m_angle = 30.0f;
    brush.m_spacing = 250.0f;
    panel->Show(brush);
    EXPECT_EQ(slider(panel, qm::kIdBrushAspect)->GetValue(), 46.0f);
    EXPECT_EQ(slider(panel, qm::kIdBrushSize)->GetValue(), 42.0f);
    EXPECT_EQ(slider(panel, qm::kIdBrushAngle)->GetValue(), 30.0f);
    EXPECT_EQ(slider(panel, qm::kIdBrushSpacing)->GetValue(), 250.0f);
    EXPECT_FLOAT_EQ(panel->Refresh().m_aspect, 0.46f);

    // 29 % stays 29 on every later exchange, though 0.29f is not exact.
    slider(panel, qm::kIdBrushAspect)->SetValueAndEdit(29.0f);
    // 0.29f is stored slightly below 0.29, so cutting off the fraction of its percentage could
    // show 28, and each further round could lose another one. Feeding Refresh() back into Show()
    // three times would reveal such a drift.
    for (int i = 0; i < 3; ++i) {
        const CPaintBrush back = panel->Refresh();
        panel->Show(back);
        EXPECT_EQ(slider(panel, qm::kIdBrushAspect)->GetValue(), 29.0f) << i;
    }
    // The ranges hold the sliders.
    float lo = 0, hi = 0;
    // Both bounds start at 0, which neither range contains, so a call that left them unfilled
    // would fail the checks.
    slider(panel, qm::kIdBrushSize)->GetRange(lo, hi);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 255.0f);
    slider(panel, qm::kIdBrushSpacing)->GetRange(lo, hi);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 1000.0f);
}

// The palette with the build's tools: picking the brush shows its panel.
struct BrushOnPalette
{
    // The order of the members matters: the destructor body asks for the palette's destruction
    // first, then the frame goes, and last the harness, whose scene and context the palette was
    // created with.
    ToolHarness h;
    PanelFrame f;
    CToolDlg* palette = new CToolDlg;
    CBrushTool* tool = nullptr;
    CBrushToolPanel* panel = nullptr;

    // Picks the brush as a press of its palette button would, then looks for the visible brush
    // panel among the option page's children. tool and panel stay null when not found, and because
    // gtest's ASSERT macros cannot be used in a constructor, each test has to check the pointers
    // it needs before using them.
    BrushOnPalette()
    {
        EXPECT_TRUE(palette->Create(f.frame, h.scene(), h.context()));
        f.frame->Show();
        palette->OnToolButton(qm::kToolBrush);
        tool = dynamic_cast<CBrushTool*>(h.tools().GetCurrentTool());
        if (tool)
            for (wxWindow* child : palette->GetOptionPage()->GetChildren())
                if (auto* p = dynamic_cast<CBrushToolPanel*>(child); p && p->IsShown())
                    panel = p;
    }
    ~BrushOnPalette() { palette->Destroy(); }
};

TEST(BrushToolPanelWx, ShowsTheToolsBrushAndCommittedChangesReachTheTool)
{
    BrushOnPalette b;
    ASSERT_NE(b.tool, nullptr);
    ASSERT_NE(b.panel, nullptr);
    EXPECT_EQ(slider(b.panel, qm::kIdBrushSize)->GetValue(), b.tool->GetBrush()->m_size);
    EXPECT_EQ(b.panel->GetPreview()->GetId(), qm::kIdBrushPreview);

    // Each commit is checked on the tool's own brush, not on the panel, so the value must have
    // made the whole way back. The aspect is converted again on that way: 50 on the slider is 0.5
    // in the brush.
    commitSlider(b.panel, qm::kIdBrushSize, 77.0f);
    EXPECT_EQ(b.tool->GetBrush()->m_size, 77.0f);
    commitSlider(b.panel, qm::kIdBrushAspect, 50.0f);
    EXPECT_FLOAT_EQ(b.tool->GetBrush()->m_aspect, 0.5f);
    commitSlider(b.panel, qm::kIdBrushAngle, 90.0f);
    EXPECT_EQ(b.tool->GetBrush()->m_angle, 90.0f);
    // The tool's stamp is prepared for the new settings.
    EXPECT_NE(b.tool->GetBrush()->GetStampImage(), nullptr);

    clickCheck(b.panel, qm::kIdLineCheck);
    EXPECT_EQ(b.tool->m_lineMode, 1);
    // The second flag is still 0 here, so the click on the line check changed that option alone.
    EXPECT_EQ(b.tool->m_protectTransparent, 0);
    clickCheck(b.panel, qm::kIdNotDrawOnTransparent);
    EXPECT_EQ(b.tool->m_protectTransparent, 1);

    b.panel->ChooseColour(0xFF20C040u);
    EXPECT_EQ(b.tool->GetBrush()->m_material.m_color, 0xFF20C040u);
    // The size committed earlier survives the colour change.
    EXPECT_EQ(b.tool->GetBrush()->m_size, 77.0f);

    // A fresh panel (the tool shows one at every activation) takes the
    // tool's brush and flags; the old one is gone.
    ASSERT_NE(b.tool->ShowOptionPanel(), nullptr);
    // From here b.panel refers to the replaced panel and must not be used; the new one is looked
    // up through the page's children.
    wxCheckBox* line = nullptr;
    int panels = 0;
    for (wxWindow* child : b.palette->GetOptionPage()->GetChildren()) {
        // A window scheduled for destruction can remain in its parent's child list for a while.
        // Such panels are skipped, so the count covers live ones only.
        if (auto* p = dynamic_cast<CBrushToolPanel*>(child); p && !p->IsBeingDeleted()) {
            ++panels;
            line = dynamic_cast<wxCheckBox*>(p->FindWindow(qm::kIdLineCheck));
            EXPECT_EQ(slider(p, qm::kIdBrushSize)->GetValue(), 77.0f);
        }
    }
    EXPECT_EQ(panels, 1);
    ASSERT_NE(line, nullptr);
    // The tick comes from m_lineMode, set to 1 by the click on the earlier panel.
    EXPECT_TRUE(line->GetValue());
}

TEST(BrushToolPanelWx, APickedBrushKeepsThePanelsColour)
{
    BrushOnPalette b;
    ASSERT_NE(b.panel, nullptr);
    // Chosen before the pick and different from the picked brush's own colour, so the final check
    // can tell which of the two was kept.
    b.panel->ChooseColour(0xFF112233u);
    CPaintBrush picked;
    picked.m_size = 12.0f;
    picked.m_spacing = 80.0f;
    picked.m_name = "Picked";
    picked.m_material.m_color = 0xFFFF0000u;

    // As the brush library sends it: the record rides with the notification.
    qm::ControlNotifyEvent event(qm::NotifyEventType(NTF_BRUSH_PICKED), 1);
    event.SetCode(NTF_BRUSH_PICKED);
    // The payload is a pointer to a local brush. That works because ProcessEvent() handles the
    // event before it returns; a queued event could outlive the record.
    event.SetPayload(&picked);
    b.panel->GetEventHandler()->ProcessEvent(event);

    const CPaintBrush* brush = b.tool->GetBrush();
    EXPECT_EQ(brush->m_size, 12.0f);
    EXPECT_EQ(brush->m_spacing, 80.0f);
    EXPECT_EQ(brush->m_name, "Picked");
    EXPECT_EQ(brush->m_material.m_color, 0xFF112233u);
    EXPECT_EQ(slider(b.panel, qm::kIdBrushSize)->GetValue(), 12.0f);
}

TEST(BrushToolPanelWx, TheEditorKeepsTheColourAndTheChosenStyleAndCancelChangesNothing)
{
    BrushOnPalette b;
    ASSERT_NE(b.panel, nullptr);
    b.panel->ChooseColour(0xFF445566u);
    int runs = 0;
    bool answer = false;
    b.panel->SetBrushEditor([&](wxWindow*, CPaintBrush& brush) {
        ++runs;
        EXPECT_EQ(brush.m_material.m_color, 0xFF445566u) << "the editor edits a copy of the panel's brush";
        brush.m_size = 55.0f;
        brush.m_style = kBrushStyleChalk;
        brush.m_material.m_color = 0xFFFF0000u; // the editor gives its material back to nobody
        return answer;
    });
    const float before = b.tool->GetBrush()->m_size;
    // The preview's double click asks for the editor; Cancel leaves all.
    qm::ControlCommandEvent request(qm::CommandNotifyEventType(qm::kBrushEditRequest), qm::kIdBrushPreview);
    request.SetInt(qm::kBrushEditRequest);
    b.panel->GetEventHandler()->ProcessEvent(request);
    // Shows that the request did reach the editor; without this, an unchanged size could just mean
    // that nothing had run.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(b.tool->GetBrush()->m_size, before);

    answer = true;
    // The second run enters through the chooser directly. The colour check inside the editor runs
    // again, so it would also notice the red of the cancelled run if that had stayed in the panel.
    b.panel->OnBrushChooser();
    const CPaintBrush* brush = b.tool->GetBrush();
    EXPECT_EQ(brush->m_size, 55.0f);
    EXPECT_EQ(brush->m_style, kBrushStyleChalk) << "the brush panel keeps the editor's style";
    EXPECT_EQ(brush->m_material.m_color, 0xFF445566u);
    EXPECT_EQ(slider(b.panel, qm::kIdBrushSize)->GetValue(), 55.0f);
    EXPECT_EQ(b.panel->GetPreview()->GetBrush().m_size, 55.0f);
}

TEST(BrushToolPanelWx, ThePanelReceivesPickedBrushesWhileItLives)
{
    // Clears a target an earlier test may have left, so the checks below concern this panel only.
    SetBrushTargetWnd(nullptr);
    {
        BrushOnPalette b;
        ASSERT_NE(b.panel, nullptr);
        EXPECT_EQ(GetBrushTargetWnd(), b.panel);
    }
    // Destroy() may leave the actual deletion to the event loop; yielding lets it happen before
    // the target is checked.
    wxTheApp->Yield();
    EXPECT_EQ(GetBrushTargetWnd(), nullptr);
}

TEST(BrushToolPanelWx, WithoutAPanelApplyingChangesNothing)
{
    // Tools without a palette: nothing has shown an option panel, so the tool has none to read its
    // options from.
    ToolHarness h;
    h.createTools();
    auto* tool = dynamic_cast<CBrushTool*>(h.tools().GetToolById(qm::kToolBrush));
    ASSERT_NE(tool, nullptr);
    // Set by hand so that an overwrite with other values would show up in the checks below.
    tool->GetBrush()->m_size = 33.0f;
    tool->m_lineMode = 1;
    tool->ApplyOptions(nullptr);
    EXPECT_EQ(tool->GetOptionPanel(), nullptr);
    EXPECT_EQ(tool->GetBrush()->m_size, 33.0f);
    EXPECT_EQ(tool->m_lineMode, 1);
}

} // namespace
