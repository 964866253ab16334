/*
 * Shows the progress of long work on the UI thread in a small window with a Cancel button, and in
 * the status bar. The work calls SetRange, then Update again and again, and has to end itself when
 * Update returns false: Cancel, Escape and closing the window only ask for a stop. The destructor
 * resets the status bar and removes the window.
 */
#include "app/work_progress_dialog_wx.h"

#include "app/core/app_ids.h"
#include "app/main_status_bar_wx.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace qm {

namespace {

constexpr int kGaugeWidth = 280;

} // namespace

WorkProgressDialog::WorkProgressDialog(wxWindow* parent, const std::string& hint)
{
    m_dialog = new wxDialog(parent, wxID_ANY, wxString::FromUTF8(kAppTitle), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_dialog, wxID_ANY, wxString::FromUTF8(hint)), 0, wxALL, 10);
    m_gauge = new wxGauge(m_dialog, wxID_ANY, 1, wxDefaultPosition, wxSize(kGaugeWidth, -1));
    column->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* cancel = new wxButton(m_dialog, wxID_CANCEL, "Cancel");
    column->Add(cancel, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    m_dialog->SetSizerAndFit(column);
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stop(); });
    // The hook sees keys before the focused button does, so Escape works wherever the focus is.
    m_dialog->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            stop();
        else
            event.Skip();
    });
    // Closing it from the window manager asks for a stop as well.
    m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { stop(); });
    m_dialog->CentreOnParent();
    m_disabler = WindowDisabler::AllTopLevel(m_dialog);
    m_dialog->Show();
    cancel->SetFocus();
    GetStatusProgress()->SetStatusText(hint);
}

WorkProgressDialog::~WorkProgressDialog()
{
    GetStatusProgress()->SetPosShow(0);
    GetStatusProgress()->SetStatusText(std::string());
    // The other windows are enabled before this one goes, so that the focus can return to one of
    // them.
    m_disabler.Release();
    m_dialog->Destroy();
}

void WorkProgressDialog::SetRange(int total)
{
    // The gauge needs a range of at least 1, so a total of 0 becomes 1.
    m_gauge->SetRange(total > 0 ? total : 1);
    GetStatusProgress()->SetRange(total);
}

bool WorkProgressDialog::Update(int done)
{
    if (wxGetKeyState(WXK_ESCAPE))
        stop();
    // A count past the range leaves the bar where it was: with a range of 10, 12 is not set.
    if (done <= m_gauge->GetRange())
        m_gauge->SetValue(done);
    GetStatusProgress()->SetPosShow(done);
    // Paint and the dialog's own input only: the other windows are
    // disabled, and timers and thread posts wait until the work is done.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    // Read after the yield, so a click on Cancel handled there already counts in this call.
    return !m_stopped;
}

} // namespace qm
