#include "app/key_filter_wx.h"

#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/utils.h>

namespace qm {

int FunctionKeyNumber(int keyCode)
{
    return keyCode >= WXK_F1 && keyCode <= WXK_F12 ? keyCode - WXK_F1 + 1 : 0;
}

bool IgnoresWheel(const wxObject* window)
{
    // dynamic_cast, not wxDynamicCast: the latter casts before it checks,
    // which the undefined-behaviour sanitizer rightly reports.
    return dynamic_cast<const wxComboBox*>(window) || dynamic_cast<const wxChoice*>(window) ||
           dynamic_cast<const wxComboCtrl*>(window);
}

KeyFilter::KeyFilter(RunCommand runCommand, SceneBusy sceneBusy, KeyIsDown keyIsDown)
    : m_runCommand(std::move(runCommand)), m_sceneBusy(std::move(sceneBusy)), m_keyIsDown(std::move(keyIsDown))
{
    if (!m_keyIsDown)
        m_keyIsDown = [](int n) { return wxGetKeyState(static_cast<wxKeyCode>(WXK_F1 + n - 1)); };
}

void KeyFilter::ForgetReleasedKeys()
{
    if (m_keys.anyDown())
        m_keys.forgetReleased([this](int n) { return !m_keyIsDown(n); });
}

KeyFilter::~KeyFilter()
{
    Uninstall();
}

void KeyFilter::Install()
{
    if (m_installed)
        return;
    wxEvtHandler::AddFilter(this);
    m_installed = true;
}

void KeyFilter::Uninstall()
{
    if (!m_installed)
        return;
    wxEvtHandler::RemoveFilter(this);
    m_installed = false;
}

int KeyFilter::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN) {
        onKeyDown(static_cast<wxKeyEvent&>(event).GetKeyCode());
    } else if (type == wxEVT_KEY_UP) {
        m_keys.release(FunctionKeyNumber(static_cast<wxKeyEvent&>(event).GetKeyCode()));
    } else if (type == wxEVT_ACTIVATE_APP) {
        // Key-ups go to another program now.
        if (!static_cast<wxActivateEvent&>(event).GetActive())
            m_keys.forgetAll();
    } else if (dynamic_cast<wxMouseEvent*>(&event)) {
        ForgetReleasedKeys();
        if (type == wxEVT_MOUSEWHEEL && IgnoresWheel(event.GetEventObject()))
            return Event_Processed;
    }
    // The key goes on to its window either way.
    return Event_Skip;
}

void KeyFilter::onKeyDown(int keyCode)
{
    const int n = FunctionKeyNumber(keyCode);
    if (!n)
        return;
    const bool busy = m_sceneBusy && m_sceneBusy();
    if (const int command = functionKeyAction(m_keys, n, busy); command && m_runCommand)
        m_runCommand(command);
}

} // namespace qm
