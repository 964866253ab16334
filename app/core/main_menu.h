#pragma once
// The menus of the program as tables: the menu bar's every popup, item and
// separator in order, with the item's command id, its text exactly as the
// program shows it, the key that runs it and the hint a toolbar button
// that sends it shows; and the canvas window's object menu, whose items
// take the menu bar's rows where they read the same. The wx menu bar is
// built from the table (main_menu_wx.h), the object menu and the "Object
// List" toolbar take their texts from it; nothing else lists menu texts.

#include <span>
#include <string>
#include <vector>

namespace qm {

// Modifier bits of a key.
constexpr int kKeyCtrl = 1;
constexpr int kKeyShift = 2;
constexpr int kKeyAlt = 4;

// Keys that are not letters (letters are their upper-case character).
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyF1 = 0x70;

struct MenuKey
{
    int modifiers = 0;
    int key = 0; // 0: no key
    bool isSet() const { return key != 0; }
    friend bool operator==(const MenuKey&, const MenuKey&) = default;
};

enum class MenuRowKind
{
    BeginPopup,  // text: the popup's title
    EndPopup,    //
    Item,        // id, text, key
    CheckItem,   // an item that shows a check mark (the visible windows)
    Separator,   //
    RecentFiles, // the popup the recent-file list fills
};

struct MenuRow
{
    MenuRowKind kind;
    int id = 0;
    const char* text = "";
    MenuKey key{};
    // The tooltip of a toolbar button that sends the command ("" for none).
    const char* hint = "";
};

// The rows of the menu bar, top-level popups in order: "&File", "&Edit",
// "&Paint Filter", "&Tool", "&Capture", "&View", "&Help".
std::span<const MenuRow> mainMenuRows();

// Index of the "&Paint Filter" popup among the top-level popups.
constexpr int kPaintFilterMenuIndex = 2;

// Ids of every item, in table order.
std::vector<int> mainMenuCommandIds();
// The row of an item of the menu bar, or null.
const MenuRow* findMenuRow(int id);
// The command of the menu bar's item whose key is this one; 0 when no item
// has it.
int findMenuKeyCommand(const MenuKey& key);

// The canvas window's object menu (menu 3202): items and separators.
std::span<const MenuRow> objectMenuRows();
// The hint of a command of either table; "" when it has none.
const char* commandHint(int id);

// "Ctrl+X", "Shift+C", "Ctrl+Delete", "F1": the key as the menu shows it.
std::string menuKeyText(const MenuKey& key);
// The text the toolkit is given: the item's text up to its tab, followed
// by a tab and the key's canonical text when the item has a key. The
// toolkit parses what follows a tab as the key to bind, and it reads
// neither " Ctrl+X" nor "Ctrl + Delete"; an item without a key loses only
// the blanks after its tab.
std::string menuDisplayLabel(const MenuRow& row);

} // namespace qm
