#pragma once
// The Edit and Tool menu commands that work on the picture: undo and redo,
// the clipboard and delete commands, object and pixel selection, stacking
// order, grouping, alignment, the canvas and object sizes, the conversions
// to paint objects and figure text, trimming, new empty paint objects and
// the selection area's commands and files.
//
// One table holds every command: its id, when its menu item is enabled and
// what it does to the scene. Every edit is one undo step. What a command
// needs beyond the scene (the canvas window's focus, the file dialogs, the
// system clipboard) comes through EditCommandHost; the wx side
// (edit_commands_wx.h) implements it and binds the table to the main
// window's command router. Pure: the tests run the table on a scene
// without a window.

#include <span>
#include <string>

class CScene;

namespace qm {
class Clipboard;

enum class AreaFileDialog
{
    Save,
    Load
};

class EditCommandHost
{
public:
    virtual ~EditCommandHost() = default;
    // Gives the canvas window the keyboard focus (the scene's edits act on
    // what it shows, and the keys that follow should reach it).
    virtual void focusCanvas() {}
    // The path of an area file the user picked, starting in initialFolder;
    // empty when the dialog was cancelled.
    virtual std::string chooseAreaFile(AreaFileDialog kind, const std::string& initialFolder) = 0;

    // The system clipboard; without one the clipboard commands stay
    // disabled.
    virtual Clipboard* clipboard() { return nullptr; }
};

// What a command row needs besides its action.
enum EditCommandNeeds
{
    kNeedsNothing = 0,
    kNeedsClipboard = 1,
};

struct EditCommand
{
    int id;
    // Whether the menu item is enabled; null: always.
    bool (*enabled)(CScene& scene);
    // The command; it checks what it needs itself, since a function key
    // reaches it without asking the menu rule.
    void (*run)(CScene& scene, EditCommandHost& host);
    int needs;
};

// Every command in menu order.
std::span<const EditCommand> editCommands();
const EditCommand* findEditCommand(int id);
// Whether the host offers what the command needs.
bool isAvailable(const EditCommand& command, EditCommandHost& host);

// --- the scene operations behind the rows (also used by the canvas window) ----
// A z-order command (bring forward, send backward, to front, to back) on the
// selected object, as one undo step; false when nothing moved.
bool reorderSelectedObject(CScene& scene, int command);
// The canvas becomes the selected object's bounding box (at least 4 x 4),
// as one undo step; the arrow tool becomes current.
void canvasSizeToObject(CScene& scene);
// The selected object is scaled and moved so that its bounding box covers
// the canvas with 3 pixels to spare on every side, as one undo step.
void objectSizeToCanvas(CScene& scene);

// The folder the area file dialogs start in: the one kept from the last
// area file, else the user's home folder.
std::string selectionFileFolder();
// A saved area file gets the ".are" extension when its name has none.
std::string withAreaExtension(const std::string& path);
// A file dialog filter of "description|pattern|...||" as the toolkit takes
// it: without the empty pair that closes the list.
std::string toolkitWildcard(const std::string& filter);

} // namespace qm
