/*
 * Keeps a working copy of the four curves in step with the one curve control. The constructor lays
 * out the controls and binds their events; OnInit then fills them and starts the preview. An edit
 * goes from the control into the curve at the selected index, Reset goes from that curve back to
 * the control, and both end by sending the whole set to the run. The index comes from selected(),
 * so the list must keep the order of the curves array.
 */
#include "filters/dialogs/curve_adjust_dlg_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/curver_geometry.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr float kCurveMax = 255.0f;

} // namespace

CCurveAdjustDlg::CCurveAdjustDlg(wxWindow* parent, qm::FilterRun& run, const qm::CurveAdjustParams& curves)
    : qm::FilterDialogBase(parent, run, qm::kCurveAdjustTemplate, qm::kCurveAdjustCaption), m_curves(curves)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* channel = new wxBoxSizer(wxHORIZONTAL);
    channel->Add(new wxStaticText(this, wxID_ANY, qm::kChannelLabel), wxSizerFlags().CentreVertical().Border(wxRIGHT));
    m_channel = new wxChoice(this, qm::kChannelComboId);
    for (const char* name : qm::kChannelNames)
        m_channel->Append(name);
    channel->Add(m_channel, wxSizerFlags(1));
    left->Add(channel, wxSizerFlags().Expand().Border(wxBOTTOM, 4));
    m_curve = new CCurverCtrl;
    m_curve->Create(this, qm::kChannelCurveId,
                    wxRect(wxPoint(0, 0), qm::DialogUnitsToPixels(
                                              this, wxSize(qm::kChannelCurveWidth, qm::kChannelCurveHeight))),
                    0, qm::kChannelCurveText);
    left->Add(m_curve);
    top->Add(left, wxSizerFlags().Border(wxALL, 6));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, qm::kResetButtonId, qm::kResetText), wxSizerFlags().Border(wxBOTTOM, 4));
    auto* ok = new wxButton(this, wxID_OK, qm::kOkText);
    ok->SetDefault();
    buttons->Add(ok, wxSizerFlags().Border(wxBOTTOM, 4));
    buttons->Add(new wxButton(this, wxID_CANCEL, qm::kCancelText));
    top->Add(buttons, wxSizerFlags().Border(wxALL, 6));
    // Fitting comes after the last Add, because the dialog's size is worked out from the children
    // already in the sizer.
    SetSizerAndFit(top);

    m_channel->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSelectedCurve(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetSelectedCurve(); }, qm::kResetButtonId);
    Bind(qm::NotifyEvent(qm::kCurveChangedCode), &CCurveAdjustDlg::OnCurveChanged, this, qm::kChannelCurveId);
}

int CCurveAdjustDlg::selected() const
{
    // GetSelection gives -1 with nothing selected. That, like an index of kCurveCount or more,
    // falls back to kCurveAllChannels, so callers index the curves without a check of their own.
    const int item = m_channel->GetSelection();
    return item >= 0 && item < qm::kCurveCount ? item : qm::kCurveAllChannels;
}

void CCurveAdjustDlg::OnInit()
{
    m_channel->SetSelection(0);
    // SetSelection raises no wxEVT_CHOICE, so the first curve has to be shown here by hand.
    m_curve->SetCurve(m_curves.curves[0]);
    StartPreview();
}

void CCurveAdjustDlg::ShowSelectedCurve()
{
    m_curve->SetCurve(m_curves.curves[selected()]);
}

void CCurveAdjustDlg::ResetSelectedCurve()
{
    qm::CurveAdjustParams::ResetCurve(m_curves.curves[selected()]);
    ShowSelectedCurve();
    send();
}

void CCurveAdjustDlg::send()
{
    Run().RequestParameters(m_curves);
}

void CCurveAdjustDlg::OnCurveChanged(qm::ControlNotifyEvent& event)
{
    CSampledCurve& curve = m_curves.curves[selected()];
    m_curve->GetCurve(curve);
    // Set after GetCurve, so the stored curve has 0 to 255 in both pairs whatever range the copy
    // left in it.
    curve.SetRange(0.0f, kCurveMax, 0.0f, kCurveMax);
    send();
    event.Skip();
}
