#include "app/core/key_routing.h"

#include <string_view>

namespace qm {

namespace {

bool isFunctionKey(int key)
{
    return key >= kKeyF1 && key < kKeyF1 + 12;
}

// Ctrl keys of a text box: select all, copy, cut, paste, undo the typing,
// delete a word.
bool isTextBoxControlKey(int key)
{
    return key == kKeyDelete || std::string_view("ACXVZ").find(static_cast<char>(key)) != std::string_view::npos;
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
    // The toolkit's box selects, copies, cuts, pastes and deletes itself,
    // but keeps no undo: its Ctrl+Z must not reach the picture either.
    const bool boxHasNoUse = taker == KeyTaker::NativeTextBox && key == MenuKey{kKeyCtrl, 'Z'};
    return {boxHasNoUse ? MenuKeyAction::TextBoxKeeps : MenuKeyAction::TextBoxEdits, command};
}

} // namespace qm
