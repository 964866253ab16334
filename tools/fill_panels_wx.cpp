/*
 * Builds the wx option panels of the fill tool and the magic wand. The options host hands a maker
 * the page and the tool; the maker casts the tool to its own type, fills the controls from it and
 * binds their change events to the tool's setters. Nothing is written back when a panel closes, as
 * the tool already has each value.
 */
#include "tools/fill_panels_wx.h"

#include "tools/fill_tool.h"
#include "tools/magic_wood_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/clrpicker.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <cmath>
#include <functional>

namespace {

constexpr const char* kToleranceCaption = "Allow Error|";
constexpr const char* kColorLabel = "Color";
constexpr int kPanelWidth = 200;
constexpr int kSliderHeight = 36;
constexpr int kColorRowHeight = 30;

// The tolerance slider at the given height of the panel; each change of its
// value goes to set.
void addToleranceSlider(wxPanel* panel, int top, int value, std::function<void(int)> set)
{
    auto* slider = new CSliderCtrlEdit;
    slider->Create(panel, qm::kToleranceSliderId, wxRect(0, top, kPanelWidth, kSliderHeight), 0, kToleranceCaption);
    slider->SetRange(0, qm::kMaxFillTolerance);
    slider->SetValueAndEdit(static_cast<float>(value));
    // The handler rounds instead of cutting off, so a slider value of 12.6 sets 13, not 12.
    panel->Bind(
        qm::CommandNotifyEvent(CCN_CHANGING),
        [slider, set = std::move(set)](wxCommandEvent&) { set(static_cast<int>(std::lround(slider->GetValue()))); },
        qm::kToleranceSliderId);
}

wxColour colourOf(uint32_t argb)
{
    // Each cast keeps the low byte after the shift: 0x80FF4020 gives red 255, green 64, blue 32
    // and alpha 128.
    return wxColour(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                    static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

uint32_t argbOf(const wxColour& c)
{
    // The inverse of colourOf. The channels are widened before the shift, since an alpha of 128 or
    // more shifted by 24 would not fit a signed int.
    return static_cast<uint32_t>(c.Alpha()) << 24 | static_cast<uint32_t>(c.Red()) << 16 |
           static_cast<uint32_t>(c.Green()) << 8 | static_cast<uint32_t>(c.Blue());
}

wxWindow* makeFillPanel(wxWindow* page, CTool& tool)
{
    // A tool of another type gets no panel. The handlers below keep this bare pointer, so the tool
    // must outlive the panel.
    auto* fill = dynamic_cast<CFillTool*>(&tool);
    if (!fill)
        return nullptr;
    auto* panel = new wxPanel(page, wxID_ANY);
    new wxStaticText(panel, wxID_ANY, kColorLabel, wxPoint(0, 6));
    auto* colour =
        new wxColourPickerCtrl(panel, qm::kFillColorControlId, colourOf(fill->GetFillColor()), wxPoint(60, 0),
                               wxSize(kPanelWidth - 60, kColorRowHeight - 4), wxCLRP_DEFAULT_STYLE | wxCLRP_SHOW_ALPHA);
    colour->Bind(wxEVT_COLOURPICKER_CHANGED,
                 [fill](wxColourPickerEvent& event) { fill->SetFillColor(argbOf(event.GetColour())); });
    addToleranceSlider(panel, kColorRowHeight, fill->GetTolerance(), [fill](int v) { fill->SetTolerance(v); });
    return panel;
}

wxWindow* makeWandPanel(wxWindow* page, CTool& tool)
{
    auto* wand = dynamic_cast<CMagicWoodTool*>(&tool);
    if (!wand)
        return nullptr;
    auto* panel = new wxPanel(page, wxID_ANY);
    addToleranceSlider(panel, 0, wand->GetTolerance(), [wand](int v) { wand->SetTolerance(v); });
    return panel;
}

} // namespace

namespace qm {

void RegisterFillPanels(WxToolOptionsHost& host)
{
    host.RegisterPanel(kToolFill, makeFillPanel);
    host.RegisterPanel(kToolMagicWood, makeWandPanel);
}

} // namespace qm
