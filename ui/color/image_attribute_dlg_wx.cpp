/*
 * Edits the image adjustment of a swatch through a set of controls and shows each change at once.
 * SetSwatch takes two copies of the adjustment: m_saved stays untouched for Cancel, while m_values
 * follows the controls. exchange moves values between m_values and the controls in either
 * direction, and applyToSwatch hands m_values to the swatch and has it notify its parent. While
 * m_hasImage is false, the controls change nothing.
 */
#include "ui/color/image_attribute_dlg_wx.h"

#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// A labelled slider of the dialog, in dialog units.
constexpr int kSliderWidth = 150;
constexpr int kSliderHeight = 22;

// Ties a slider's id and label to the float it edits through a pointer to member, so creation and
// exchange run over one table and a new slider needs only a new row.
struct SliderRow
{
    int id;
    const char* text;
    float qm::ImageAdjustment::*value;
};

const SliderRow kSliders[] = {
    {qm::kImageBrightnessId, qm::kImageBrightnessText, &qm::ImageAdjustment::brightness},
    {qm::kImageHueId, qm::kImageHueText, &qm::ImageAdjustment::hue},
    {qm::kImageSaturationId, qm::kImageSaturationText, &qm::ImageAdjustment::saturation},
    {qm::kImageContrastId, qm::kImageContrastText, &qm::ImageAdjustment::contrast},
};

} // namespace

CImageAttributeDlg::CImageAttributeDlg(wxWindow* parent)
    : wxDialog(parent, qm::kImageAttributeDlgId, wxString::FromUTF8(qm::kImageAttributeCaption))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, qm::kImageFillStyleLabel),
             wxSizerFlags().CentreVertical().Border(wxRIGHT));
    m_fillStyle = new wxChoice(this, qm::kImageFillStyleListId);
    for (const char* name : qm::kImageFillStyleNames)
        m_fillStyle->Append(name);
    row->Add(m_fillStyle, wxSizerFlags(1));
    top->Add(row, wxSizerFlags().Expand().Border());
    const wxSize sliderSize = qm::DialogUnitsToPixels(this, wxSize(kSliderWidth, kSliderHeight));
    for (const SliderRow& r : kSliders) {
        auto* slider = new CSliderCtrlEdit;
        slider->Create(this, r.id, wxRect(wxPoint(0, 0), sliderSize), 0, r.text);
        slider->SetRange(qm::kImageAdjustMin, qm::kImageAdjustMax);
        top->Add(slider, wxSizerFlags().Border(wxLEFT | wxRIGHT));
    }
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    m_flip = new wxCheckBox(this, qm::kImageFlipId, qm::kImageFlipText);
    m_mirror = new wxCheckBox(this, qm::kImageMirrorId, qm::kImageMirrorText);
    checks->Add(m_flip, wxSizerFlags().Border());
    checks->Add(m_mirror, wxSizerFlags().Border());
    top->Add(checks);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, wxSizerFlags().Expand().Border());
    SetSizerAndFit(top);

    // Any change shows at once: a slider let go, a check, a new fill style.
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { TakeValues(); });
    // Check box events are command events and travel up to the parent, so one binding on the
    // dialog serves both boxes.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { TakeValues(); });
    m_fillStyle->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { TakeValues(); });
    // These handlers do not skip the event, so wxDialog's own handling of the two buttons does not
    // run and each handler has to end the modal loop itself.
    Bind(wxEVT_BUTTON, &CImageAttributeDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CImageAttributeDlg::OnCancel, this, wxID_CANCEL);
}

// The dialog keeps the bare pointer, so the swatch must stay alive while the dialog can still
// apply values. Calling this again with an image also renews the copy that Cancel goes back to.
void CImageAttributeDlg::SetSwatch(CColorIconCtrl* swatch)
{
    m_swatch = swatch;
    const CImagePart* image = swatch ? swatch->GetMaterial().ImagePart() : nullptr;
    m_hasImage = image != nullptr;
    if (!m_hasImage)
        return;
    m_saved = image->m_adjustment;
    m_values = m_saved;
    exchange(false);
}

// With saving set the controls are read into m_values, otherwise they are filled from it. Filling
// sends no check box or choice event, so those controls do not call back into TakeValues.
void CImageAttributeDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    for (const SliderRow& r : kSliders)
        DDX_SliderFloat(dx, r.id, m_values.*r.value);
    if (saving) {
        // With nothing selected the old mode is kept. As a mode outside the list is shown as no
        // selection, such a mode survives an edit of the other values.
        if (m_fillStyle->GetSelection() != wxNOT_FOUND)
            m_values.tilingMode = m_fillStyle->GetSelection();
        m_values.verticalFlip = m_flip->GetValue() ? 1 : 0;
        m_values.horizontalFlip = m_mirror->GetValue() ? 1 : 0;
        return;
    }
    const int style = m_values.tilingMode;
    m_fillStyle->SetSelection(style >= 0 && style < static_cast<int>(m_fillStyle->GetCount()) ? style : wxNOT_FOUND);
    m_flip->SetValue(m_values.verticalFlip != 0);
    m_mirror->SetValue(m_values.horizontalFlip != 0);
}

void CImageAttributeDlg::applyToSwatch()
{
    if (!m_swatch)
        return;
    m_swatch->SetImageAdjustment(m_values);
    m_swatch->NotifyParentOfMaterial();
}

// All controls are read, not just the one that changed, so the swatch receives a complete
// adjustment each time.
void CImageAttributeDlg::TakeValues()
{
    if (!m_hasImage)
        return;
    exchange(true);
    applyToSwatch();
}

// The controls are refilled as well as the swatch, so the dialog can stay open after the values
// are put back.
void CImageAttributeDlg::RestoreValues()
{
    if (!m_hasImage)
        return;
    m_values = m_saved;
    exchange(false);
    applyToSwatch();
}

void CImageAttributeDlg::OnOk(wxCommandEvent& /*event*/)
{
    // Reads the controls a last time, to include a value no event has delivered yet. The swatch
    // gets the result, but its parent is not notified from here.
    if (m_hasImage) {
        exchange(true);
        if (m_swatch)
            m_swatch->SetImageAdjustment(m_values);
    }
    EndModal(wxID_OK);
}

void CImageAttributeDlg::OnCancel(wxCommandEvent& /*event*/)
{
    RestoreValues();
    EndModal(wxID_CANCEL);
}
