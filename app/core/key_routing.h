#pragma once
// Where a key that runs a menu command goes. The menus' keys act from every
// window of the program where the user works (the main window and the tool
// windows beside it), but a key a text box edits with stays in the box:
// Ctrl+A in a number selects the number, Delete deletes a digit, Shift+I
// types an "I". Any other window has the key first, and the menu command
// runs when that window leaves it.

#include "app/core/main_menu.h"

namespace qm {

// The window the key goes to.
enum class KeyTaker
{
    Window,        // any window but a text box
    TextBox,       // a text box of the program's own, which handles every key it owns
    NativeTextBox, // the toolkit's text box, which has no undo of its own
};

enum class MenuKeyAction
{
    NotAMenuKey,  // no menu item has the key: the window has it as usual
    TextBoxEdits, // the text box owns the key and edits with it
    TextBoxKeeps, // the text box owns the key and has no use for it: it goes nowhere
    Command,      // the window first; what it leaves runs the command
};

struct MenuKeyRoute
{
    MenuKeyAction action = MenuKeyAction::NotAMenuKey;
    // The menu command of the key (0 for no menu key).
    int command = 0;
    friend bool operator==(const MenuKeyRoute&, const MenuKeyRoute&) = default;
};

// The keys a text box edits with: every key without Ctrl or Alt but the
// function keys (characters, Delete, Backspace, arrows, Home, End), and
// Ctrl with A, C, X, V, Z (select all, copy, cut, paste, undo the typing)
// or Delete.
bool TextBoxOwnsKey(const MenuKey& key);

MenuKeyRoute RouteMenuKey(const MenuKey& key, KeyTaker taker);

} // namespace qm
