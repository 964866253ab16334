/*
 * Compares the main menu's row table with a hand-written list of ids, texts and keys, then checks
 * how popups nest, which labels are displayed and that no key is used twice. The rows form a flat
 * sequence in which BeginPopup and EndPopup mark the nesting, so the tests that care about levels
 * walk it with a depth counter. The last two tests leave the table: one drives a CommandRouter
 * through binding, disabling and unbinding, the other pins which function key number gives which
 * command.
 */
#include "app/core/app_ids.h"
#include "app/core/command_router.h"
#include "app/core/function_keys.h"
#include "app/core/main_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The text is compared character by character, so spaces around the tab and the spelling count.
struct Expected
{
    int id;
    const char* text;
    // Stays {} where the text merely names a key, as in "F10" after a run of spaces; those
    // commands are reached through functionKeyCommand instead.
    qm::MenuKey key;
};

// Both members of MenuKey are given as ints here, so swapping them would still compile: modifiers
// come first, then the key.
qm::MenuKey ctrl(int key)
{
    return {qm::kKeyCtrl, key};
}

// Every command the menus carry, with its text exactly as users see it and
// the key that runs it, from each part of the program that owns it.
const Expected kExpected[] = {
    // Edit and clipboard.
    {qm::kCmdEditCopy, "&Copy\t Ctrl+C", ctrl('C')},
    {qm::kCmdEditCut, "Cu&t\t Ctrl+X", ctrl('X')},
    {qm::kCmdCutGraphicObjects, "Cut Graphic Objects", {}},
    {qm::kCmdCopyGraphicObjects, "Copy Graphic Objects", {}},
    {qm::kCmdCopyAsBitmap, "&Copy As Bitmap to Clipbord\t Shift+C", {qm::kKeyShift, 'C'}},
    {qm::kCmdEditPaste, "&Paste\t Ctrl+V", ctrl('V')},
    {qm::kCmdDelete, "Delete \tDelete", {0, qm::kKeyDelete}},
    {qm::kCmdDeleteGraphicObject, "Delete Graphic Object\tCtrl + Delete", ctrl(qm::kKeyDelete)},
    {qm::kCmdEditUndo, "&Undo\tCtrl+Z", ctrl('Z')},
    {qm::kCmdEditRedo, "&Redo\tCtrl+Y", ctrl('Y')},
    {qm::kCmdEditSelectAll, "Select All\t Ctrl+A", ctrl('A')},
    // Arrange and convert.
    {qm::kCmdGroup, "&Group\tCtrl+G", ctrl('G')},
    {qm::kCmdUngroup, "&UnGroup\tCtrl+U", ctrl('U')},
    {qm::kCmdAlignLeft, "&Align Left\tCtrl+L", ctrl('L')},
    {qm::kCmdAlignRight, "&Align Right\tCtrl+R", ctrl('R')},
    {qm::kCmdAlignTop, "&Align top\tCtrl+P", ctrl('P')},
    {qm::kCmdAlignBottom, "&Align bottom\tCtrl+M", ctrl('M')},
    {qm::kCmdAlignCenter, "&Align Center", {}},
    {qm::kCmdCanvasSizeToObject, "Make Canvas's Size Same As Object ", {}},
    {qm::kCmdObjectSizeToCanvas, "Make Object's Size Same As Canvas", {}},
    {qm::kCmdConvertToPaintObject, "Convert to Paint Object        F10", {}},
    {qm::kCmdConvertTextToFigureText, "Convert Text Object to Figure Text Object", {}},
    {qm::kCmdTrimPainterObject, "&Trim Painter Object\t Ctrl+T", ctrl('T')},
    {qm::kCmdNewEmptyPaintObject, "&New empty Paint Object       F12", {}},
    // Selection areas.
    {qm::kCmdReverseSelectionArea, "Reverse Selection Area\t Shift+I", {qm::kKeyShift, 'I'}},
    {qm::kCmdSaveSelectionArea, "Save Selection Area", {}},
    {qm::kCmdLoadSelectionArea, "Load Selection Area", {}},
    // Images.
    {qm::kCmdOpenImageFile, "Open Image File", {}},
    {qm::kCmdOpenImageAsPaintObject, "&Open Image File As Paint Object", {}},
    {qm::kCmdSaveImageFileAs, "Save Image File &As...", {}},
    // Windows, help.
    {qm::kCmdViewTool, "Tool ", {}},
    {qm::kCmdViewObjectList, "Object List                     F5", {}},
    {qm::kCmdViewDecoration, "&Decoration                     F4", {}},
    {qm::kCmdViewBrushStyle, "Brush Style                    F3", {}},
    {qm::kCmdViewColorAndTexture, "Color and Texture", {}},
    {qm::kCmdViewStatusBar, "&Status Bar", {}},
    {qm::kCmdToggleTitleBar, "Toggle Title/Menu Bar   F2 ", {}},
    {qm::kCmdHelpFile, "&Help File\tF1", {0, qm::kKeyF1}},
    {qm::kCmdVisitHomepage, "&Visit homepage-> \t   ", {}},
    {qm::kCmdSupport, "&Support\t   ", {}},
    {qm::kCmdAbout, "&About Quillmarrow...", {}},
    // Setup, capture.
    {qm::kCmdProjectSetup, "Project Setup", {}},
    {qm::kCmdSystemSetup, "System Setup", {}},
    {qm::kCmdCaptureDesktop, "&Desktop   F6", {}},
    {qm::kCmdCaptureWindow, "&Window   F7", {}},
    {qm::kCmdCaptureRegion, "&Region    F8", {}},
    // The framework's document and print commands.
    {qm::kCmdFileNew, "&New\tCtrl+N", ctrl('N')},
    {qm::kCmdFileOpen, "&Open...\tCtrl+O", ctrl('O')},
    {qm::kCmdPrintSetup, "P&rint Setup...", {}},
    {qm::kCmdPrintPreview, "Print Pre&view", {}},
    // The filter menu's placeholder.
    {qm::kCmdFilterPlaceholder, "", {}},
};

std::vector<std::string> topLevelTitles()
{
    std::vector<std::string> titles;
    int depth = 0;
    for (const qm::MenuRow& row : qm::mainMenuRows()) {
        // The increment runs for nested popups too, but not for other rows, because && tests the
        // kind first. A popup met at depth 0 gives its title and makes the depth 1; one inside it
        // only takes the depth to 2.
        if (row.kind == qm::MenuRowKind::BeginPopup && depth++ == 0)
            titles.push_back(row.text);
        else if (row.kind == qm::MenuRowKind::EndPopup)
            --depth;
    }
    // EXPECT rather than ASSERT, since gtest's fatal assertions can't be used in a function that
    // returns a value.
    EXPECT_EQ(depth, 0) << "every popup is closed";
    return titles;
}

} // namespace

TEST(MainMenu, HoldsEveryCommandOnceWithItsTextAndKey)
{
    const std::vector<int> ids = qm::mainMenuCommandIds();
    std::map<int, int> seen;
    // A missing id starts at 0, so an id listed twice ends at 2 and is reported below with its
    // count.
    for (int id : ids)
        ++seen[id];
    for (const auto& [id, count] : seen)
        EXPECT_EQ(count, 1) << "command " << id << " appears " << count << " times";

    // The walk goes from the expected list to the menu, so a new command needs an entry in
    // kExpected to have its text and key checked.
    for (const Expected& e : kExpected) {
        const qm::MenuRow* row = qm::findMenuRow(e.id);
        // Fatal, because the next lines dereference the row.
        ASSERT_NE(row, nullptr) << "command " << e.id << " is missing";
        EXPECT_STREQ(row->text, e.text) << "command " << e.id;
        EXPECT_EQ(row->key, e.key) << "command " << e.id;
    }
}

TEST(MainMenu, TopLevelPopupsPutPaintFilterThirdWithItsColorPopup)
{
    const std::vector<std::string> titles = topLevelTitles();
    const std::vector<std::string> expected = {"&File",    "&Edit", "&Paint Filter", "&Tool",
                                               "&Capture", "&View", "&Help"};
    EXPECT_EQ(titles, expected);
    // The constant counts top-level popups from zero and must be 2 for this order; moving a popup
    // means changing the constant along with the list above.
    EXPECT_EQ(titles[qm::kPaintFilterMenuIndex], "&Paint Filter");

    // "&Paint Filter" holds the "Color" popup and in it only the placeholder.
    std::vector<const qm::MenuRow*> inFilter;
    int depth = 0;
    bool inside = false;
    for (const qm::MenuRow& row : qm::mainMenuRows()) {
        if (row.kind == qm::MenuRowKind::BeginPopup) {
            // Decided only at the top level, so the answer holds for nested popups and is taken
            // afresh at the next top-level one.
            if (depth == 0)
                inside = std::string(row.text) == "&Paint Filter";
            ++depth;
            // The depth is already raised here, so "&Paint Filter" itself, at 1, is left out and
            // "Color", at 2, is collected.
            if (inside && depth > 1)
                inFilter.push_back(&row);
        } else if (row.kind == qm::MenuRowKind::EndPopup) {
            --depth;
        } else if (inside) {
            // Any other kind of row counts, so an extra entry of whatever kind in the filter menu
            // breaks the size check.
            inFilter.push_back(&row);
        }
    }
    ASSERT_EQ(inFilter.size(), 2u);
    EXPECT_STREQ(inFilter[0]->text, "Color");
    EXPECT_EQ(inFilter[1]->id, qm::kCmdFilterPlaceholder);
}

TEST(MainMenu, NoMenuCommandFallsIntoTheFilterRange)
{
    // Both ends belong to the range.
    for (int id : qm::mainMenuCommandIds())
        EXPECT_FALSE(id >= qm::kFilterCommandFirst && id <= qm::kFilterCommandLast) << id;
    EXPECT_EQ(qm::kFilterCommandLast, 30030);
}

// The toolkit reads the key after a tab; the label carries the key's
// canonical text so that " Ctrl+X" and "Ctrl + Delete" still bind.
TEST(MainMenu, DisplayLabelsCarryCanonicalKeys)
{
    struct Case
    {
        int id;
        const char* label;
    };
    // Spaces after the tab go, and a tab with no key behind it goes too, while the space before it
    // stays: "-> \t   " becomes "-> ". Text without a tab is unchanged, even if it names F2.
    const Case cases[] = {
        {qm::kCmdEditCut, "Cu&t\tCtrl+X"},
        {qm::kCmdDeleteGraphicObject, "Delete Graphic Object\tCtrl+Delete"},
        {qm::kCmdDelete, "Delete \tDelete"},
        {qm::kCmdCopyAsBitmap, "&Copy As Bitmap to Clipbord\tShift+C"},
        {qm::kCmdHelpFile, "&Help File\tF1"},
        {qm::kCmdVisitHomepage, "&Visit homepage-> "},
        {qm::kCmdToggleTitleBar, "Toggle Title/Menu Bar   F2 "},
        {qm::kCmdAlignCenter, "&Align Center"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::menuDisplayLabel(*qm::findMenuRow(c.id)), c.label) << c.id;
}

// Keys are unique: one key never runs two commands.
TEST(MainMenu, EveryKeyRunsOneCommand)
{
    // Modifiers are part of the entry, so Ctrl+C and Shift+C are different keys.
    std::set<std::pair<int, int>> keys;
    for (int id : qm::mainMenuCommandIds()) {
        const qm::MenuRow* row = qm::findMenuRow(id);
        // Rows without a key would otherwise collide with each other.
        if (row->key.isSet()) {
            EXPECT_TRUE(keys.insert({row->key.modifiers, row->key.key}).second) << qm::menuKeyText(row->key);
        }
    }
}

TEST(CommandRouter, RunsBoundEnabledCommandsAndReportsState)
{
    qm::CommandRouter router;
    int runs = 0;
    bool enabled = true;
    // The rule captures the flag by reference, so changing it later takes effect without binding
    // again.
    router.bind(
        1, [&] { ++runs; }, [&] { return enabled; }, [] { return true; });
    // With no rule given the command is enabled, and with no check state it reports nullopt rather
    // than false.
    router.bind(2, [&] { runs += 10; });

    EXPECT_TRUE(router.run(1));
    EXPECT_TRUE(router.run(2));
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(router.isChecked(1), std::optional<bool>(true));
    EXPECT_EQ(router.isChecked(2), std::nullopt);

    // A disabled command does nothing, also when its key arrives.
    enabled = false;
    EXPECT_FALSE(router.isEnabled(1));
    EXPECT_FALSE(router.run(1));
    EXPECT_EQ(runs, 11);
    // A function key runs it all the same.
    EXPECT_TRUE(router.runIgnoringRule(1));
    // One more run of the first action: 11 + 1.
    EXPECT_EQ(runs, 12);

    // Nothing bound: disabled.
    EXPECT_FALSE(router.isBound(3));
    EXPECT_FALSE(router.isEnabled(3));
    EXPECT_FALSE(router.run(3));
    // Skipping the rule does not replace a binding.
    EXPECT_FALSE(router.runIgnoringRule(3));
    router.unbind(2);
    // Command 2 had no rule, so only the lost binding can disable it.
    EXPECT_FALSE(router.isEnabled(2));
}

TEST(FunctionKeys, RunTheirCommandsAndF1F9F11None)
{
    const std::map<int, int> expected = {
        {2, qm::kCmdToggleTitleBar}, {3, qm::kCmdViewBrushStyle},        {4, qm::kCmdViewDecoration},
        {5, qm::kCmdViewObjectList}, {6, qm::kCmdCaptureDesktop},        {7, qm::kCmdCaptureWindow},
        {8, qm::kCmdCaptureRegion},  {10, qm::kCmdConvertToPaintObject}, {12, qm::kCmdNewEmptyPaintObject},
    };
    for (int n = 0; n <= 13; ++n) {
        const auto it = expected.find(n);
        // Zero means no command. The loop also tries 0 and 13, just outside F1 to F12; F1 gives
        // none here because Help carries it as its menu key.
        EXPECT_EQ(qm::functionKeyCommand(n), it == expected.end() ? 0 : it->second) << "F" << n;
    }
}
