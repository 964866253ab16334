// Every tool's option panel on a display, each tool picked on the palette as
// a user picks it, a paint object selected: a value typed into any of its
// number fields, any slider let go, any box ticked sets the tool (the panel
// made again shows it) and records no undo step; the picture stays as it
// was. Two panels hold values of the selected object itself rather than of
// the tool: the paint object tool's (its area) and the mask tool's (its
// mask's softness).
#include "scene/objects/painter_object.h"
#include "scene/undo/command_manager.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/tool_palette_wx.h"
#include "tools/option_panel_ids.h"
#include "tools/palette_table.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qm::test::ToolPalette;
using qm::test::ToolPlace;

// Every tool of the palette: a single entry, or each sub-tool of a group.
std::vector<ToolPlace> everyTool()
{
    std::vector<ToolPlace> places;
    for (const qm::PaletteRow& row : qm::PaletteRows()) {
        if (!row.isGroup()) {
            places.push_back({row.id, 0, 0});
            continue;
        }
        for (size_t i = 0; i < row.subTools.size(); ++i)
            places.push_back({row.subTools[i].id, row.id, static_cast<int>(i)});
    }
    return places;
}

// A committed change of a number, as the control reports it to its owner.
void reportEnd(wxWindow* control)
{
    wxCommandEvent end(qm::CommandNotifyEventType(CCN_END), control->GetId());
    end.SetInt(CCN_END);
    end.SetEventObject(control);
    control->GetParent()->GetEventHandler()->ProcessEvent(end);
}

// A value inside the control's range other than the one it shows.
double anotherValue(double value, double minimum, double maximum)
{
    const double next = value + 1.0 <= maximum ? value + 1.0 : value - 1.0;
    return std::clamp(next, minimum, maximum);
}

// Every number field, slider and check box of the panel, edited once.
int editEveryControl(wxWindow* window)
{
    int edited = 0;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(child)) {
            float lo = 0.0f;
            float hi = 0.0f;
            slider->GetRange(lo, hi);
            slider->SetValueAndEdit(static_cast<float>(anotherValue(slider->GetValue(), lo, hi)));
            reportEnd(slider);
            ++edited;
        } else if (auto* edit = dynamic_cast<CEditCtrl*>(child)) {
            double lo = 0.0;
            double hi = 0.0;
            edit->GetRange(lo, hi);
            edit->SetValue(anotherValue(edit->GetValue(), lo, hi));
            reportEnd(edit);
            ++edited;
        } else if (auto* box = dynamic_cast<wxCheckBox*>(child); box && box->IsShown()) {
            box->SetValue(!box->GetValue());
            wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
            clicked.SetEventObject(box);
            clicked.SetInt(box->GetValue() ? 1 : 0);
            box->GetEventHandler()->ProcessEvent(clicked);
            ++edited;
        } else {
            edited += editEveryControl(child);
        }
    }
    return edited;
}

// Fields that show the selected object rather than the tool: the ellipse
// tool's "Width" and "Height" are the selected ellipse's size.
bool showsTheSelectedObject(const wxWindow* control)
{
    return control->GetId() == qm::kIdElipseWidth || control->GetId() == qm::kIdElipseHeight;
}

// What every number field, slider and shown check box of the panel holds
// for the tool, in the panel's order.
std::vector<double> controlValues(wxWindow* window)
{
    std::vector<double> values;
    for (wxWindow* child : window->GetChildren()) {
        if (showsTheSelectedObject(child))
            continue;
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(child)) {
            values.push_back(slider->GetValue());
        } else if (auto* edit = dynamic_cast<CEditCtrl*>(child)) {
            values.push_back(edit->GetValue());
        } else if (auto* box = dynamic_cast<wxCheckBox*>(child); box && box->IsShown()) {
            values.push_back(box->GetValue() ? 1.0 : 0.0);
        } else {
            const std::vector<double> inner = controlValues(child);
            values.insert(values.end(), inner.begin(), inner.end());
        }
    }
    return values;
}

// A paint object selected on the palette's picture, as a user has one
// while choosing a paint tool's options.
void selectPaintObject(ToolPalette& pal)
{
    CPixelBuffer px(qm::Rect{0, 0, 32, 32});
    std::fill(px.Data(), px.Data() + px.PixelCount(), 0xFF406080u);
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(px));
    pal.h.testScene().add(std::move(painter))->SetSelected(1);
}

} // namespace

// Each value reaches the tool, and none records a step: the panel made again
// when the tool is picked again (from the tool's own values) shows every
// value set before.
TEST(ToolOptionsWx, EveryOptionReachesItsToolAndRecordsNoStep)
{
    const ToolPlace arrow{qm::kToolArrow, 0, 0};
    int panels = 0;
    for (const ToolPlace& place : everyTool()) {
        SCOPED_TRACE(place.toolId);
        // Some tools' default fills name image files.
        qm::test::ImageReaderScope images;
        ToolPalette pal;
        selectPaintObject(pal);
        wxWindow* panel = pal.pick(place);
        if (!panel)
            continue;
        ++panels;
        const std::vector<uint8_t> before = pal.h.testScene().bytes();
        const int edited = editEveryControl(panel);
        const std::vector<double> set = controlValues(panel);
        if (place.toolId == qm::kToolPaintObject || place.toolId == qm::kToolObjectMask) {
            EXPECT_GT(edited, 0);
        } else {
            EXPECT_FALSE(pal.h.testScene().undo().CanUndo()) << edited << " controls edited";
            EXPECT_EQ(pal.h.testScene().bytes(), before);
        }
        pal.pick(arrow);
        wxWindow* again = pal.pick(place);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(controlValues(again), set);
    }
    EXPECT_GT(panels, 15);
}
