// The fill tool's and the magic wand's option panels on a page: made with
// the tool's values, and a change in a panel reaching the tool.
#include "tools/fill_panels_wx.h"

#include "tests/support/tool_harness.h"
#include "tools/fill_tool.h"
#include "tools/magic_wood_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// Moves the panel's slider to the value as a drag would and says so.
void slideTo(wxWindow* panel, float value)
{
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(panel->FindWindow(qm::kToleranceSliderId));
    // A failed ASSERT_NE returns from this helper only, so the calling test runs on and fails at
    // its own tolerance check.
    ASSERT_NE(slider, nullptr);
    slider->SetValueAndEdit(value);
    // The notification is built by hand and handled before ProcessWindowEvent returns, so the
    // caller can read the tool's tolerance on the next line.
    wxCommandEvent changing(qm::CommandNotifyEventType(CCN_CHANGING), qm::kToleranceSliderId);
    changing.SetEventObject(slider);
    panel->ProcessWindowEvent(changing);
}

} // namespace

TEST(FillPanelsWx, PanelsShowTheToolsValuesAndChangeThem)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "options", wxPoint(10, 10), wxSize(300, 300));
    wxPanel* page = new wxPanel(frame);
    qm::test::ToolHarness h;
    qm::WxToolOptionsHost host(page, wxRect(5, 40, 200, 80));
    qm::RegisterFillPanels(host);
    h.context().SetOptionsHost(&host);
    h.createTools();

    auto* fill = dynamic_cast<CFillTool*>(h.tools().GetToolById(qm::kToolFill));
    ASSERT_NE(fill, nullptr);
    // Set before the panel is shown, since the panel takes its values when it is made. 0x80102030
    // is alpha 0x80, red 0x10, green 0x20, blue 0x30, which the picker must show in wxColour's
    // order, alpha last.
    fill->SetFillColor(0x80102030u);
    fill->ShowOptionPanel();
    auto* panel = static_cast<qm::WxToolPanel*>(fill->GetOptionPanel());
    ASSERT_NE(panel, nullptr);
    auto* colour = dynamic_cast<wxColourPickerCtrl*>(panel->Window()->FindWindow(qm::kFillColorControlId));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetColour(), wxColour(0x10, 0x20, 0x30, 0x80));
    slideTo(panel->Window(), 90.0f);
    EXPECT_EQ(fill->GetTolerance(), 90);
    colour->SetColour(wxColour(1, 2, 3, 255));
    // SetColour sends no event of its own, so the pick is sent by hand; opaque (1, 2, 3) must
    // reach the tool as 0xFF010203.
    wxColourPickerEvent picked(colour, qm::kFillColorControlId, wxColour(1, 2, 3, 255));
    colour->ProcessWindowEvent(picked);
    EXPECT_EQ(fill->GetFillColor(), 0xFF010203u);

    auto* wand = dynamic_cast<CMagicWoodTool*>(h.tools().GetToolById(qm::kToolMagicWood));
    ASSERT_NE(wand, nullptr);
    wand->ShowOptionPanel();
    auto* wandPanel = static_cast<qm::WxToolPanel*>(wand->GetOptionPanel());
    ASSERT_NE(wandPanel, nullptr);
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(wandPanel->Window()->FindWindow(qm::kToleranceSliderId));
    ASSERT_NE(slider, nullptr);
    // The fill tool stands at 90 by now; the wand still shows the default, so the two tolerances
    // are separate.
    EXPECT_EQ(slider->GetValue(), static_cast<float>(qm::kDefaultFillTolerance));
    slideTo(wandPanel->Window(), 7.0f);
    EXPECT_EQ(wand->GetTolerance(), 7);
    // The tools go first, while the host and the windows of their panels still exist; the host is
    // a local declared after the harness and would otherwise be destroyed before them.
    h.tools().DeleteTools();
    frame->Destroy();
}
