/*
 * Edits one point in a modal dialog, with X and Y held by the point control and Z by a slider.
 * SetCastPoint fills the fields, RunModal loads the controls from them, and slider and point
 * events save Z and may queue a preview, on which the page can fetch the point with GetCastPoint.
 * Create must come before RunModal, and previews reach the page only between Open and Close.
 */
#include "ui/light/shadow_cast_dlg_wx.h"

#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/light_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/light/light_ids.h"
#include "ui/light/light_values.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

constexpr int kMarginDu = 7;
constexpr int kPointTopDu = 18;
constexpr int kPointHeightDu = 180;
constexpr int kRowTopDu = 205;
constexpr int kRowHeightDu = 14;
constexpr int kZLabelLeftDu = 52;
constexpr int kSliderLeftDu = 62;
constexpr int kButtonWidthDu = 50;
constexpr int kButtonTopDu = 230;

} // namespace

CShadowCastDlg::CShadowCastDlg() : m_preview(*this) {}

bool CShadowCastDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kShadowCastTemplate, qm::kShadowCastCaption, wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    const int width = qm::kShadowCastWidthDu;
    new wxStaticText(this, wxID_ANY, qm::kCastPointLabel, du(kMarginDu, kMarginDu));
    m_point = new CShadowEyeCtrl;
    m_point->Create(this, qm::kIdCastPoint,
                    wxRect(du(kMarginDu, kPointTopDu), size(width - 2 * kMarginDu, kPointHeightDu)), 0);
    new wxStaticText(this, wxID_ANY, qm::kCastPointRowText, du(kMarginDu, kRowTopDu + 3));
    new wxStaticText(this, wxID_ANY, qm::kCastZText, du(kZLabelLeftDu, kRowTopDu + 3));
    auto* slider = new CSliderCtrlBar;
    slider->Create(this, qm::kIdCastZ, wxRect(du(kSliderLeftDu, kRowTopDu), size(width - kSliderLeftDu - kMarginDu,
                                                                                  kRowHeightDu)),
                   0);
    const int right = width - kMarginDu;
    auto* ok = new wxButton(this, wxID_OK, qm::kEditorOkText, du(right - 2 * kButtonWidthDu - 4, kButtonTopDu),
                            size(kButtonWidthDu, kRowHeightDu));
    new wxButton(this, wxID_CANCEL, qm::kEditorCancelText, du(right - kButtonWidthDu, kButtonTopDu),
                 size(kButtonWidthDu, kRowHeightDu));
    ok->SetDefault();
    SetClientSize(size(width, qm::kShadowCastHeightDu));
    // A slider still changing updates m_z alone; the codes bound below also queue a preview.
    Bind(qm::NotifyEvent(NTF_SLIDER_CHANGING), &CShadowCastDlg::OnNotify, this);
    for (int code : {NTF_SLIDER_END, NTF_POINT_RELEASED})
        Bind(qm::NotifyEvent(code), &CShadowCastDlg::OnPreviewNotify, this);
    return true;
}

void CShadowCastDlg::SetCastPoint(const CVector3& point)
{
    // Z is kept apart as a whole number for the slider: 12.9 is held as 12, and -0.5 as 0.
    m_z = qm::SliderZ(point.z);
    m_castPoint = point;
}

void CShadowCastDlg::GetCastPoint(CVector3& out)
{
    // X and Y are fetched here because the notify handlers save only Z. Before Create there is no
    // control, and the point last set is used.
    if (m_point)
        m_point->GetPoint(m_castPoint.x, m_castPoint.y);
    out = m_castPoint;
    out.z = static_cast<float>(m_z);
}

void CShadowCastDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    DDX_CSliderCtrlBarInt(dx, qm::kIdCastZ, m_z);
}

void CShadowCastDlg::OnNotify(qm::ControlNotifyEvent& event)
{
    exchange(true);
    event.Skip();
}

void CShadowCastDlg::OnPreviewNotify(qm::ControlNotifyEvent& event)
{
    exchange(true);
    m_preview.Post();
    event.Skip();
}

void CShadowCastDlg::EndModal(int result)
{
    // Closed before the modal loop is told to stop, so a preview still in the queue finds the run
    // over and is dropped.
    m_preview.Close();
    wxDialog::EndModal(result);
}

int CShadowCastDlg::RunModal()
{
    // Refuses to run before Create or while already modal; the caller sees this as a Cancel.
    if (!m_point || IsModal())
        return wxID_CANCEL;
    if (auto* slider = dynamic_cast<CSliderCtrlBar*>(FindWindow(qm::kIdCastZ)))
        slider->SetRange(qm::kCastZMinimum, qm::kCastZMaximum);
    // The controls are filled before Open, so a preview that loading them might queue is cancelled
    // by the new run number.
    m_point->SetPoint(m_castPoint);
    exchange(false);
    CentreOnParent();
    m_preview.Open();
    const int result = ShowModal();
    m_preview.Close();
    // Ok takes the slider's value a last time. Cancel does not restore m_z or m_castPoint, which
    // keep what was last read.
    if (result == wxID_OK)
        exchange(true);
    return result;
}
