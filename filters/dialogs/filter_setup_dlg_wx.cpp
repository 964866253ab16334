/*
 * Keeps one whole number, m_value, equal to an edit box and a slider. A change in either control
 * sets m_editChangedLast and goes through takeAndSend, which reads the controls, writes the result
 * back to both and requests a preview. exchange does the copying in both directions and uses
 * m_editChangedLast to decide which control to believe. OnInit sets the ranges before the first
 * load, and OnOk reads the controls once more.
 */
#include "filters/dialogs/filter_setup_dlg_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/histogram_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Sizes inside the template, in dialog units.
constexpr int kEditWidth = 50;
constexpr int kRowHeight = 12;
// Equal to qm::kHistogramWidth, so the slider is as wide as the histogram above it.
constexpr int kSliderWidth = 204;
constexpr int kSliderHeight = 16;


} // namespace

CFilterSetupDlg::CFilterSetupDlg(wxWindow* parent, qm::FilterRun& run, const std::string& title, int histogram,
                                 int value, int minimum, int maximum)
    : qm::FilterDialogBase(parent, run,
                           histogram ? qm::kFilterSetupHistogramTemplate : qm::kFilterSetupTemplate,
                           qm::kFilterSetupCaption),
      m_title(title), m_value(value), m_minimum(minimum), m_maximum(maximum), m_histogram(histogram ? 1 : 0)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* degree = new wxBoxSizer(wxHORIZONTAL);
    degree->Add(new wxStaticText(this, wxID_ANY, qm::kDegreeLabel), wxSizerFlags().CentreVertical().Border(wxRIGHT));
    m_edit = new CEditCtrl;
    m_edit->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame, DuRect(kEditWidth, kRowHeight), this,
                   qm::kDegreeEditId);
    m_edit->SetFormat(3, 0);
    degree->Add(m_edit, wxSizerFlags().CentreVertical());
    top->Add(degree, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 6));
    if (m_histogram) {
        // Created only in this variant; otherwise the pointer stays null, which OnInit tests
        // before it hands over pixels.
        m_histogramCtrl = new CHistogramCtrl;
        m_histogramCtrl->Create(this, qm::kHistogramId, DuRect(qm::kHistogramWidth, qm::kHistogramHeight), 0);
        top->Add(m_histogramCtrl, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 6));
    }
    m_slider = new CSliderCtrlBar;
    m_slider->Create(this, qm::kDegreeSliderId, DuRect(kSliderWidth, kSliderHeight), 0);
    top->Add(m_slider, wxSizerFlags().Border(wxLEFT | wxRIGHT, 6));
    // The range under the slider; the histogram variant hides it.
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    // Both texts exist in either variant, because OnInit sets their labels without a test.
    m_minText = new wxStaticText(this, qm::kRangeMinTextId, "");
    m_maxText = new wxStaticText(this, qm::kRangeMaxTextId, "", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    range->Add(m_minText);
    range->AddStretchSpacer();
    range->Add(m_maxText);
    top->Add(range, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 6));
    if (m_histogram) {
        m_minText->Hide();
        m_maxText->Hide();
    }
    top->Add(MakeButtons(qm::kOkText), wxSizerFlags().Expand().Border(wxALL, 2));
    SetSizerAndFit(top);

    Bind(qm::CommandNotifyEvent(CCN_END), &CFilterSetupDlg::OnDegreeEdit, this, qm::kDegreeEditId);
    for (int code : {NTF_SLIDER_CHANGING, NTF_SLIDER_END})
        Bind(qm::NotifyEvent(code), &CFilterSetupDlg::OnNotify, this, qm::kDegreeSliderId);
}

void CFilterSetupDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    // DDX_EditUInt works on an unsigned int, so the value passes through this local in both
    // directions.
    unsigned int edit = static_cast<unsigned int>(m_value);
    // Saving: the control exchanged second wins, so the one changed last
    // goes second; loading gives both the value.
    if (m_editChangedLast) {
        // Saving with the slider at 10 and 25 just entered in the edit box: the slider makes
        // m_value 10, then the edit box makes it 25. In the other order the old 10 would win.
        DDX_CSliderCtrlBarInt(dx, qm::kDegreeSliderId, m_value);
        edit = static_cast<unsigned int>(m_value);
        DDX_EditUInt(dx, qm::kDegreeEditId, edit);
        m_value = static_cast<int>(edit);
    } else {
        // The mirror case: with 25 in the edit box and the slider moved to 40, m_value becomes 25
        // and then 40.
        DDX_EditUInt(dx, qm::kDegreeEditId, edit);
        m_value = static_cast<int>(edit);
        DDX_CSliderCtrlBarInt(dx, qm::kDegreeSliderId, m_value);
    }
}

void CFilterSetupDlg::OnInit()
{
    m_slider->SetRange(m_minimum, m_maximum);
    SetTitle(wxString::FromUTF8(m_title));
    m_editChangedLast = 0;
    m_edit->SetRange(m_minimum, m_maximum);
    // Loads both controls, after each was given the filter's limits, so the value is not set
    // against a default range.
    exchange(false);
    m_minText->SetLabel(wxString::Format("%d", m_minimum));
    m_maxText->SetLabel(wxString::Format("%d", m_maximum));
    // Has to come before the histogram is filled: the dialog start sets up the source as well as
    // the worker, and SetPixels takes that source.
    StartPreview();
    if (m_histogramCtrl)
        m_histogramCtrl->SetPixels(Run().GetFilter().m_source);
    // The range labels were empty when the constructor fitted the dialog, so their places are
    // worked out again.
    Layout();
}

void CFilterSetupDlg::takeAndSend()
{
    exchange(true);
    // The save settled m_value by the control changed last; this load brings the other control to
    // the same number.
    exchange(false);
    Run().RequestParameters(m_value);
}

void CFilterSetupDlg::OnDegreeEdit(wxCommandEvent&)
{
    m_editChangedLast = 1;
    takeAndSend();
}

void CFilterSetupDlg::OnNotify(qm::ControlNotifyEvent& event)
{
    m_editChangedLast = 0;
    takeAndSend();
    event.Skip();
}

void CFilterSetupDlg::OnOk()
{
    // The flag still names the control changed last, so that one wins here too. Only m_value is
    // updated; no request is sent.
    exchange(true);
}
