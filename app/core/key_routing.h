#pragma once
// Where a key that runs a menu command goes. The menus' keys act from every
// window of the program where the user works (the main window and the tool
// windows beside it), but a key a text box edits with stays in the box:
// Ctrl+A in a number selects the number, Delete deletes a digit, Shift+I
// types an "I". Any other window has the key first, and the menu command
// runs when that window leaves it. Ctrl+Z and Ctrl+Y are a text box's only
// while it holds typing of its own to take back: the box has them first
// and leaves them to the picture's undo and redo otherwise.

#include "app/core/main_menu.h"

namespace qm {

// The window the key goes to.
enum class KeyTaker
{
    Window,  // any window but a text box
    TextBox, // a number box, or the toolkit's text box
};

enum class MenuKeyAction
{
    NotAMenuKey,  // no menu item has the key: the window has it as usual
    TextBoxEdits, // the text box owns the key and edits with it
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
// Ctrl with A, C, X, V (select all, copy, cut, paste) or Delete.
bool TextBoxOwnsKey(const MenuKey& key);

MenuKeyRoute RouteMenuKey(const MenuKey& key, KeyTaker taker);

} // namespace qm
