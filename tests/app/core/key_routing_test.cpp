// Where the menus' keys go: every key of the menu table finds its command;
// a text box keeps the keys it edits with, every other window has the key
// first and leaves the rest to the command. Ctrl+Z and Ctrl+Y go to a text
// box first as to any window: it takes back typing of its own with them,
// and leaves them to the picture's undo and redo without.
#include "app/core/key_routing.h"

#include "platform/command_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qm::KeyTaker;
using qm::MenuKey;
using qm::MenuKeyAction;
using qm::MenuKeyRoute;

constexpr MenuKey withCtrl(int key)
{
    return MenuKey{qm::kKeyCtrl, key};
}

TEST(KeyRouting, EveryKeyOfTheMenusFindsItsOwnCommand)
{
    std::set<int> commands;
    for (const qm::MenuRow& row : qm::mainMenuRows()) {
        if (!row.key.isSet())
            continue;
        EXPECT_EQ(qm::findMenuKeyCommand(row.key), row.id) << row.text;
        EXPECT_TRUE(commands.insert(row.id).second) << row.text;
    }
    // The Edit menu shows "Shift+I" for Reverse Selection Area: the key is
    // the menu's.
    EXPECT_EQ(qm::findMenuKeyCommand(MenuKey{qm::kKeyShift, 'I'}), qm::kCmdReverseSelectionArea);
    EXPECT_EQ(qm::findMenuKeyCommand(MenuKey{0, 'I'}), 0);
    EXPECT_EQ(qm::findMenuKeyCommand(MenuKey{qm::kKeyCtrl | qm::kKeyShift, 'Z'}), 0);
    EXPECT_EQ(qm::findMenuKeyCommand(MenuKey{}), 0);
}

TEST(KeyRouting, ATextBoxKeepsItsEditingKeysAndEveryOtherWindowRunsTheCommand)
{
    struct Case
    {
        MenuKey key;
        KeyTaker taker;
        MenuKeyRoute route;
    };
    constexpr auto command = MenuKeyAction::Command;
    constexpr auto edits = MenuKeyAction::TextBoxEdits;
    const Case cases[] = {
        // The canvas, a list, a button: the window first, then the command.
        {withCtrl('A'), KeyTaker::Window, {command, qm::kCmdEditSelectAll}},
        {withCtrl('Z'), KeyTaker::Window, {command, qm::kCmdEditUndo}},
        {MenuKey{0, qm::kKeyDelete}, KeyTaker::Window, {command, qm::kCmdDelete}},
        {MenuKey{qm::kKeyShift, 'I'}, KeyTaker::Window, {command, qm::kCmdReverseSelectionArea}},
        // The program's number box edits with all of them.
        {withCtrl('A'), KeyTaker::TextBox, {edits, qm::kCmdEditSelectAll}},
        {withCtrl('C'), KeyTaker::TextBox, {edits, qm::kCmdEditCopy}},
        {withCtrl('X'), KeyTaker::TextBox, {edits, qm::kCmdEditCut}},
        {withCtrl('V'), KeyTaker::TextBox, {edits, qm::kCmdEditPaste}},
        {MenuKey{0, qm::kKeyDelete}, KeyTaker::TextBox, {edits, qm::kCmdDelete}},
        {withCtrl(qm::kKeyDelete), KeyTaker::TextBox, {edits, qm::kCmdDeleteGraphicObject}},
        {MenuKey{qm::kKeyShift, 'I'}, KeyTaker::TextBox, {edits, qm::kCmdReverseSelectionArea}},
        {MenuKey{qm::kKeyShift, 'C'}, KeyTaker::TextBox, {edits, qm::kCmdCopyAsBitmap}},
        // Undo and redo: the box first (its own typing), then the picture.
        {withCtrl('Z'), KeyTaker::TextBox, {command, qm::kCmdEditUndo}},
        {withCtrl('Y'), KeyTaker::TextBox, {command, qm::kCmdEditRedo}},
        // What a box does not edit with is the program's, from a box too.
        {withCtrl('N'), KeyTaker::TextBox, {command, qm::kCmdFileNew}},
        {withCtrl('G'), KeyTaker::TextBox, {command, qm::kCmdGroup}},
        {MenuKey{0, qm::kKeyF1}, KeyTaker::TextBox, {command, qm::kCmdHelpFile}},
        // Keys no menu item has go their usual way.
        {MenuKey{0, 'A'}, KeyTaker::Window, {}},
        {MenuKey{qm::kKeyCtrl | qm::kKeyShift, 'Z'}, KeyTaker::TextBox, {}},
        {MenuKey{qm::kKeyAlt, 'F'}, KeyTaker::Window, {}},
    };
    for (const Case& c : cases) {
        const MenuKeyRoute route = qm::RouteMenuKey(c.key, c.taker);
        EXPECT_EQ(route.action, c.route.action) << qm::menuKeyText(c.key) << " taker " << static_cast<int>(c.taker);
        EXPECT_EQ(route.command, c.route.command) << qm::menuKeyText(c.key);
    }
}

} // namespace
