#include "ui/controls/typed_field_wx.h"

#include <wx/window.h>

namespace qm {

namespace {

bool isInside(const wxWindow* window, const wxWindow* ancestor)
{
    // Up through the parents of popups too: the number box's popup slider
    // is a window of its own with the field as its parent.
    for (; window; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

} // namespace

void CommitTypingBefore(wxWindow* focus, const wxWindow* window)
{
    auto* field = dynamic_cast<TypedField*>(focus);
    if (!field || (window && isInside(window, field->FieldWindow())))
        return;
    field->CommitTyping();
}

void CommitFocusedTyping(const wxWindow* window)
{
    CommitTypingBefore(wxWindow::FindFocus(), window);
}

TextField::TextField(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxTextCtrl(parent, id, value, pos, size, style), m_committed(value)
{
    Bind(wxEVT_SET_FOCUS, &TextField::OnSetFocus, this);
    Bind(wxEVT_KEY_DOWN, &TextField::OnKeyDown, this);
}

void TextField::SetKeysAreSteps(std::function<bool()> keysAreSteps, std::function<void()> applyWaiting)
{
    m_keysAreSteps = std::move(keysAreSteps);
    m_applyWaiting = std::move(applyWaiting);
}

void TextField::CommitTyping()
{
    if (m_applyWaiting)
        m_applyWaiting();
    m_committed = GetValue();
}

void TextField::DoSetValue(const wxString& value, int flags)
{
    // An owner that shows back what was typed (a renamed object's name)
    // sets no text of its own.
    const bool newText = value != GetValue();
    wxTextCtrl::DoSetValue(value, flags);
    if (newText)
        m_committed = value;
}

void TextField::OnSetFocus(wxFocusEvent& event)
{
    m_committed = GetValue();
    event.Skip();
}

void TextField::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool undoKey = event.GetModifiers() == wxMOD_CONTROL && (key == 'Z' || key == 'Y');
    const bool keysAreSteps = m_keysAreSteps && m_keysAreSteps();
    if (!undoKey || keysAreSteps || GetValue() == m_committed) {
        event.Skip();
        return;
    }
    // Told to the owner as typing is: a name that follows each keystroke
    // follows it back.
    SetValue(m_committed);
    SelectAll();
}

} // namespace qm
