#pragma once
// The model of the one picture the program edits: the canvas objects in
// drawing order (index 0 at the back), the object tree the object list
// shows, the tool list, the observers that are told of changes, the two
// settings records, the modified flag, and the view side of the objects
// (their rendered pixels and, once a canvas window is attached, the
// renderer and the textures).
//
// GetScene is the process's picture, made on first use and deleted by
// DestroyScene; a CScene can also be made on its own (tests, batch work).
// Pure: the canvas window, the renderer it makes, the tablet and the
// document come through qm::SceneServices and qm::CanvasWindow.

#include "platform/int_geometry.h"
#include "scene/clipboard.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_factory.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_views.h"
#include "scene/scene_change_log.h"
#include "scene/scene_services.h"
#include "scene/scene_settings.h"
#include "scene/selection/selection_area.h"
#include "scene/selection/selection_area_host.h"
#include "scene/tool_manager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCompoundObject;
class CPainterObject;
class CPixelBuffer;
class CSceneView;
class CTCItem;
class CTool;

namespace qm {
class Archive;
} // namespace qm

// Called before the overlays are drawn with the current frame and the
// context it was installed with.
using TreeLabelCallback = void (*)(int frame, void* context);
// The scene's own label callback: the root row reads "Objects Count [n]".
void UpdateObjectCountLabel(int frame, void* context);

class CScene
{
public:
    // Reads "System_Set" and "Project_Set" (each only at its exact length);
    // the independent render device is 1 after every start.
    explicit CScene(qm::SceneServices services = {});
    // Deletes the objects, detaches every observer, deletes the renderer's
    // side and the undo history, writes both settings blobs.
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void SetServices(qm::SceneServices services) { m_services = std::move(services); }
    const qm::SceneServices& GetServices() const { return m_services; }

    // --- the canvas window, tools, tablet ----------------------------------
    // Once: keeps the window, has it make the renderer (made current), centres
    // the zoom on the canvas, makes the tree root's object and opens the
    // tablet.
    void AttachCanvasWnd(qm::CanvasWindow* window);
    // The window gives up its GL context (it goes, or shut-down frees GL
    // while the context exists): the GL side goes with the objects'
    // textures, which upload again under the next window attached; the
    // tablet is closed. The window's context is current.
    void DetachCanvasWnd();
    qm::CanvasWindow* GetCanvasWnd() const { return m_canvasWnd; }
    qm::SceneGlSide* GetGlSide() const { return m_glSide.get(); }
    CToolManager& GetToolManager() { return m_toolManager; }
    CTool* GetCurrentTool() const { return m_toolManager.GetCurrentTool(); }
    // The object is the selected one, the current tool edits in place and no
    // group is rendering its members.
    bool IsToolEditing(const CGraphObject* object) const;
    qm::TabletInput* GetTabletInput() const { return m_tabletInput; }

    // --- settings -------------------------------------------------------------
    // Canvas and output size := size.
    void SetCanvasSize(const int size[2]);
    void GetCanvasSize(int size[2]) const;
    float GetOutputScale() const;
    // Canvas size x output scale, truncated.
    void GetOutputSize(int size[2]) const;
    // Also passed to the document.
    void SetModified(int flag);
    int IsModified() const { return m_modified; }
    int GetCurrentFrame() const { return m_currentFrame; }
    void SetCurrentFrame(int frame) { m_currentFrame = frame; }
    CSystemSet& GetSystemSet() { return m_systemSet; }
    CProjectSet& GetProjectSet() { return m_projectSet; }
    const CProjectSet& GetProjectSet() const { return m_projectSet; }

    // --- the object list --------------------------------------------------------
    // Takes the object and puts it at index (-1 or the count append), its
    // tree row at the same place (the root is made by the first insertion);
    // the picture is modified. The row that was at that place, or null.
    CTCItem* InsertObject(std::unique_ptr<CGraphObject> object, int index);
    // In front of all others.
    void AddObject(std::unique_ptr<CGraphObject> object) { InsertObject(std::move(object), -1); }
    // Unlinks the row and deletes the object (the modified flag stays); its
    // selection area goes with it.
    void DeleteObjectAt(int index);
    // Unlinks the row and hands the object back (undo records and groups
    // take objects out of the list this way). Its selection area waits for
    // it to come back.
    std::unique_ptr<CGraphObject> TakeObjectAt(int index);
    // The object at index gives way to another version of itself (an undo
    // snapshot, a conversion), which takes over its place, its row's place
    // and, being a paint object, its selection area. The old object.
    std::unique_ptr<CGraphObject> ReplaceObjectAt(int index, std::unique_ptr<CGraphObject> object);
    // Every object and the tree go; the current frame is 0 again.
    void DeleteAllObjects();
    int IndexOfObject(const CGraphObject* object) const;
    CGraphObject* GetObjectAt(int index) const { return m_objects[static_cast<size_t>(index)].get(); }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }

    // Z-order, moving the tree row with the object. A null object, an
    // object not in the list, and a move that moves nothing change nothing,
    // the modified flag included.
    void SendBackward(CGraphObject* object);
    void BringForward(CGraphObject* object);
    void SendToBack(CGraphObject* object);
    void BringToFront(CGraphObject* object);
    // Out of its slot and in again at index (appended past the end).
    void MoveObjectTo(CGraphObject* object, int index);

    // --- selection ---------------------------------------------------------------
    // The first selected object in drawing order (the furthest back), or null.
    CGraphObject* GetSelectedObject() const;
    int CountSelectedObjects() const;
    void ClearSelection();
    void SelectAll();
    // Shift-click in the object list: selects the object and everything
    // between it and the nearest selected end; nothing is deselected.
    void SelectRange(CGraphObject* object);
    // Selects every visible object whose bounds meet r (canvas pixels);
    // announces code 4 when any was selected.
    void SelectObjectsInRect(const qm::Rect& r);
    // The object at a window point: a handle or path of a selected object
    // first, then the front-most visible object at the point; null when none.
    CGraphObject* HitTestObjects(qm::Point pt, qm::HitRecord& hit);
    // The selected objects' edit frames again, after the view changed.
    void RefreshEditFrames();
    void InvalidateAllObjects();

    // --- observers and the object tree --------------------------------------------
    void AddView(CSceneView* view) { m_views.push_back(view); }
    // Removes every occurrence.
    void RemoveView(CSceneView* view);
    void AddSecondaryView(CSceneView* view) { m_secondaryViews.push_back(view); }
    int GetViewCount() const { return static_cast<int>(m_views.size()); }
    // Every registered view but the sender, in registration order; views
    // that leave meanwhile are skipped. The number of views refreshed.
    int NotifyViews(CSceneView* sender, int code);
    void SetTreeLabelCallback(TreeLabelCallback callback, void* context);
    // Runs the label callback (before the overlays are drawn).
    void UpdateTreeLabel();
    CTCItem* GetTreeRoot() const { return m_treeRoot.get(); }
    // The root row, made when there is none yet: the object list shows the
    // count of an empty picture too.
    CTCItem* GetOrMakeTreeRoot()
    {
        ensureTreeRoot();
        return m_treeRoot.get();
    }
    void LayoutObjectTree(qm::Point origin);
    // The root's first operation (clears every row's highlight); 0 without a tree.
    int ClearObjectTreeFlags();

    // --- edits on the whole picture ------------------------------------------------
    // Empties the picture, output size := canvas size, announces code 4 and
    // makes the arrow tool current. An empty paint object covering the
    // canvas comes with the paint object.
    void Reset(int addPaintObject);
    // Deletes the selected objects as one undo step (the caller announces).
    void DeleteSelectedWithUndo();
    // The same, then announces code 4.
    void DeleteSelectedObjects();

    // --- groups and alignment ---------------------------------------------------------
    // Two or more selected visible objects become one group in front of all
    // others, selected alone (the members keep their own flags); with
    // recordUndo as one undo step. Announces code 4. Fewer change nothing.
    void Group(int recordUndo);
    // The first selected object, when it is a group, gives way to its
    // members at its place, in their order; with recordUndo as one undo
    // step. Announces code 4.
    void Ungroup(int recordUndo);
    // The selected visible objects lined up by mode (qm::kAlignLeft ...) as
    // one undo step (the transforms of every selected object); code 4.
    void AlignSelected(int mode);
    // The objects at the ascending indices leave the list and form a new
    // group, put at groupIndex (-1: appended). Null for no index.
    CCompoundObject* GroupObjectsAt(const std::vector<int>& indices, int groupIndex);
    // The group at index leaves the list and its members take its place,
    // in order, or the given ascending indices. The emptied group comes
    // back (null when the object there is no group).
    std::unique_ptr<CCompoundObject> UngroupObjectAt(int index, const std::vector<int>* memberIndices);
    // The indices of the selected objects (visibleOnly: whose row shows them).
    std::vector<int> SelectedIndices(bool visibleOnly) const;

    // --- figure text (figure_text_conversion.cpp) ------------------------------------
    // A "Text" object in the list becomes "Figure Text" in its place (list
    // index and tree row), selected alone, as one undo step; code 4. A
    // "Figure Text" comes back as it is; any other kind, or an object not in
    // the list, gives null.
    CGraphObject* ConvertTextToFigureText(CGraphObject* object);

    // --- edit frames -------------------------------------------------------------------
    // What the frames draw for the current tool (captured: the canvas window
    // holds the mouse).
    qm::FrameDrawState GetFrameDrawState(const CGraphObject& object, bool captured) const;
    // Every visible object's frame for the current tool, in window pixels
    // of the client area (the GL context of the canvas is current).
    void DrawEditFrames(const qm::Rect& client, bool captured);

    // --- the project file (project_file.cpp) and image import (image_import.cpp) ---
    // A path ending in ".qmw" (any case) is loaded as a project; any other is
    // imported as a new picture (the part of the image, or all of it for the
    // empty rectangle). On success the undo history starts again, the
    // modified flag is clear and the arrow tool is current. False when the
    // file could not be opened or read (reported): the picture, its
    // settings, the version record and the flags stay as they were.
    bool OpenFile(const std::string& path, const qm::Rect& part = {});
    // Writes the picture as a project file at path, replacing an old file
    // only once the new one is wholly on disk. False (reported) when it
    // could not be written: the old file stays and nothing here changes.
    bool SaveProject(const std::string& path);
    // The project file's body both ways. A load reads the whole file before
    // the picture changes; a damaged file throws qm::ArchiveError and
    // leaves everything as it was.
    void Serialize(qm::Archive& ar);
    // The image file as a new paint object, selected alone: in a new picture
    // of its size (addToCurrent 0) or added to this one as one undo step. part (image
    // pixels) takes a piece; the empty rectangle takes the whole image.
    // 1 when the object was added; 0 when the file is missing or of no
    // image type (silently) or cannot be read (reported), and then the
    // picture is as it was.
    int ImportImageFile(const std::string& path, int addToCurrent, const qm::Rect& part = {});

    // --- the view side, objects by kind, the undo history ---------------------------
    qm::ObjectViews& GetObjectViews() { return m_objectViews; }
    // A new object of the kind through the scene's factory.
    std::unique_ptr<CGraphObject> CreateObject(const std::string& kind) const;
    void SetObjectFactory(qm::ObjectFactory factory);
    const qm::ObjectFactory& GetObjectFactory() const { return m_factory; }
    // The undo history: edits record through qm::UndoStep, the undo and redo
    // commands through the undo manager (CommandManagerOf); nothing else
    // reads it.
    qm::SceneHistory* GetHistory() const { return m_history.get(); }
    // Forgets every undo step (a new picture: the steps address objects
    // that are gone).
    void ClearHistory()
    {
        if (m_history)
            m_history->Clear();
    }

    // --- the selection area (scene_selection_area.cpp) -------------------------------------
    // The area in force. An area belongs to the paint object it was made on
    // (the selection tools take one as the paint tools do; an area made while
    // no paint object was the selected one goes to the next one selected).
    // While its object is hidden, is not the selected object (the first one
    // selected) or waits in a group, its area is set aside: this one is empty
    // then (no ants, the arrow keys move the selected objects, nothing is
    // limited by it), and the area comes back when its object is selected and
    // shown again. Asking for the area brings it in step with the selection.
    CSelectionArea& GetSelectionArea();
    // The paint object the area in force belongs to; null while none does.
    CGraphObject* GetSelectionAreaOwner();
    // The object's area, in force or set aside (empty when it has none).
    qm::AreaSnapshot SelectionAreaOf(const CGraphObject& object);
    // An undo snapshot of the area of the object at ownerIndex (-1: of none)
    // put back: into the area in force when that object holds it (or for
    // -1), else into the area set aside for the object.
    void RestoreSelectionArea(int ownerIndex, qm::AreaSnapshot snapshot);
    // After the area changed as a whole: a selected paint object rebuilds its
    // selection mask, and the views hear code 4.
    void SelectionAreaChanged();
    // Drops the area, its Reselect backup and the areas set aside (a new or
    // opened picture).
    void ForgetSelectionArea();
    // Tells every view that objects changed and redraws the canvas window.
    void AnnounceObjectsChanged();
    void SetHistory(std::unique_ptr<qm::SceneHistory> history) { m_history = std::move(history); }

    // --- the clipboard and the edit operations on the selection
    // (scene_clipboard.cpp) ------------------------------------------------------------
    // Copy (cut 0, asBitmap 0, objectsOnly 0), Cut (1, 0, 0), Copy as Bitmap
    // (0, 1, 0), Copy Objects (0, 0, 1), Cut Objects (1, 0, 1). Pixels
    // selected in the first selected paint object go as a paint piece
    // (unless objectsOnly), else every selected object. Nothing selected:
    // the message, nothing changes. 1 when data was placed.
    int CopySelection(qm::Clipboard& clipboard, int cut, int asBitmap, int objectsOnly);
    // The private data as new objects (each its own undo step, all of them
    // selected and nothing else), else a bitmap as a new paint object. A
    // paint piece takes its pixels through the stored area, leaving the
    // picture's own area as it was. A damaged record is refused whole and
    // the picture stays as it was. The objects added.
    int PasteFromClipboard(qm::Clipboard& clipboard);
    // What a paste would create; the selection area is as it was afterwards.
    qm::ClipboardSize GetClipboardContentSize(qm::Clipboard& clipboard);
    // The selected pixels of the first selected paint object (one undo
    // step), else the selected objects (one undo step); announces code 4.
    void DeleteSelection(int objectsOnly);
    // A new selected paint object of the bitmap's pixels made opaque,
    // centred on the origin, one undo step, code 4. Null for a bitmap that
    // is empty or beyond the image bounds.
    CPainterObject* AddPaintObjectFromBitmap(const qm::ClipboardBitmap& bitmap);
    // A new selected transparent paint object covering the canvas, one undo
    // step; announces nothing.
    CPainterObject* AddEmptyPaintObject();
    // The new object joins the picture in front of all others as one undo
    // step, selected alone (or beside the selection, with keepSelection).
    // place, when given, runs once the object is in the picture and before
    // the step is taken (an object placed by its rendered pixels). The
    // object as the picture now holds it. Nothing is announced.
    CGraphObject* AddObjectAsStep(std::unique_ptr<CGraphObject> object, bool keepSelection = false,
                                  const std::function<void(CGraphObject&)>& place = {});

    // What changed since the canvas window last drew (its frame takes it).
    qm::SceneChangeLog& GetChangeLog() { return m_changeLog; }
    // The selected objects in drawing order, kept between calls until the
    // selection or the list changes.
    const std::vector<CGraphObject*>& SelectedObjectsInOrder() const;

    // --- rendering (scene_render.cpp; the GL work on the GL side) -------------------------
    // Null target: the canvas window (every repaint). A buffer: the picture
    // off screen at the given frame, scaled by the view's render scale, the
    // current frame restored afterwards. 0 without a renderer.
    int Render(CPixelBuffer* target, int flip, int frame);
    // A full repaint of the canvas window: the picture, the overlays, shown.
    void RenderToWindow(qm::CanvasWindow* window);
    // Edit frames, the selection area's outline and the brush cursor.
    void DrawOverlays(qm::CanvasWindow* window, CTool* tool);
    // The current paint tool's brush tip outline at the pointer while the
    // left button is down over the canvas; the shown flag as it was on entry.
    int DrawBrushCursor(int redrawNow);
    // "Lefttop:(%d,%d),Size(%d,%d)" of the object's canvas bounds in the
    // status bar.
    void ShowObjectGeometry(CGraphObject* object);
    // That text.
    std::string ObjectGeometryText(CGraphObject& object);

    int32_t m_compoundRendering = 0;
    int32_t m_brushCursorShown = 0;
    int32_t m_brushCursorX = 0;
    int32_t m_brushCursorY = 0;

private:
    qm::FrameDrawState frameDrawState(const CGraphObject& object, bool captured,
                                      const CGraphObject* firstSelected) const;
    // What the objects see of the scene.
    class Host : public qm::ObjectHost
    {
    public:
        explicit Host(CScene& scene) : m_scene(scene) {}
        void SetModified(int flag) override { m_scene.SetModified(flag); }
        void ObjectChanged(const CGraphObject& object) override { m_scene.m_changeLog.objectChanged(object); }
        void SelectionChanged() override { m_scene.m_selectionKnown = false; }
        int GetCurrentFrame() const override { return m_scene.m_currentFrame; }
        void SetCompoundRendering(int on) override { m_scene.m_compoundRendering = on; }
        qm::UndoStep OpenObjectState(CGraphObject& object) override;
        void RedrawCanvas() override
        {
            if (m_scene.m_canvasWnd)
                m_scene.m_canvasWnd->Redraw();
        }
        bool IsFirstSelected(const CGraphObject& object) const override
        {
            return m_scene.GetSelectedObject() == &object;
        }
        qm::UndoStep OpenPixels(CPainterObject& painter, qm::PixelStepMode mode) override;
        CSelectionArea* GetSelectionArea() override { return &m_scene.GetSelectionArea(); }
        qm::UndoStep OpenSelectionArea() override;
        bool IsToolEditing(const CGraphObject& object) const override { return m_scene.IsToolEditing(&object); }
        void AnnounceObjectsChanged() override { m_scene.AnnounceObjectsChanged(); }
        void RequestTool(int buttonId) override;

    private:
        CScene& m_scene;
    };

    // What the selection area needs of the scene.
    class SelectionHost : public qm::SelectionAreaHost
    {
    public:
        explicit SelectionHost(CScene& scene) : m_scene(scene) {}
        void getCanvasSize(int size[2]) const override { m_scene.GetCanvasSize(size); }
        int featherWidth() const override { return m_scene.m_systemSet.m_featherWidth; }
        const CSceneForm& view() const override;
        bool isShiftDown() const override;
        void selectionAreaChanged() override { m_scene.SelectionAreaChanged(); }
        bool isRenderingOffscreen() const override;
        void redrawCanvas() override;

    private:
        CScene& m_scene;
    };

    void ensureTreeRoot();
    // The selection area against the selection: the area of the object that
    // should hold it now in force, the one of the object that held it set
    // aside.
    void settleSelectionArea();
    // The paint object whose area is in force now: the selected object when
    // it is a visible paint object.
    CGraphObject* areaHolder() const;
    // The areas of objects deleted (alone or inside a group) go.
    void forgetAreasOfGoneObjects();
    // In the list or inside a group of it.
    bool holdsObject(const CGraphObject* object) const;
    // Objects came, went or changed places.
    void listChanged()
    {
        m_changeLog.listChanged();
        m_selectionKnown = false;
    }
    // Index of the object, -1 for null or absent.
    int indexOf(const CGraphObject* object) const { return IndexOfObject(object); }
    void swapObjects(int a, int b);
    void writeSettings();
    void detachAllViews();
    // The first selected paint object whose pixels a copy, cut or delete
    // takes (the selection area is not empty), unless objectsOnly.
    CPainterObject* paintPieceSource(int objectsOnly);

    qm::SceneServices m_services;
    qm::SceneChangeLog m_changeLog;
    mutable std::vector<CGraphObject*> m_selectionInOrder;
    mutable bool m_selectionKnown = false;
    Host m_host{*this};
    std::vector<std::unique_ptr<CGraphObject>> m_objects;
    std::unique_ptr<CTCItem> m_treeRoot;
    CToolManager m_toolManager{this};
    std::vector<CSceneView*> m_views;
    std::vector<CSceneView*> m_secondaryViews;
    int32_t m_currentFrame = 0;
    qm::CanvasWindow* m_canvasWnd = nullptr;
    TreeLabelCallback m_treeLabelCallback = nullptr;
    void* m_treeLabelContext = nullptr;
    CSystemSet m_systemSet;
    CProjectSet m_projectSet;
    int32_t m_modified = 0;
    std::unique_ptr<CGraphObject> m_treeRootObject;
    qm::TabletInput* m_tabletInput = nullptr;
    qm::ObjectFactory m_factory;
    // The view side: rendered pixels here, textures on the GL side. The
    // objects are deleted before these.
    qm::ObjectViews m_objectViews;
    std::unique_ptr<qm::SceneGlSide> m_glSide;
    std::unique_ptr<qm::SceneHistory> m_history;
    SelectionHost m_selectionHost{*this};
    CSelectionArea m_selectionArea{m_selectionHost};
    // The paint object m_selectionArea belongs to (null: none), and the
    // areas of the paint objects not selected or hidden now.
    struct HeldArea
    {
        const CGraphObject* owner = nullptr;
        qm::AreaSnapshot area;
    };
    CGraphObject* m_areaOwner = nullptr;
    std::vector<HeldArea> m_heldAreas;
};

// The process's picture, made on first use.
CScene* GetScene();
// The process's picture, or null when there is none (never makes one).
CScene* GetExistingScene();
// Deletes the process's picture; GetScene makes a new one afterwards.
void DestroyScene();
