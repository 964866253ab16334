/*
 * Holds the menu bar and the object menu as two flat constant tables and answers questions about
 * them by linear search. Order expresses nesting: a popup row opens a level and an endPopup row
 * closes it, so the two must stay paired. The lookups skip rows that are not items, whose id is 0.
 * The object menu copies its shared rows from the bar's table at compile time, so a text changed
 * there changes in both. An item's key serves both the key lookup and the label, which
 * menuDisplayLabel() builds from the key and not from the text after the tab.
 */
#include "app/core/main_menu.h"

#include "app/core/app_ids.h"

#include <array>
#include <string_view>

namespace qm {
namespace {

using K = MenuRowKind;

constexpr MenuRow popup(const char* title)
{
    return MenuRow{K::BeginPopup, 0, title, {}};
}
constexpr MenuRow endPopup()
{
    return MenuRow{K::EndPopup, 0, "", {}};
}
constexpr MenuRow separator()
{
    return MenuRow{K::Separator, 0, "", {}};
}
// An item without a key is never found by findMenuKeyCommand(). The items for F2 to F12 are of
// this sort: they only name the key in their text, after spaces, and the table in
// function_keys.cpp ties the key to the command.
constexpr MenuRow item(int id, const char* text, MenuKey key = {}, const char* hint = "")
{
    return MenuRow{K::Item, id, text, key, hint};
}
constexpr MenuRow check(int id, const char* text)
{
    return MenuRow{K::CheckItem, id, text, {}};
}
// The modifiers come first in a MenuKey and the key second, so Ctrl+N is {kKeyCtrl, 'N'}.
constexpr MenuKey ctrl(int key)
{
    return MenuKey{kKeyCtrl, key};
}
constexpr MenuKey shift(int key)
{
    return MenuKey{kKeyShift, key};
}
// Every search by id or key needs this test, because popups, separators and the recent files row
// share id 0 and an empty key.
constexpr bool isItem(const MenuRow& row)
{
    return row.kind == K::Item || row.kind == K::CheckItem;
}

// clang-format off
constexpr auto kRows = std::to_array<MenuRow>({
    popup("&File"),
        item(kCmdFileNew, "&New\tCtrl+N", ctrl('N')),
        item(kCmdFileOpen, "&Open...\tCtrl+O", ctrl('O')),
        item(kCmdFileSave, "&Save\tCtrl+S", ctrl('S')),
        item(kCmdFileSaveAs, "Save &As..."),
        separator(),
        item(kCmdOpenImageFile, "Open Image File"),
        item(kCmdOpenImageAsPaintObject, "&Open Image File As Paint Object"),
        item(kCmdSaveImageFileAs, "Save Image File &As..."),
        separator(),
        // Ctrl+P aligns the selection to the top, so printing has no key.
        item(kCmdPrint, "&Print..."),
        item(kCmdPrintPreview, "Print Pre&view"),
        item(kCmdPrintSetup, "P&rint Setup..."),
        separator(),
        MenuRow{K::RecentFiles, 0, "Recent File", {}},
        separator(),
        item(kCmdAppExit, "E&xit"),
    endPopup(),
    popup("&Edit"),
        item(kCmdEditUndo, "&Undo\tCtrl+Z", ctrl('Z')),
        item(kCmdEditRedo, "&Redo\tCtrl+Y", ctrl('Y')),
        separator(),
        item(kCmdEditCut, "Cu&t\t Ctrl+X", ctrl('X')),
        item(kCmdEditCopy, "&Copy\t Ctrl+C", ctrl('C')),
        item(kCmdCopyAsBitmap, "&Copy As Bitmap to Clipbord\t Shift+C", shift('C')),
        item(kCmdEditPaste, "&Paste\t Ctrl+V", ctrl('V')),
        separator(),
        item(kCmdCutGraphicObjects, "Cut Graphic Objects"),
        item(kCmdCopyGraphicObjects, "Copy Graphic Objects"),
        item(kCmdDelete, "Delete \tDelete", MenuKey{0, kKeyDelete}, "Delete the selected objects"),
        item(kCmdDeleteGraphicObject, "Delete Graphic Object\tCtrl + Delete", ctrl(kKeyDelete)),
        separator(),
        item(kCmdEditSelectAll, "Select All\t Ctrl+A", ctrl('A')),
        // The text shows Shift+I, so the key does what the text says.
        item(kCmdReverseSelectionArea, "Reverse Selection Area\t Shift+I", shift('I')),
        item(kCmdSaveSelectionArea, "Save Selection Area"),
        item(kCmdLoadSelectionArea, "Load Selection Area"),
        separator(),
        item(kCmdConvertToPaintObject, "Convert to Paint Object        F10", {},
             "Convert the selected object to a paint object"),
        item(kCmdConvertTextToFigureText, "Convert Text Object to Figure Text Object", {},
             "Convert the selected text object to figure text"),
        item(kCmdTrimPainterObject, "&Trim Painter Object\t Ctrl+T", ctrl('T')),
    endPopup(),
    popup("&Paint Filter"),
        popup("Color"),
            // Removed when the filter registry fills the menu.
            item(kCmdFilterPlaceholder, ""),
        endPopup(),
    endPopup(),
    popup("&Tool"),
        item(kCmdGroup, "&Group\tCtrl+G", ctrl('G'), "Group the selected objects"),
        item(kCmdUngroup, "&UnGroup\tCtrl+U", ctrl('U'), "Ungroup the selected group"),
        separator(),
        item(kCmdAlignLeft, "&Align Left\tCtrl+L", ctrl('L')),
        item(kCmdAlignRight, "&Align Right\tCtrl+R", ctrl('R')),
        item(kCmdAlignTop, "&Align top\tCtrl+P", ctrl('P')),
        item(kCmdAlignBottom, "&Align bottom\tCtrl+M", ctrl('M')),
        item(kCmdAlignCenter, "&Align Center"),
        separator(),
        item(kCmdCanvasSizeToObject, "Make Canvas's Size Same As Object "),
        item(kCmdObjectSizeToCanvas, "Make Object's Size Same As Canvas"),
        separator(),
        item(kCmdNewEmptyPaintObject, "&New empty Paint Object       F12", {}, "Create an empty paint object"),
        separator(),
        item(kCmdProjectSetup, "Project Setup"),
        item(kCmdSystemSetup, "System Setup"),
    endPopup(),
    popup("&Capture"),
        item(kCmdCaptureDesktop, "&Desktop   F6"),
        item(kCmdCaptureWindow, "&Window   F7"),
        item(kCmdCaptureRegion, "&Region    F8"),
    endPopup(),
    popup("&View"),
        check(kCmdViewTool, "Tool "),
        check(kCmdViewObjectList, "Object List                     F5"),
        check(kCmdViewDecoration, "&Decoration                     F4"),
        check(kCmdViewBrushStyle, "Brush Style                    F3"),
        check(kCmdViewColorAndTexture, "Color and Texture"),
        separator(),
        check(kCmdViewStatusBar, "&Status Bar"),
        item(kCmdToggleTitleBar, "Toggle Title/Menu Bar   F2 "),
    endPopup(),
    popup("&Help"),
        item(kCmdHelpFile, "&Help File\tF1", MenuKey{0, kKeyF1}),
        item(kCmdVisitHomepage, "&Visit homepage-> \t   "),
        item(kCmdSupport, "&Support\t   "),
        separator(),
        item(kCmdAbout, "&About Quillmarrow..."),
    endPopup(),
});
// clang-format on

// A row of the menu bar's, by id, while the tables are built (an id the
// bar lacks does not compile).
constexpr MenuRow barItem(int id)
{
    // The whole row is copied, key and hint included, so the object menu's Delete row brings its
    // hint along.
    for (const MenuRow& row : kRows)
        if (isItem(row) && row.id == id)
            return row;
    throw "the menu bar has no such item";
}

// clang-format off
// The object menu's texts that differ from the menu bar's are its own.
constexpr auto kObjectMenuRows = std::to_array<MenuRow>({
    barItem(kCmdAlignLeft),
    barItem(kCmdAlignRight),
    barItem(kCmdAlignTop),
    barItem(kCmdAlignBottom),
    barItem(kCmdAlignCenter),
    separator(),
    barItem(kCmdEditCut),
    barItem(kCmdEditCopy),
    item(kCmdCopyAsBitmap, "&Copy as Bitmap to Clipbord\t Shift+C"),
    item(kCmdTrimPainterObject, "&Trim Painter Object"),
    separator(),
    barItem(kCmdDelete),
    item(kCmdDeleteGraphicObject, "Delete Graphic \tCtrl + Delete"),
    separator(),
    barItem(kCmdConvertTextToFigureText),
    item(kCmdConvertToPaintObject, "Convert Object to Paint Object        F10"),
    separator(),
    item(kCmdBringForward, "Bring Object Forward"),
    item(kCmdSendBackward, "Send Object Backward"),
    item(kCmdBringToFront, "Bring Object  to Front", {}, "Bring the selected object to the front"),
    item(kCmdSendToBack, "Send Object  to Back", {}, "Send the selected object to the back"),
});
// clang-format on

} // namespace

std::span<const MenuRow> mainMenuRows()
{
    // The span points into the constant table, so it copies nothing and stays valid for the whole
    // run.
    return kRows;
}

std::vector<int> mainMenuCommandIds()
{
    // The ids come in menu order and include kCmdFilterPlaceholder. Commands that stand in the
    // object menu alone, such as kCmdBringForward, are not among them.
    std::vector<int> ids;
    for (const MenuRow& row : kRows)
        if (isItem(row))
            ids.push_back(row.id);
    return ids;
}

const MenuRow* findMenuRow(int id)
{
    // Only the bar is searched, so callers must expect nullptr for a command of the object menu
    // alone.
    for (const MenuRow& row : kRows)
        if (isItem(row) && row.id == id)
            return &row;
    return nullptr;
}

int findMenuKeyCommand(const MenuKey& key)
{
    // Without this test an empty key would equal the empty key of the first item that has none,
    // and Save As would be returned.
    if (!key.isSet())
        return 0;
    // The first row in menu order wins, so a key given to two items would run only the earlier
    // one.
    for (const MenuRow& row : kRows)
        if (isItem(row) && row.key == key)
            return row.id;
    return 0;
}

std::span<const MenuRow> objectMenuRows()
{
    return kObjectMenuRows;
}

const char* commandHint(int id)
{
    // The bar comes first, then the object menu. A matching row with an empty hint does not end
    // the search, so a later row may still supply one: kCmdBringToFront gets its hint in the
    // second pass. An id without a hint gives an empty string, never null.
    for (const auto rows : {std::span<const MenuRow>(kRows), std::span<const MenuRow>(kObjectMenuRows)})
        for (const MenuRow& row : rows)
            if (isItem(row) && row.id == id && *row.hint)
                return row.hint;
    return "";
}

std::string menuKeyText(const MenuKey& key)
{
    if (!key.isSet())
        return {};
    std::string text;
    // The order Ctrl, Alt, Shift is fixed, so a key with several modifiers reads the same wherever
    // it is shown.
    if (key.modifiers & kKeyCtrl)
        text += "Ctrl+";
    if (key.modifiers & kKeyAlt)
        text += "Alt+";
    if (key.modifiers & kKeyShift)
        text += "Shift+";
    // Delete and the function keys must be caught before the last branch, which takes the key code
    // for a character, as with 'N'. For a function key the offset from kKeyF1 gives the number:
    // kKeyF1 + 9 becomes F10.
    if (key.key == kKeyDelete)
        text += "Delete";
    else if (key.key >= kKeyF1 && key.key < kKeyF1 + 12)
        text.append(1, 'F').append(std::to_string(key.key - kKeyF1 + 1));
    else
        text += static_cast<char>(key.key);
    return text;
}

std::string menuDisplayLabel(const MenuRow& row)
{
    const std::string_view text = row.text;
    // Without a tab, find() returns npos and substr() keeps the whole text, so the F10 written
    // after spaces in the Convert item stays in its label. With a tab, what follows it is dropped.
    std::string label(text.substr(0, text.find('\t')));
    // The key's text replaces the dropped part in one uniform spelling: the Cut item's tab, blank
    // and Ctrl+X become a tab and Ctrl+X. An item with only blanks after its tab ends up with no
    // key column.
    if (row.key.isSet())
        label.append(1, '\t').append(menuKeyText(row.key));
    return label;
}

} // namespace qm
