#pragma once
// The program's keyboard and wheel rules, seen before any window gets the
// event (one wxEventFilter for the whole program, dialogs included):
// - the function keys of the table (app/core/function_keys.h) run their commands
//   from whichever window has the focus, at the first key-down of a press
//   only, and the key still goes on to its window; the keys held down are
//   forgotten when the program loses the keyboard;
// - the menus' keys (Ctrl+Z, Delete, Shift+I...) act from the main window
//   and every tool window beside it, where the toolkit would take them only
//   in the main window and only when no window took the character first; a
//   key a text box edits with stays in the box (app/core/key_routing.h);
// - a field's typing is committed before whatever the user does next (a
//   press outside the field, a menu opened, a key's command, a window
//   closed), once, as Tab would (ui/controls/typed_field_wx.h);
// - the wheel over a combo box does nothing (GTK would change its value);
//   over the canvas the canvas window steps the zoom per notch, and
//   elsewhere GTK scrolls the window under the pointer.

#include "app/core/function_keys.h"
#include "app/core/key_routing.h"

#include <functional>

#include <wx/eventfilter.h>

class wxKeyEvent;
class wxObject;
class wxWindow;

namespace qm {

class KeyFilter : public wxEventFilter
{
public:
    // Runs a function key's command (the key's own handling goes on).
    using RunCommand = std::function<void(int command)>;
    // True while a filter runs or a mouse drag holds the scene: the keys
    // that edit the picture do nothing then.
    using SceneBusy = std::function<bool()>;

    // Whether function key n is held down now (the keyboard's own state).
    using KeyIsDown = std::function<bool(int n)>;

    // The menus' keys: the command a key runs, run as its menu item runs
    // it, and whether the keys act in a top-level window now (not while it
    // or the main window is disabled, not in a dialog of its own).
    struct MenuKeys
    {
        std::function<void(int command)> run;
        std::function<bool(const wxWindow* topLevel)> actIn;
    };

    // Without keyIsDown the keyboard is asked through wx.
    KeyFilter(RunCommand runCommand, SceneBusy sceneBusy, KeyIsDown keyIsDown = {});
    // Leaves the program's filters when installed.
    ~KeyFilter() override;
    KeyFilter(const KeyFilter&) = delete;
    KeyFilter& operator=(const KeyFilter&) = delete;

    // Joins the program's event filters (once).
    void Install();
    void Uninstall();

    int FilterEvent(wxEvent& event) override;

    // Without them (the default) the menus' keys are the toolkit's.
    void SetMenuKeys(MenuKeys keys) { m_menuKeys = std::move(keys); }

    // Forgets the keys the keyboard has up now. A drag's loop takes the key
    // events while it runs, so a key-up can pass unseen: this runs after
    // each function key's command and at the next mouse event.
    void ForgetReleasedKeys();

    const FunctionKeyTracker& Keys() const { return m_keys; }

private:
    void onKeyDown(int keyCode);
    // Event_Skip, or Event_Processed for a menu key the filter dealt with.
    int routeMenuKey(const wxKeyEvent& event);
    // The key goes to its window first, as the toolkit would have sent it;
    // true when a handler there took it.
    bool windowTakes(wxWindow& window, const wxKeyEvent& event);

    RunCommand m_runCommand;
    SceneBusy m_sceneBusy;
    KeyIsDown m_keyIsDown;
    FunctionKeyTracker m_keys;
    MenuKeys m_menuKeys;
    // The key windowTakes hands on passes the filter untouched.
    const wxEvent* m_handingOn = nullptr;
    bool m_installed = false;
};

// Windows the wheel must not change: combo boxes and choices.
bool IgnoresWheel(const wxObject* window);

// Function key n (1 for F1 ... 12 for F12) of a wx key code; 0 for others.
int FunctionKeyNumber(int keyCode);

// A key-down as the menu table writes keys; no key (0) for keys no menu
// item can have.
MenuKey MenuKeyOf(const wxKeyEvent& event);
// Which kind of window a key goes to: a text box (the program's number
// box, the toolkit's text controls and editable combo boxes) or another.
KeyTaker KeyTakerOf(const wxWindow* window);

} // namespace qm
