#include "filters/dialogs/filter_dialog_base_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "platform/window_disabler_wx.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>

namespace qm {

FilterDialogBase::FilterDialogBase(wxWindow* parent, FilterRun& run, int templateId, const wxString& caption)
    : wxDialog(parent, templateId, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE), m_run(run)
{
    Bind(wxEVT_INIT_DIALOG, &FilterDialogBase::onInitDialog, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { PressCancel(); });
    Bind(wxEVT_CHAR_HOOK, &FilterDialogBase::onCharHook, this);
}

FilterDialogBase::~FilterDialogBase() = default;

void FilterDialogBase::onInitDialog(wxInitDialogEvent&)
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (CColorAndTextureDlg* window = GetColorAndTextureDlg()) {
        CMaterial current;
        window->GetMaterial(current);
        m_colorWindowStarted = current;
        m_colorWindowWasShown = window->IsShown();
        m_colorWindowPlace = window->GetPosition();
    }
    OnInit();
}

void FilterDialogBase::onCharHook(wxKeyEvent& event)
{
    // A closed drop-down list with the focus takes Return to open itself,
    // so Return in a dialog that starts on its list (Color Emboss, Curve
    // Adjust) never reached OK. Here Return is OK from every control, as it
    // is from the sliders and fields; the open list keeps its own keys.
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
        dynamic_cast<wxChoice*>(event.GetEventObject())) {
        PressOk();
        return;
    }
    event.Skip();
}

wxRect FilterDialogBase::DuRect(int width, int height) const
{
    return wxRect(wxPoint(0, 0), DialogUnitsToPixels(this, wxSize(width, height)));
}

wxSizer* FilterDialogBase::MakeButtons(const char* okText)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, okText);
    ok->SetDefault();
    row->Add(ok, wxSizerFlags().Border(wxALL, 4));
    row->Add(new wxButton(this, wxID_CANCEL, kCancelText), wxSizerFlags().Border(wxALL, 4));
    return row;
}

int FilterDialogBase::RunModal()
{
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

int FilterDialogBase::RunSemiModal(const std::vector<wxWindow*>& blocked)
{
    // The order matters to nobody but the user's eye: canvas, attribute
    // window, palette.
    WindowDisabler off;
    for (wxWindow* window : blocked)
        off.Add(window);
    InitDialog();
    CentreOnParent();
    Show();
    int result = wxID_CANCEL;
    {
        wxGUIEventLoop loop;
        m_loop = &loop;
        result = loop.Run();
        m_loop = nullptr;
    }
    Hide();
    off.Release();
    return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void FilterDialogBase::EndWith(int result)
{
    if (!m_endedWith)
        m_endedWith = result;
    if (m_loop) {
        if (m_loop->IsRunning())
            m_loop->Exit(result);
    } else if (IsModal()) {
        EndModal(result);
    }
}

void FilterDialogBase::giveBackColorWindow()
{
    CColorAndTextureDlg* window = GetColorAndTextureDlg();
    if (!window || !m_colorWindowStarted)
        return;
    if (!m_colorWindowWasShown) {
        window->Hide();
        return;
    }
    if (window->GetPosition() != m_colorWindowPlace)
        window->Move(m_colorWindowPlace);
    window->Show();
}

void FilterDialogBase::PressOk()
{
    OnOk();
    giveBackColorWindow();
    EndWith(wxID_OK);
}

void FilterDialogBase::PressCancel()
{
    OnCancel();
    // SetMaterial sends nothing to the window's target (a swatch of this
    // dialog), so the dialog's own values stay as Cancel leaves them.
    if (CColorAndTextureDlg* window = GetColorAndTextureDlg(); window && m_colorWindowStarted)
        window->SetMaterial(*m_colorWindowStarted);
    giveBackColorWindow();
    EndWith(wxID_CANCEL);
}

} // namespace qm
