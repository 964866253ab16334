/*
 * Lays out two slider dialogs and keeps a parameter record in step with their controls. A slider
 * notification runs send, which copies the controls into m_params and then hands the record to the
 * filter run. OnInit goes the other way: it sets the slider ranges, starts the preview and loads
 * the record into the controls. Controls are reached by id, so the constructor has to create each
 * id that exchange names.
 */
#include "filters/dialogs/adjust_dlgs_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/sizer.h>

namespace {

// In dialog units; addSlider turns them into pixels for the dialog.
constexpr int kSliderWidth = 150;
constexpr int kSliderHeight = 22;

CSliderCtrlEdit* addSlider(wxWindow* dialog, wxSizer* sizer, int id, const char* text)
{
    auto* slider = new CSliderCtrlEdit;
    slider->Create(dialog, id,
                   wxRect(wxPoint(0, 0), qm::DialogUnitsToPixels(dialog, wxSize(kSliderWidth, kSliderHeight))), 0,
                   text);
    sizer->Add(slider, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 6));
    return slider;
}

// A change while a slider moves, and the value typed into its edit box
// once committed, reach the filter.
template <class Dialog> void bindSliderChanges(Dialog* dialog, void (Dialog::*send)())
{
    // Bound without an id, so one pair of handlers serves all sliders of the dialog. They hold a
    // plain dialog pointer, which cannot outlast its target because the handlers go away with the
    // dialog.
    for (int code : {CCN_CHANGING, CCN_END})
        dialog->Bind(qm::CommandNotifyEvent(code), [dialog, send](wxCommandEvent&) { (dialog->*send)(); });
}

} // namespace

CSaturationHueDlg::CSaturationHueDlg(wxWindow* parent, qm::FilterRun& run, const qm::SaturationHueParams& params)
    : qm::FilterDialogBase(parent, run, qm::kSaturationHueTemplate, qm::kSaturationHueCaption), m_params(params)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    addSlider(this, top, qm::kSaturationSliderId, qm::kSaturationText);
    addSlider(this, top, qm::kHueSliderId, qm::kHueText);
    // Part of the record, never shown: both stay 0.
    addSlider(this, top, qm::kBrightnessSliderId, qm::kBrightnessText)->Hide();
    addSlider(this, top, qm::kContrastSliderId, qm::kContrastText)->Hide();
    top->Add(MakeButtons(qm::kOkUpperText), wxSizerFlags().Expand().Border(wxALL, 2));
    // A sizer gives hidden windows no room, so the two spare sliders have to be hidden before this
    // fit.
    SetSizerAndFit(top);
    bindSliderChanges(this, &CSaturationHueDlg::send);
    // Any other notification the dialog gets sends the record too.
    Bind(qm::NotifyEvent(NTF_SLIDER_END), [this](qm::ControlNotifyEvent& e) {
        send();
        e.Skip();
    });
}

void CSaturationHueDlg::exchange(bool saving)
{
    // With saving true the controls are copied to m_params, with false m_params is copied to the
    // controls.
    qm::DataExchange dx{this, saving};
    DDX_SliderFloat(dx, qm::kBrightnessSliderId, m_params.brightness);
    DDX_SliderFloat(dx, qm::kHueSliderId, m_params.hue);
    DDX_SliderFloat(dx, qm::kSaturationSliderId, m_params.saturation);
    DDX_SliderFloat(dx, qm::kContrastSliderId, m_params.contrast);
}

void CSaturationHueDlg::OnInit()
{
    // Ranges come before values, so the exchange below loads each value into a slider that already
    // has its final limits.
    for (int id : {qm::kBrightnessSliderId, qm::kContrastSliderId, qm::kHueSliderId, qm::kSaturationSliderId})
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(FindWindow(id)))
            slider->SetRange(qm::kAdjustMin, qm::kAdjustMax);
    StartPreview();
    exchange(false);
}

void CSaturationHueDlg::send()
{
    // Without this copy first, the filter would get the values of the previous change.
    exchange(true);
    Run().RequestParameters(m_params);
}

CBrightnessContrastDlg::CBrightnessContrastDlg(wxWindow* parent, qm::FilterRun& run,
                                               const qm::BrightnessContrastParams& params)
    : qm::FilterDialogBase(parent, run, qm::kBrightnessContrastTemplate, qm::kBrightnessContrastCaption),
      m_params(params)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    addSlider(this, top, qm::kBrightnessSliderId, qm::kBrightnessText);
    addSlider(this, top, qm::kContrastSliderId, qm::kContrastText);
    top->Add(MakeButtons(qm::kOkUpperText), wxSizerFlags().Expand().Border(wxALL, 2));
    SetSizerAndFit(top);
    // NTF_SLIDER_END is not bound here, so this record is sent on CCN_CHANGING and CCN_END alone.
    bindSliderChanges(this, &CBrightnessContrastDlg::send);
}

void CBrightnessContrastDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    // This record goes through the int exchange, while the saturation and hue record uses the
    // float one.
    DDX_SliderInt(dx, qm::kBrightnessSliderId, m_params.brightness);
    DDX_SliderInt(dx, qm::kContrastSliderId, m_params.contrast);
}

void CBrightnessContrastDlg::OnInit()
{
    for (int id : {qm::kBrightnessSliderId, qm::kContrastSliderId})
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(FindWindow(id)))
            slider->SetRange(qm::kAdjustMin, qm::kAdjustMax);
    StartPreview();
    exchange(false);
}

void CBrightnessContrastDlg::send()
{
    exchange(true);
    Run().RequestParameters(m_params);
}
