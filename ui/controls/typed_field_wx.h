#pragma once
// Fields the user types into, and what the program owes their typing:
// - the typing is the field's own until it is committed: Ctrl+Z and Ctrl+Y
//   in the field take back what was typed since the field last committed;
//   with nothing typed the keys are the picture's undo and redo, as a GTK
//   entry with nothing to undo lets Ctrl+Z reach the application;
// - whatever else the user does next (a click outside the field, a menu,
//   a key that runs a command, a save, a window closed) finds the typing
//   committed first, once, as Tab would commit it: a click that re-selects
//   an object refills the pages, and a stroke reads its tool's options,
//   before the field would lose the focus.
// CNumericEditCtrl is one; TextField is the toolkit's text box made one.

#include <wx/textctrl.h>

#include <functional>

namespace qm {

class TypedField
{
public:
    virtual ~TypedField() = default;
    // The whole control the field belongs to (a number box's spin buttons,
    // its popup slider and its dial are parts of it): a press inside it is
    // the field's own and commits nothing.
    virtual const wxWindow* FieldWindow() const = 0;
    // What was typed since the last commit reaches the field's owner, as
    // Tab would send it; nothing without typing.
    virtual void CommitTyping() = 0;
};

// The field of the focus window commits its typing, unless the user's
// action is on window, which is the field's own (null: an action of no
// window, a save or a key). Nothing when the focus is in no field.
void CommitTypingBefore(wxWindow* focus, const wxWindow* window = nullptr);
// The same for the window with the keyboard focus now.
void CommitFocusedTyping(const wxWindow* window = nullptr);

// The toolkit's text box as a field. By default its typing is its own:
// what it held when the focus came in (or when the program last set
// another text, or at the last commit) comes back with Ctrl+Z or Ctrl+Y,
// told to its owner as a change. While its owner makes every keystroke a
// step of the picture the box has no typing of its own: Ctrl+Z and Ctrl+Y
// are the picture's, and a commit only applies what waits.
class TextField : public wxTextCtrl, public TypedField
{
public:
    TextField(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style = 0);

    // Whether each keystroke is a step of the picture now, and what the
    // owner has not applied yet applied.
    void SetKeysAreSteps(std::function<bool()> keysAreSteps, std::function<void()> applyWaiting);

    const wxWindow* FieldWindow() const override { return this; }
    void CommitTyping() override;

private:
    void DoSetValue(const wxString& value, int flags) override;
    void OnSetFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // The text Ctrl+Z brings back.
    wxString m_committed;
    std::function<bool()> m_keysAreSteps;
    std::function<void()> m_applyWaiting;
};

} // namespace qm
