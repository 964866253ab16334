#include "app/core/key_routing.h"

#include <string_view>

namespace qm {

namespace {

bool isFunctionKey(int key)
{
    return key >= kKeyF1 && key < kKeyF1 + 12;
}

// Ctrl keys of a text box: select all, copy, cut, paste, delete a word.
// Not Ctrl+Z: a box takes back its own typing with it, and with none the
// key is the picture's undo (a box that kept it would leave the user in a
// field no undo reaches).
bool isTextBoxControlKey(int key)
{
    return key == kKeyDelete || std::string_view("ACXV").find(static_cast<char>(key)) != std::string_view::npos;
}

} // namespace

bool TextBoxOwnsKey(const MenuKey& key)
{
    if (!key.isSet() || isFunctionKey(key.key) || (key.modifiers & kKeyAlt))
        return false;
    if (!(key.modifiers & kKeyCtrl))
        return true;
    return key.modifiers == kKeyCtrl && isTextBoxControlKey(key.key);
}

MenuKeyRoute RouteMenuKey(const MenuKey& key, KeyTaker taker)
{
    const int command = findMenuKeyCommand(key);
    if (!command)
        return {};
    if (taker == KeyTaker::Window || !TextBoxOwnsKey(key))
        return {MenuKeyAction::Command, command};
    return {MenuKeyAction::TextBoxEdits, command};
}

} // namespace qm
