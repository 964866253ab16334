#include "app/key_filter_wx.h"

#include "ui/controls/typed_field_wx.h"

#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/scopeguard.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace qm {

namespace {

// A mouse button going down (or a double click).
bool isPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
           type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN;
}

} // namespace

int FunctionKeyNumber(int keyCode)
{
    return keyCode >= WXK_F1 && keyCode <= WXK_F12 ? keyCode - WXK_F1 + 1 : 0;
}

MenuKey MenuKeyOf(const wxKeyEvent& event)
{
    int code = event.GetKeyCode();
    if (code >= 'a' && code <= 'z')
        code += 'A' - 'a';
    MenuKey key;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        key.key = code;
    else if (code == WXK_DELETE || code == WXK_NUMPAD_DELETE)
        key.key = kKeyDelete;
    else if (const int n = FunctionKeyNumber(code))
        key.key = kKeyF1 + n - 1;
    if (!key.isSet())
        return {};
    key.modifiers =
        (event.ControlDown() ? kKeyCtrl : 0) | (event.ShiftDown() ? kKeyShift : 0) | (event.AltDown() ? kKeyAlt : 0);
    return key;
}

KeyTaker KeyTakerOf(const wxWindow* window)
{
    if (dynamic_cast<const TypedField*>(window) || dynamic_cast<const wxTextEntry*>(window))
        return KeyTaker::TextBox;
    return KeyTaker::Window;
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
    // The key handed on to its window is that window's.
    if (&event == m_handingOn)
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN) {
        onKeyDown(static_cast<wxKeyEvent&>(event).GetKeyCode());
        return routeMenuKey(static_cast<wxKeyEvent&>(event));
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
        // A press anywhere but in the field itself: the click may select,
        // stroke or refill the pages before the field loses the focus.
        if (isPress(type))
            CommitFocusedTyping(dynamic_cast<const wxWindow*>(event.GetEventObject()));
    } else if (type == wxEVT_MENU_OPEN || type == wxEVT_MENU || type == wxEVT_CLOSE_WINDOW) {
        // A menu opens over a field that keeps the focus (its items are
        // enabled for the picture with the typing in it), and a command
        // may come from no press or key at all; a window closed (the main
        // one asks whether to save) ends what was typed in it.
        CommitFocusedTyping();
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
    if (const int command = functionKeyAction(m_keys, n, busy); command && m_runCommand) {
        CommitFocusedTyping();
        m_runCommand(command);
    }
}

int KeyFilter::routeMenuKey(const wxKeyEvent& event)
{
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window || !m_menuKeys.run || !m_menuKeys.actIn)
        return Event_Skip;
    const MenuKeyRoute route = RouteMenuKey(MenuKeyOf(event), KeyTakerOf(window));
    if (route.action == MenuKeyAction::NotAMenuKey || route.action == MenuKeyAction::TextBoxEdits)
        return Event_Skip;
    // In a dialog, or while the program's windows are off, the keys are
    // the toolkit's as everywhere else.
    if (!m_menuKeys.actIn(wxGetTopLevelParent(window)))
        return Event_Skip;
    // A field takes back its own typing with Ctrl+Z; what else it leaves
    // runs on what was typed, committed.
    if (windowTakes(*window, event))
        return Event_Processed;
    CommitFocusedTyping();
    m_menuKeys.run(route.command);
    return Event_Processed;
}

bool KeyFilter::windowTakes(wxWindow& window, const wxKeyEvent& event)
{
    wxKeyEvent copy(event);
    wxON_BLOCK_EXIT_SET(m_handingOn, m_handingOn);
    m_handingOn = &copy;
    return window.GetEventHandler()->ProcessEvent(copy);
}

} // namespace qm
