/*
 * Pairs rules that only read the scene with actions that change it, as rows of the constant table
 * kCommands. A caller finds a row by id, asks isAvailable about the host and the row's own rule
 * about the scene, then calls run with both. Since run can be reached without the rule, actions
 * that need a selection or an area test for it again. Area, canvas size and transform changes open
 * their undo step before touching anything, while a stacking change is recorded after the move,
 * once both indices are known. The remaining actions hand the work to the scene, a paint object or
 * the undo manager.
 */
#include "app/commands/edit_commands.h"

#include "app/core/app_ids.h"
#include "app/commands/image_file_commands.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "scene/clipboard.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/selection/selection_area_file.h"
#include "scene/selection/selection_ids.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_command.h"
#include "scene/undo/undo_step.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qm {

namespace {

// Canvas sizes made from an object are at least this wide and high.
constexpr int kMinCanvasSide = 4;
// An object sized to the canvas reaches this far past every canvas edge.
constexpr int kCanvasBleed = 3;

// --- state the rules read ------------------------------------------------------

CGraphObject* selected(CScene& scene)
{
    return scene.GetSelectedObject();
}

// Accepts null, so the rules can pass the result of selected straight in: with nothing selected
// the answer is false for every kind.
bool isKind(const CGraphObject* object, const char* kind)
{
    return object && object->m_kind == kind;
}

// The kind is compared before the cast, and null comes back alike for no selection, for another
// kind and for a failed cast. Callers need one null test to cover all three.
CPainterObject* selectedPainter(CScene& scene)
{
    CGraphObject* object = selected(scene);
    return isKind(object, kKindPainter) ? dynamic_cast<CPainterObject*>(object) : nullptr;
}

bool hasSelection(CScene& scene)
{
    return selected(scene) != nullptr;
}

// Both halves are needed: a selected paint object with an empty area, or an area with another kind
// of object selected, leaves the item disabled.
bool painterWithArea(CScene& scene)
{
    return selectedPainter(scene) && !scene.GetSelectionArea().IsEmpty();
}

bool canUndo(CScene& scene)
{
    return CommandManagerOf(scene).CanUndo() != 0;
}

bool canRedo(CScene& scene)
{
    return CommandManagerOf(scene).CanRedo() != 0;
}

bool hasObjects(CScene& scene)
{
    return scene.GetObjectCount() > 0;
}

// Exactly one selected object is not enough: a count of 1 gives false, 2 gives true.
bool severalSelected(CScene& scene)
{
    return scene.CountSelectedObjects() > 1;
}

bool groupSelected(CScene& scene)
{
    return isKind(selected(scene), kKindCompound);
}

// The null test stands on its own because isKind answers false for null; its negation alone would
// enable the item with nothing selected.
bool convertibleToPainter(CScene& scene)
{
    const CGraphObject* object = selected(scene);
    return object && !isKind(object, kKindPainter);
}

bool textSelected(CScene& scene)
{
    return isKind(selected(scene), kKindText);
}

bool painterSelected(CScene& scene)
{
    return selectedPainter(scene) != nullptr;
}

bool areaNotEmpty(CScene& scene)
{
    return !scene.GetSelectionArea().IsEmpty();
}

bool canSelectNone(CScene& scene)
{
    return scene.GetSelectionArea().CanSelectNone() != 0;
}

bool canReselect(CScene& scene)
{
    return scene.GetSelectionArea().CanReselect() != 0;
}

// --- actions ---------------------------------------------------------------------

void announceObjects(CScene& scene)
{
    scene.NotifyViews(nullptr, kNotifyObjects);
}

// The flags are template parameters because a table row holds a plain function pointer with no
// room for arguments; copy<1, 0, 1>, for instance, is the row that cuts graphic objects only. The
// canvas takes the focus even when the host then turns out to have no clipboard.
template <int Cut, int AsBitmap, int ObjectsOnly> void copy(CScene& scene, EditCommandHost& host)
{
    host.focusCanvas();
    if (Clipboard* clipboard = host.clipboard())
        scene.CopySelection(*clipboard, Cut, AsBitmap, ObjectsOnly);
}

// The row has no enabled rule, so this runs whatever is selected; the host's clipboard is the one
// condition.
void paste(CScene& scene, EditCommandHost& host)
{
    host.focusCanvas();
    if (Clipboard* clipboard = host.clipboard())
        scene.PasteFromClipboard(*clipboard);
    // Asked for a second time, so that the canvas ends up with the focus even if the paste has
    // moved it.
    host.focusCanvas();
}

// Both delete rows have no enabled rule, so this is also called with nothing selected and passes
// the request on to the scene unchanged.
template <int ObjectsOnly> void remove(CScene& scene, EditCommandHost& host)
{
    host.focusCanvas();
    scene.DeleteSelection(ObjectsOnly);
}

void undo(CScene& scene, EditCommandHost&)
{
    // The undo manager keeps the focus where it was (the object list stays
    // focused after its own undo).
    CommandManagerOf(scene).Undo();
}

void redo(CScene& scene, EditCommandHost&)
{
    CommandManagerOf(scene).Redo();
}

void selectAll(CScene& scene, EditCommandHost&)
{
    // In a paint object "all" is its pixels, not the other objects.
    if (CPainterObject* painter = selectedPainter(scene)) {
        painter->SelectAll();
        // Leaves before scene.SelectAll and the notice to the views, which belong to selecting
        // objects rather than pixels.
        return;
    }
    scene.SelectAll();
    announceObjects(scene);
}

void clearSelection(CScene& scene, EditCommandHost&)
{
    scene.ClearSelection();
    announceObjects(scene);
}

void group(CScene& scene, EditCommandHost&)
{
    scene.Group(1);
}

void ungroup(CScene& scene, EditCommandHost&)
{
    scene.Ungroup(1);
}

template <int Mode> void align(CScene& scene, EditCommandHost&)
{
    scene.AlignSelected(Mode);
}

// Command is the menu id itself, handed on to reorderSelectedObject. The change is announced only
// when the object's index really moved, but the canvas gets the focus in either case.
template <int Command> void stack(CScene& scene, EditCommandHost& host)
{
    if (reorderSelectedObject(scene, Command))
        scene.AnnounceObjectsChanged();
    host.focusCanvas();
}

void canvasToObject(CScene& scene, EditCommandHost&)
{
    canvasSizeToObject(scene);
}

void objectToCanvas(CScene& scene, EditCommandHost&)
{
    objectSizeToCanvas(scene);
}

void convertToPainter(CScene& scene, EditCommandHost&)
{
    // F10 arrives here without the menu's rule: a paint object is rendered
    // into a new one like any other object.
    if (CGraphObject* object = selected(scene))
        MakePainterFromObject(scene, *object);
}

void convertText(CScene& scene, EditCommandHost&)
{
    // Other kinds are left as they are.
    if (CGraphObject* object = selected(scene))
        scene.ConvertTextToFigureText(object);
}

void trim(CScene& scene, EditCommandHost&)
{
    // The paint object records its state before and after as one step.
    if (CPainterObject* painter = selectedPainter(scene))
        painter->Trim();
}

void newPaintObject(CScene& scene, EditCommandHost&)
{
    scene.AddEmptyPaintObject();
    announceObjects(scene);
}

// A change of the whole selection area as one undo step.
template <class Change> void changeArea(CScene& scene, Change&& change)
{
    // Must be constructed before change runs, so that the step starts from the old area; it stays
    // in scope until change has returned. Callers do their notifying and redrawing after this
    // function, outside the step.
    UndoStep step = UndoStep::SelectionArea(scene);
    change(scene.GetSelectionArea());
}

void reverseArea(CScene& scene, EditCommandHost&)
{
    // An empty area ends the command before a step is opened, so the undo history gains nothing.
    if (scene.GetSelectionArea().IsEmpty())
        return;
    changeArea(scene, [](CSelectionArea& area) { area.InvertArea(); });
    // A selected paint object works through its own copy of the mask.
    scene.SelectionAreaChanged();
    // Drawn last, after the scene has passed on the news of the changed mask. A scene without a
    // canvas window returns null here and the drawing is skipped.
    if (CanvasWindow* window = scene.GetCanvasWnd())
        window->Redraw();
}

// Saving and loading both call this only after the file was written or read, so a path that failed
// does not become the next starting folder.
void rememberFolder(const std::string& path)
{
    storeFolderOf(kSelectionFilePathBlob, path);
}

void saveArea(CScene& scene, EditCommandHost& host)
{
    if (scene.GetSelectionArea().IsEmpty())
        return;
    const std::string chosen = host.chooseAreaFile(AreaFileDialog::Save, selectionFileFolder());
    if (chosen.empty())
        return;
    // Extended before writing, so that the file written and the folder remembered come from the
    // same path.
    const std::string path = withAreaExtension(chosen);
    std::string error;
    if (!saveSelectionAreaFile(scene.GetSelectionArea(), path, &error)) {
        ReportError(error);
        return;
    }
    rememberFolder(path);
}

void loadArea(CScene& scene, EditCommandHost& host)
{
    const std::string path = host.chooseAreaFile(AreaFileDialog::Load, selectionFileFolder());
    if (path.empty())
        return;
    // Read first: a damaged file leaves the area and the undo history alone.
    PolygonArray polygons;
    std::string error;
    if (!readSelectionAreaFile(path, polygons, &error)) {
        ReportError(error);
        return;
    }
    // The lambda moves the local array into the area through its reference. That works because
    // changeArea calls it once and polygons is not read again.
    changeArea(scene, [&polygons](CSelectionArea& area) { area.SetLoadedPolygons(std::move(polygons)); });
    scene.SelectionAreaChanged();
    if (CanvasWindow* window = scene.GetCanvasWnd())
        window->Redraw();
    rememberFolder(path);
}

void selectNone(CScene& scene, EditCommandHost&)
{
    // Asked before changeArea opens its step, so a command with nothing to do adds no step to the
    // undo history.
    if (scene.GetSelectionArea().CanSelectNone())
        changeArea(scene, [](CSelectionArea& area) { area.SelectNone(); });
}

// Guarded like selectNone: the area is asked first, and the step is opened only if there is
// something to bring back.
void reselect(CScene& scene, EditCommandHost&)
{
    if (scene.GetSelectionArea().CanReselect())
        changeArea(scene, [](CSelectionArea& area) { area.Reselect(); });
}

// clang-format off
constexpr auto kCommands = std::to_array<EditCommand>({
    {kCmdEditUndo, canUndo, undo, kNeedsNothing},
    {kCmdEditRedo, canRedo, redo, kNeedsNothing},
    {kCmdEditCut, hasSelection, copy<1, 0, 0>, kNeedsClipboard},
    {kCmdEditCopy, hasSelection, copy<0, 0, 0>, kNeedsClipboard},
    {kCmdCopyAsBitmap, painterWithArea, copy<0, 1, 0>, kNeedsClipboard},
    {kCmdEditPaste, nullptr, paste, kNeedsClipboard},
    {kCmdCutGraphicObjects, hasSelection, copy<1, 0, 1>, kNeedsClipboard},
    {kCmdCopyGraphicObjects, hasSelection, copy<0, 0, 1>, kNeedsClipboard},
    {kCmdDelete, nullptr, remove<0>, kNeedsNothing},
    {kCmdDeleteGraphicObject, nullptr, remove<1>, kNeedsNothing},
    {kCmdEditSelectAll, hasObjects, selectAll, kNeedsNothing},
    {kCmdClearSelection, nullptr, clearSelection, kNeedsNothing},
    {kCmdReverseSelectionArea, areaNotEmpty, reverseArea, kNeedsNothing},
    {kCmdSaveSelectionArea, areaNotEmpty, saveArea, kNeedsNothing},
    {kCmdLoadSelectionArea, nullptr, loadArea, kNeedsNothing},
    {kCmdSelectNone, canSelectNone, selectNone, kNeedsNothing},
    {kCmdReselect, canReselect, reselect, kNeedsNothing},
    {kCmdConvertToPaintObject, convertibleToPainter, convertToPainter, kNeedsNothing},
    {kCmdConvertTextToFigureText, textSelected, convertText, kNeedsNothing},
    {kCmdTrimPainterObject, painterSelected, trim, kNeedsNothing},
    {kCmdGroup, severalSelected, group, kNeedsNothing},
    {kCmdUngroup, groupSelected, ungroup, kNeedsNothing},
    {kCmdAlignLeft, hasSelection, align<kAlignLeft>, kNeedsNothing},
    {kCmdAlignRight, hasSelection, align<kAlignRight>, kNeedsNothing},
    {kCmdAlignTop, hasSelection, align<kAlignTop>, kNeedsNothing},
    {kCmdAlignBottom, hasSelection, align<kAlignBottom>, kNeedsNothing},
    {kCmdAlignCenter, hasSelection, align<kAlignCentre>, kNeedsNothing},
    {kCmdBringForward, hasSelection, stack<kCmdBringForward>, kNeedsNothing},
    {kCmdSendBackward, hasSelection, stack<kCmdSendBackward>, kNeedsNothing},
    {kCmdBringToFront, hasSelection, stack<kCmdBringToFront>, kNeedsNothing},
    {kCmdSendToBack, hasSelection, stack<kCmdSendToBack>, kNeedsNothing},
    {kCmdCanvasSizeToObject, nullptr, canvasToObject, kNeedsNothing},
    {kCmdObjectSizeToCanvas, nullptr, objectToCanvas, kNeedsNothing},
    {kCmdNewEmptyPaintObject, nullptr, newPaintObject, kNeedsNothing},
});
// clang-format on

// The normalised bounding box of the object through its own transform.
Rect objectBounds(CScene& scene, CGraphObject& object)
{
    Rect box;
    object.GetBoundingRect(box, *object.GetTransform(), scene.GetObjectViews());
    // The edges can come back in reverse order; left 80 and right 20 become 20 and 80. Callers
    // subtract left from right and rely on a size that is not negative.
    return Rect{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                std::max(box.top, box.bottom)};
}

} // namespace

std::span<const EditCommand> editCommands()
{
    return kCommands;
}

// A linear search that returns the first row with the id, or null for an id not in the table. The
// pointer refers to the constant table itself, so it stays valid and must not be freed.
const EditCommand* findEditCommand(int id)
{
    for (const EditCommand& command : kCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// Tests the needs bits against the host only. The row's enabled rule is a separate question about
// the scene, and a caller that wants the full menu state asks both.
bool isAvailable(const EditCommand& command, EditCommandHost& host)
{
    if ((command.needs & kNeedsClipboard) && !host.clipboard())
        return false;
    return true;
}

bool reorderSelectedObject(CScene& scene, int command)
{
    CGraphObject* object = scene.GetSelectedObject();
    if (!object)
        return false;
    // Taken before the move, because the undo step needs the old index and the comparison below
    // decides whether there is a step at all.
    const int before = scene.IndexOfObject(object);
    int step = 0;
    switch (command) {
    case kCmdBringForward:
        scene.BringForward(object);
        step = kReorderForward;
        break;
    case kCmdSendBackward:
        scene.SendBackward(object);
        step = kReorderBackward;
        break;
    case kCmdBringToFront:
        scene.BringToFront(object);
        step = kReorderToFront;
        break;
    case kCmdSendToBack:
        scene.SendToBack(object);
        step = kReorderToBack;
        break;
    // An id that is no stacking command changes nothing and records nothing.
    default:
        return false;
    }
    const int after = scene.IndexOfObject(object);
    // An object already at the end it is sent to keeps its index: bringing the frontmost object to
    // the front gives before equal to after, and no undo step is made.
    if (after == before)
        return false;
    UndoStep::Reordered(scene, before, after, step);
    return true;
}

void canvasSizeToObject(CScene& scene)
{
    CGraphObject* object = scene.GetSelectedObject();
    if (!object)
        return;
    const Rect box = objectBounds(scene, *object);
    // Each side is stretched to the minimum by moving the right or bottom edge. A box from 10 to
    // 12 gives max(12, 14) - 10 = 4, while one from 10 to 60 keeps its 50.
    const int size[2] = {std::max(box.right, box.left + kMinCanvasSide) - box.left,
                         std::max(box.bottom, box.top + kMinCanvasSide) - box.top};
    // Opened once the box is measured and ended explicitly before the views are told, so it spans
    // just the new size and the modified mark.
    UndoStep step = UndoStep::ProjectSettings(scene);
    scene.SetCanvasSize(size);
    scene.SetModified(1);
    step.End();
    scene.NotifyViews(nullptr, kNotifySettings);
    scene.NotifyViews(nullptr, kNotifyLayout);
    // The hook is optional; calling it unset would fail, so it is tested first.
    if (scene.GetServices().layoutCanvas)
        scene.GetServices().layoutCanvas();
    CToolManager& tools = scene.GetToolManager();
    // FindTool gives a negative index when the arrow tool is not registered, and the current tool
    // then stays.
    const int arrow = tools.FindTool(kArrowToolId);
    if (arrow >= 0)
        tools.SelectTool(arrow);
}

void objectSizeToCanvas(CScene& scene)
{
    CGraphObject* object = scene.GetSelectedObject();
    if (!object)
        return;
    int canvas[2] = {0, 0};
    scene.GetCanvasSize(canvas);
    const Rect box = objectBounds(scene, *object);
    // These sizes are divisors below. A flat object, such as one of width 0, is left unscaled, and
    // the return comes before any undo step is opened.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    UndoStep step = UndoStep::Transforms(scene, {scene.IndexOfObject(object)});
    CObjectTransform* t = object->GetTransform();
    // The scale is multiplied, not set, so an earlier scale is kept in the result. With a canvas
    // 200 wide and a box 50 wide the factor is 206 / 50 = 4.12.
    t->m_scale.x *= static_cast<float>(canvas[0] + 2 * kCanvasBleed) / static_cast<float>(box.width());
    t->m_scale.y *= static_cast<float>(canvas[1] + 2 * kCanvasBleed) / static_cast<float>(box.height());
    // The box grows about the object's own origin; it is then moved so that
    // it reaches past every canvas edge by the same bleed.
    const Rect scaled = objectBounds(scene, *object);
    // Needs the box measured after scaling. If its left edge is now at 40, the shift is -3 - 40 =
    // -43, which puts that edge at -3; a box 206 wide then ends at 203 on a canvas of 200.
    t->m_position.x += static_cast<float>(-kCanvasBleed - scaled.left);
    t->m_position.y += static_cast<float>(-kCanvasBleed - scaled.top);
    // The object is refreshed for the current frame while the step is still open; the views hear
    // of the change after End.
    object->Invalidate(1);
    object->SetFrame(scene.GetCurrentFrame(), 1);
    step.End();
    scene.NotifyViews(nullptr, kNotifySettings);
    scene.NotifyViews(nullptr, kNotifyLayout);
}

std::string selectionFileFolder()
{
    return storedFolder(kSelectionFilePathBlob);
}

// Only the part after the last slash is searched, so a dot in a folder name does not count:
// "/a.b/mask" gets the extension, while "/a/mask.v2" is kept as typed.
std::string withAreaExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos)
        return path;
    return path + kSelectionAreaFileExtension;
}

// Strips every bar at the end, not just two: "Areas|*.are||" becomes "Areas|*.are". A text of bars
// alone ends up empty.
std::string toolkitWildcard(const std::string& filter)
{
    std::string wildcard = filter;
    while (!wildcard.empty() && wildcard.back() == '|')
        wildcard.pop_back();
    return wildcard;
}

} // namespace qm
