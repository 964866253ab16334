/*
 * Holds the open picture: the objects in drawing order, back-most first, and a tree root whose
 * child rows follow the same order. Edits change the list, call listChanged, then bring the tree
 * into line; undo steps are recorded around them by the grouping, aligning and deleting commands.
 * Views hear of changes through NotifyViews, which also drops the cached selection. The renderer,
 * textures and tablet belong to the attached canvas window and come and go with it, while the
 * objects stay. One scene serves the process, made on first request and kept until DestroyScene.
 */
#include "scene/scene.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/data_folder.h"
#include "platform/exe_version.h"
#include "platform/version_record.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/objects/tree_item.h"
#include "scene/scene_ids.h"
#include "scene/scene_view.h"
#include "scene/tool.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// A function-local static, so the pointer exists from the first call on, whichever function asks
// first. It stays null until GetScene fills it, and DestroyScene empties it again.
std::unique_ptr<CScene>& sceneSingleton()
{
    static std::unique_ptr<CScene> scene;
    return scene;
}

std::string objectCountLabel(int count)
{
    char text[64];
    std::snprintf(text, sizeof text, qm::kObjectCountLabel, count);
    return text;
}

bool rectsMeet(const qm::Rect& a, const qm::Rect& b)
{
    return !a.isEmpty() && !b.isEmpty() && !qm::intersectRect(a, b).isEmpty();
}

} // namespace

// The context is the scene itself, as ensureTreeRoot registers it. The root is checked because
// DeleteAllObjects drops it while the callback stays registered.
void UpdateObjectCountLabel(int, void* context)
{
    auto* scene = static_cast<CScene*>(context);
    if (scene && scene->GetTreeRoot())
        scene->GetTreeRoot()->m_label = objectCountLabel(scene->GetObjectCount());
}

CScene::CScene(qm::SceneServices services) : m_services(std::move(services)), m_factory(&CreateObjectByKind)
{
    qm::FixedVersionInfo version{};
    GetExeVersionInfo(version);
    qm::SetCurrentVersionRecord(version);
    // The defaults go in first and give way only to a settings blob that was both found and
    // understood, so the colours are set on every path.
    qm::g_pathLineColor = qm::kDefaultPathLineColor;
    qm::g_pathSelectedColor = qm::kDefaultPathSelectedColor;
    std::vector<uint8_t> blob;
    if (ReadDataBlob(qm::kSystemSetBlob, blob) && m_systemSet.FromBlob(blob)) {
        qm::g_pathLineColor = m_systemSet.m_pathLineColor;
        qm::g_pathSelectedColor = m_systemSet.m_pathSelectedColor;
    }
    // Set after the blob has been read, so a stored value never wins.
    m_systemSet.m_independentRenderDevice = 1;
    blob.clear();
    if (ReadDataBlob(qm::kProjectSetBlob, blob))
        m_projectSet.FromBlob(blob);
}

CScene::~CScene()
{
    // Observers first, so that nothing they do on the way out reaches a
    // scene that is half gone.
    detachAllViews();
    DeleteAllObjects();
    // Only after DeleteAllObjects, which drops the tree root: that root's m_owner is a plain
    // pointer to this object.
    m_treeRootObject.reset();
    // The textures go with the renderer's side, after the objects.
    m_objectViews.setTextures(nullptr);
    m_objectViews.setDevice(nullptr);
    // The side stops being the process's renderer as it goes.
    m_glSide.reset();
    m_history.reset();
    writeSettings();
}

void CScene::detachAllViews()
{
    for (CSceneView* view : m_views)
        view->Detach();
    m_views.clear();
    for (CSceneView* view : m_secondaryViews)
        view->Detach();
    m_secondaryViews.clear();
}

void CScene::writeSettings()
{
    // While the program runs the path colours live in the globals, so they are copied back into
    // the settings before these are turned into a blob.
    m_systemSet.m_pathLineColor = qm::g_pathLineColor;
    m_systemSet.m_pathSelectedColor = qm::g_pathSelectedColor;
    const auto system = m_systemSet.ToBlob();
    WriteDataBlob(qm::kSystemSetBlob, system.data(), static_cast<int>(system.size()));
    const auto project = m_projectSet.ToBlob();
    WriteDataBlob(qm::kProjectSetBlob, project.data(), static_cast<int>(project.size()));
}

// --- the canvas window ---------------------------------------------------------

void CScene::AttachCanvasWnd(qm::CanvasWindow* window)
{
    // One window at a time: a second one is ignored until DetachCanvasWnd has cleared the first.
    if (m_canvasWnd || !window)
        return;
    m_canvasWnd = window;
    m_glSide = window->CreateRenderer(m_projectSet.m_backgroundColor);
    // Without a renderer the window stays attached, but the object views get no textures and no
    // device.
    if (m_glSide) {
        m_objectViews.setTextures(&m_glSide->Textures());
        m_objectViews.setDevice(&m_glSide->Device());
    }
    CSceneForm* form = GetSceneForm();
    const qm::Rect canvas{0, 0, m_projectSet.m_canvasWidth, m_projectSet.m_canvasHeight};
    const qm::Rect onScreen = form->CanvasRectToScreen(canvas);
    form->SetZoomCenter(CPointF(static_cast<float>(m_projectSet.m_canvasWidth) * 0.5f,
                                static_cast<float>(m_projectSet.m_canvasHeight) * 0.5f));
    m_treeRootObject = std::make_unique<CGraphObject>();
    // A tree root made before the window was attached still points at the earlier owner, or at
    // none, and has to follow the new one. A root made later takes its owner in ensureTreeRoot.
    if (m_treeRoot)
        m_treeRoot->m_owner = m_treeRootObject.get();
    if (m_glSide)
        m_glSide->Renderer().SetTargetRect(onScreen);
    m_brushCursorShown = 0;
    m_tabletInput = m_services.getTablet ? m_services.getTablet() : nullptr;
    // A tablet that can't be opened is dropped, so a non-null m_tabletInput means an opened one.
    if (m_tabletInput && !m_tabletInput->Open(*window, 0))
        m_tabletInput = nullptr;
}

void CScene::DetachCanvasWnd()
{
    // The objects outlive the renderer. Their textures are marked stale here so that they are not
    // taken as current once another window brings a new device.
    for (const auto& o : m_objects)
        o->SetTextureDirty(1);
    // Both pointers lead into m_glSide, so they are cleared before it is destroyed.
    m_objectViews.setTextures(nullptr);
    m_objectViews.setDevice(nullptr);
    m_glSide.reset();
    m_canvasWnd = nullptr;
    m_tabletInput = nullptr;
}

// Just the first selected object counts as being edited, even when several are selected, and none
// does while a compound is being rendered.
bool CScene::IsToolEditing(const CGraphObject* object) const
{
    const CTool* tool = GetCurrentTool();
    return object && object == GetSelectedObject() && tool && tool->m_editFlag && !m_compoundRendering;
}

// --- settings ---------------------------------------------------------------------

void CScene::SetCanvasSize(const int size[2])
{
    m_projectSet.m_canvasWidth = size[0];
    m_projectSet.m_canvasHeight = size[1];
    // The output size follows the canvas, which brings the output scale back to 1.
    m_projectSet.m_outputWidth = size[0];
    m_projectSet.m_outputHeight = size[1];
}

void CScene::GetCanvasSize(int size[2]) const
{
    size[0] = m_projectSet.m_canvasWidth;
    size[1] = m_projectSet.m_canvasHeight;
}

float CScene::GetOutputScale() const
{
    // A canvas of no width has nothing to scale; its output is taken 1:1.
    if (m_projectSet.m_canvasWidth == 0)
        return 1.0f;
    return static_cast<float>(m_projectSet.m_outputWidth) / static_cast<float>(m_projectSet.m_canvasWidth);
}

void CScene::GetOutputSize(int size[2]) const
{
    // Both sides use the scale taken from the widths, so the output keeps the canvas's proportions
    // and the stored output height is not consulted. A canvas of 800 by 600 with an output width
    // of 1600 has scale 2 and gives 1600 by 1200.
    const float scale = GetOutputScale();
    size[0] = qm::truncToInt(static_cast<float>(m_projectSet.m_canvasWidth) * scale);
    size[1] = qm::truncToInt(static_cast<float>(m_projectSet.m_canvasHeight) * scale);
}

void CScene::SetModified(int flag)
{
    m_modified = flag;
    if (m_services.setDocumentModified)
        m_services.setDocumentModified(flag);
}

// --- the object list ------------------------------------------------------------------

void CScene::ensureTreeRoot()
{
    // The root is made when first needed and again after DeleteAllObjects has dropped it.
    // InsertObject calls this after adding to the list, so the label's count already includes the
    // new object.
    if (m_treeRoot)
        return;
    m_treeRoot = std::make_unique<CTCItem>(objectCountLabel(GetObjectCount()), 0, qm::kTreeItemRootType);
    m_treeRoot->m_owner = m_treeRootObject.get();
    m_treeRoot->m_x = qm::kTreeRootOriginX;
    m_treeRoot->m_y = qm::kTreeRootOriginY;
    SetTreeLabelCallback(&UpdateObjectCountLabel, this);
}

// Takes ownership and returns the object's tree row, or null for a null object. The raw pointer is
// kept because the unique_ptr is moved into the list before the row is inserted.
CTCItem* CScene::InsertObject(std::unique_ptr<CGraphObject> object, int index)
{
    if (!object)
        return nullptr;
    const int count = GetObjectCount();
    // Past the end is taken as the end: no caller means it, and no object
    // may land outside the list.
    const bool append = index < 0 || index >= count;
    // The list wants a real position and the tree wants -1 for the end: with 3 objects, index 7
    // becomes 3 in the list and -1 in the tree.
    if (append)
        index = count;
    CGraphObject* raw = object.get();
    raw->SetHost(&m_host);
    m_objects.insert(m_objects.begin() + index, std::move(object));
    listChanged();
    SetModified(1);
    ensureTreeRoot();
    return m_treeRoot->InsertChild(raw->GetTreeItem(), append ? -1 : index);
}

// The index must be valid, as nothing checks it here. The row leaves the tree while the object is
// still in the list, and the host is cleared so that the object no longer reports to this scene.
// The modified flag is left to the callers.
std::unique_ptr<CGraphObject> CScene::TakeObjectAt(int index)
{
    if (m_treeRoot)
        m_treeRoot->RemoveChildAt(index, 0);
    std::unique_ptr<CGraphObject> object = std::move(m_objects[static_cast<size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    object->SetHost(nullptr);
    listChanged();
    return object;
}

void CScene::DeleteObjectAt(int index)
{
    // The object is destroyed before the areas are looked through, so that it already counts as
    // gone.
    TakeObjectAt(index).reset();
    forgetAreasOfGoneObjects();
}

void CScene::DeleteAllObjects()
{
    // Back to front, so that each row leaves a tree that is still whole.
    while (!m_objects.empty())
        DeleteObjectAt(GetObjectCount() - 1);
    m_treeRoot.reset();
    m_currentFrame = 0;
}

// Compares addresses one by one from the back of the picture. A null pointer, or an object that is
// not directly in the list, such as a member of a group, gives -1.
int CScene::IndexOfObject(const CGraphObject* object) const
{
    if (!object)
        return -1;
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

void CScene::swapObjects(int a, int b)
{
    std::swap(m_objects[static_cast<size_t>(a)], m_objects[static_cast<size_t>(b)]);
    listChanged();
}

void CScene::SendBackward(CGraphObject* object)
{
    const int i = indexOf(object);
    if (i <= 0)
        return;
    // Swapping two neighbours is the same as moving the one behind down by a row, so the tree call
    // is made for that neighbour. Its pointer is fetched before the swap, while i - 1 still names
    // it.
    CGraphObject* behind = GetObjectAt(i - 1);
    swapObjects(i, i - 1);
    if (m_treeRoot)
        m_treeRoot->MoveChildDown(behind->GetTreeItem());
    SetModified(1);
}

void CScene::BringForward(CGraphObject* object)
{
    const int i = indexOf(object);
    if (i < 0 || i >= GetObjectCount() - 1)
        return;
    swapObjects(i, i + 1);
    if (m_treeRoot)
        m_treeRoot->MoveChildDown(object->GetTreeItem());
    SetModified(1);
}

void CScene::SendToBack(CGraphObject* object)
{
    const int i = indexOf(object);
    if (i <= 0)
        return;
    // Lifts one element to the start and shifts those before it up by one: with i = 2, A B C D
    // becomes C A B D. The others keep their order, which a plain swap would not ensure.
    std::rotate(m_objects.begin(), m_objects.begin() + i, m_objects.begin() + i + 1);
    listChanged();
    if (m_treeRoot)
        m_treeRoot->MoveChildToFirst(object->GetTreeItem());
    SetModified(1);
}

void CScene::BringToFront(CGraphObject* object)
{
    const int i = indexOf(object);
    if (i < 0 || i >= GetObjectCount() - 1)
        return;
    // The mirror of SendToBack: with i = 1, A B C D becomes A C D B.
    std::rotate(m_objects.begin() + i, m_objects.begin() + i + 1, m_objects.end());
    listChanged();
    if (m_treeRoot)
        m_treeRoot->MoveChildToLast(object->GetTreeItem());
    SetModified(1);
}

void CScene::MoveObjectTo(CGraphObject* object, int index)
{
    const int from = indexOf(object);
    if (from < 0)
        return;
    // The index counts places in the list without the object, so the last place is the count minus
    // 1, and anything outside the range means that place. Moving B of A B C D to 2 leaves A C D,
    // then gives A C B D.
    const int reduced = GetObjectCount() - 1;
    const int to = (index < 0 || index >= reduced) ? reduced : index;
    if (to == from)
        return;
    std::unique_ptr<CGraphObject> held = std::move(m_objects[static_cast<size_t>(from)]);
    m_objects.erase(m_objects.begin() + from);
    m_objects.insert(m_objects.begin() + to, std::move(held));
    listChanged();
    if (m_treeRoot) {
        CTCItem* item = object->GetTreeItem();
        // The row is taken out before it goes back in, so the position means the same in the tree
        // as in the shortened list.
        m_treeRoot->RemoveChild(item, 0);
        m_treeRoot->InsertChild(item, to >= reduced ? -1 : to);
    }
    SetModified(1);
}

// --- selection -----------------------------------------------------------------------

const std::vector<CGraphObject*>& CScene::SelectedObjectsInOrder() const
{
    // Built on demand and reused until m_selectionKnown is cleared, as NotifyViews does for pixel
    // and object changes. Code that changes m_selected without clearing it would leave this list
    // out of date.
    if (!m_selectionKnown) {
        m_selectionInOrder.clear();
        for (const auto& o : m_objects)
            if (o->m_selected)
                m_selectionInOrder.push_back(o.get());
        m_selectionKnown = true;
    }
    return m_selectionInOrder;
}

CGraphObject* CScene::GetSelectedObject() const
{
    const std::vector<CGraphObject*>& selected = SelectedObjectsInOrder();
    // The list runs back to front, so this is the back-most selected object, not the one selected
    // first.
    return selected.empty() ? nullptr : selected.front();
}

int CScene::CountSelectedObjects() const
{
    int n = 0;
    for (const auto& o : m_objects)
        if (o->m_selected)
            ++n;
    return n;
}

void CScene::ClearSelection()
{
    for (const auto& o : m_objects)
        o->SetSelected(0);
}

void CScene::SelectAll()
{
    for (const auto& o : m_objects)
        o->SetSelected(1);
}

void CScene::SelectRange(CGraphObject* object)
{
    const int c = indexOf(object);
    if (c < 0)
        return;
    // The ends of the selection are found before the object itself is selected; otherwise it would
    // count as one of them.
    int first = -1;
    int last = -1;
    for (int i = 0; i < GetObjectCount(); ++i) {
        if (GetObjectAt(i)->m_selected) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    object->SetSelected(1);
    if (first < 0)
        return;
    // The range starts from the first selected object when that lies at or after c, otherwise from
    // the last. With 2 and 5 selected, c = 0 selects 0 to 2, c = 3 selects 3 to 5 and c = 8
    // selects 5 to 8.
    const int anchor = first >= c ? first : last;
    for (int i = std::min(anchor, c); i <= std::max(anchor, c); ++i)
        GetObjectAt(i)->SetSelected(1);
}

// Adds to the selection: objects outside the rectangle keep their state. Hidden objects are passed
// over, and the views are told just once, after the loop, if anything was met.
void CScene::SelectObjectsInRect(const qm::Rect& r)
{
    bool any = false;
    for (const auto& o : m_objects) {
        if (!o->IsVisible())
            continue;
        qm::Rect bounds;
        o->GetBoundingRect(bounds, o->m_transform, m_objectViews);
        if (rectsMeet(bounds, r)) {
            o->SetSelected(1);
            any = true;
        }
    }
    if (any)
        NotifyViews(nullptr, qm::kNotifyObjects);
}

CGraphObject* CScene::HitTestObjects(qm::Point pt, qm::HitRecord& hit)
{
    // A handle or path of a selected object wins over anything in front of it.
    for (int i = GetObjectCount() - 1; i >= 0; --i) {
        CGraphObject* o = GetObjectAt(i);
        if (!o->m_selected || !o->IsVisible())
            continue;
        o->HitTestFrame(pt, hit, m_objectViews);
        // A hit merely inside the frame does not win here, because an object lying in front of the
        // selected one should still get it. The second pass settles such hits from front to back.
        if (hit.code != qm::kHitMiss && hit.code != qm::kHitInside)
            return o;
    }
    for (int i = GetObjectCount() - 1; i >= 0; --i) {
        CGraphObject* o = GetObjectAt(i);
        if (!o->IsVisible())
            continue;
        if (o->m_selected) {
            o->HitTestFrame(pt, hit, m_objectViews);
            if (hit.code != qm::kHitMiss)
                return o;
        } else if (o->HitTest(pt, m_objectViews)) {
            // HitTest has already decided that the object is hit. The frame test only fills in the
            // hit record for the caller, and its code does not change the result.
            o->HitTestFrame(pt, hit, m_objectViews);
            return o;
        }
    }
    return nullptr;
}

void CScene::RefreshEditFrames()
{
    const CGraphObject* first = GetSelectedObject();
    for (const auto& o : m_objects) {
        if (!o->m_selected)
            continue;
        if (o->m_kind == qm::kKindCurver)
            o->GetEditFrame().SyncCurverPath(1);
        o->GetEditFrame().SyncOutlinePath(1);
        // The second argument tells the object whether it is the first selected one, which is
        // looked up once before the loop.
        o->SyncKindEditFrame(1, o.get() == first);
    }
}

void CScene::InvalidateAllObjects()
{
    m_changeLog.everythingChanged();
    for (const auto& o : m_objects)
        o->Invalidate(1);
}

// --- observers and the tree -----------------------------------------------------------

void CScene::RemoveView(CSceneView* view)
{
    std::erase(m_views, view);
    std::erase(m_secondaryViews, view);
}

int CScene::NotifyViews(CSceneView* sender, int code)
{
    // A refresh may open or close windows: walk a copy and skip views that
    // have left meanwhile.
    // Announced without naming objects: the canvas checks every one again.
    if (code == qm::kNotifyPixels || code == qm::kNotifyObjects) {
        // Done before any view is called, so that a view asking for the selection while it
        // refreshes gets a newly built list.
        m_changeLog.everythingChanged();
        m_selectionKnown = false;
    }
    const std::vector<CSceneView*> views = m_views;
    int refreshed = 0;
    for (CSceneView* view : views) {
        if (view == sender || std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            continue;
        // The result is the sum of what the views return, so it counts refreshed views as far as
        // each returns 1.
        refreshed += view->Dispatch(code);
    }
    return refreshed;
}

void CScene::SetTreeLabelCallback(TreeLabelCallback callback, void* context)
{
    m_treeLabelCallback = callback;
    m_treeLabelContext = context;
}

void CScene::UpdateTreeLabel()
{
    if (m_treeRoot && m_treeLabelCallback)
        m_treeLabelCallback(m_currentFrame, m_treeLabelContext);
}

void CScene::LayoutObjectTree(qm::Point origin)
{
    if (!m_treeRoot)
        return;
    m_treeRoot->m_x = origin.x;
    m_treeRoot->m_y = origin.y;
    int y = origin.y;
    m_treeRoot->LayoutChildren(y);
}

int CScene::ClearObjectTreeFlags()
{
    if (!m_treeRoot)
        return 0;
    m_treeRoot->ClearHighlight();
    return 1;
}

// --- whole picture -------------------------------------------------------------------------

void CScene::Reset(int addPaintObject)
{
    DeleteAllObjects();
    ForgetSelectionArea();
    // Brings the output scale back to 1 for the emptied picture; the canvas size itself stays.
    m_projectSet.m_outputWidth = m_projectSet.m_canvasWidth;
    m_projectSet.m_outputHeight = m_projectSet.m_canvasHeight;
    if (addPaintObject) {
        // A transparent paint object covering the canvas.
        auto pixels =
            std::make_unique<CPixelBuffer>(qm::Rect{0, 0, m_projectSet.m_canvasWidth, m_projectSet.m_canvasHeight});
        pixels->Fill(0);
        auto painter = std::make_unique<CPainterObject>();
        painter->AttachPixelBuffer(std::move(pixels));
        AddObject(std::move(painter));
    }
    NotifyViews(nullptr, qm::kNotifyObjects);
    m_toolManager.SelectTool(m_toolManager.FindTool(qm::kArrowToolId));
}

void CScene::DeleteSelectedWithUndo()
{
    std::vector<int> indices;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObjectAt(i)->m_selected)
            indices.push_back(i);
    if (indices.empty())
        return;
    // Checked before anything is removed, so the exception leaves the picture as it was. With
    // nothing selected the function has already returned and no history is needed.
    if (!m_history)
        throw std::logic_error("CScene: deleting with undo needs the undo history (GetCommandManager installs it)");
    // Recorded while the objects are still in the list, since the step is given only their
    // indices.
    qm::UndoStep::Deleted(*this, indices);
    // The index moves on only past an object that stays, because a deletion slides the next one
    // into the same place. With 1 and 2 of four selected, both are deleted at i = 1.
    for (int i = 0; i < GetObjectCount();) {
        if (GetObjectAt(i)->m_selected) {
            DeleteObjectAt(i);
            SetModified(1);
        } else {
            ++i;
        }
    }
}

void CScene::DeleteSelectedObjects()
{
    DeleteSelectedWithUndo();
    NotifyViews(nullptr, qm::kNotifyObjects);
}

// --- groups and alignment ---------------------------------------------------------------------

std::vector<int> CScene::SelectedIndices(bool visibleOnly) const
{
    std::vector<int> out;
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CGraphObject* o = GetObjectAt(i);
        if (o->m_selected && (!visibleOnly || o->IsVisible()))
            out.push_back(i);
    }
    return out;
}

// The indices must be valid and ascending. For 1 and 3, 3 is taken first, so 1 still names the
// right object. The group index counts in the list after the members have left it, and -1 puts the
// group in front.
CCompoundObject* CScene::GroupObjectsAt(const std::vector<int>& indices, int groupIndex)
{
    if (indices.empty())
        return nullptr;
    // Taken from the back so that the indices still ahead stay valid; the
    // members keep their drawing order.
    std::vector<std::unique_ptr<CGraphObject>> members(indices.size());
    for (size_t k = indices.size(); k-- > 0;)
        members[k] = TakeObjectAt(indices[k]);
    auto group = std::make_unique<CCompoundObject>(&m_factory);
    group->SetChildren(std::move(members), m_objectViews);
    CCompoundObject* raw = group.get();
    InsertObject(std::move(group), groupIndex);
    return raw;
}

std::unique_ptr<CCompoundObject> CScene::UngroupObjectAt(int index, const std::vector<int>* memberIndices)
{
    // Both the kind and the real type are checked, which is what makes the static_cast below
    // valid. Any other index or object gives null and changes nothing.
    if (index < 0 || index >= GetObjectCount() || GetObjectAt(index)->m_kind != qm::kKindCompound ||
        !dynamic_cast<CCompoundObject*>(GetObjectAt(index)))
        return nullptr;
    std::unique_ptr<CCompoundObject> group(static_cast<CCompoundObject*>(TakeObjectAt(index).release()));
    std::vector<std::unique_ptr<CGraphObject>> members = group->DetachChildren();
    for (size_t j = 0; j < members.size(); ++j) {
        CGraphObject* member = members[j].get();
        // Without given places the members follow one another from the group's own: a group at 2
        // with three members fills 2, 3 and 4. Given places must ascend, since each insertion
        // shifts what lies behind it in the list.
        const int at = memberIndices && j < memberIndices->size() ? (*memberIndices)[j] : index + static_cast<int>(j);
        InsertObject(std::move(members[j]), at);
        member->SetTextureDirty(1);
    }
    SetModified(1);
    // The emptied group is handed back so that the caller can still use it for an undo step.
    return group;
}

void CScene::Group(int recordUndo)
{
    const std::vector<int> members = SelectedIndices(true);
    // A single object stays where it is: there is nothing to group.
    if (members.size() < 2)
        return;
    CCompoundObject* group = GroupObjectsAt(members, -1);
    // Selected objects that are hidden were not grouped and are still in the list, so they are
    // deselected here to leave the group as the only selection.
    ClearSelection();
    group->SetSelected(1);
    group->Invalidate(1);
    NotifyViews(nullptr, qm::kNotifyObjects);
    // The member indices are those from before grouping, which is where ungrouping has to put the
    // objects back.
    if (recordUndo)
        qm::UndoStep::Grouped(*this, members, *group);
}

void CScene::Ungroup(int recordUndo)
{
    CGraphObject* g = GetSelectedObject();
    if (!g || g->m_kind != qm::kKindCompound)
        return;
    const auto* grouped = dynamic_cast<const CCompoundObject*>(g);
    if (!grouped)
        return;
    const int index = IndexOfObject(g);
    // Read before ungrouping, which takes the children out of the group.
    const int count = grouped->GetChildCount();
    std::unique_ptr<CCompoundObject> emptied = UngroupObjectAt(index, nullptr);
    if (recordUndo && emptied) {
        std::vector<int> members;
        for (int j = 0; j < count; ++j)
            members.push_back(index + j);
        qm::UndoStep::Ungrouped(*this, index, members, *emptied);
    }
    emptied.reset();
    NotifyViews(nullptr, qm::kNotifyObjects);
}

void CScene::AlignSelected(int mode)
{
    std::vector<CGraphObject*> list;
    for (int i : SelectedIndices(true))
        list.push_back(GetObjectAt(i));
    if (list.empty())
        return;
    // Opened before AlignObjects so that it sees the old transforms, and kept in a local so that
    // it lives until the function ends. It covers the hidden selected objects too, though only the
    // visible ones are aligned.
    qm::UndoStep step = qm::UndoStep::Transforms(*this, SelectedIndices(false));
    AlignObjects(list, mode, m_objectViews, m_projectSet.m_canvasWidth, m_projectSet.m_canvasHeight);
    for (CGraphObject* o : list)
        o->SetFrame(m_currentFrame, 1);
    SetModified(1);
    NotifyViews(nullptr, qm::kNotifyObjects);
}

qm::UndoStep CScene::Host::OpenPixels(CPainterObject& painter, qm::PixelStepMode mode)
{
    // A paint object of a group saves its pixels but records nothing.
    if (m_scene.m_history && m_scene.IndexOfObject(&painter) >= 0)
        return qm::UndoStep(m_scene.m_history->OpenPixels(painter, mode));
    return qm::ObjectHost::OpenPixels(painter, mode);
}

qm::UndoStep CScene::Host::OpenSelectionArea()
{
    return qm::UndoStep::SelectionArea(m_scene);
}

void CScene::Host::RequestTool(int buttonId)
{
    // A loaded floating piece asks for its tool; when no tool answers to
    // the id the current tool stays.
    const int code = m_scene.m_toolManager.FindTool(buttonId);
    if (code >= 0)
        m_scene.m_toolManager.SelectTool(code);
}

const CSceneForm& CScene::SelectionHost::view() const
{
    return *GetSceneForm();
}

bool CScene::SelectionHost::isShiftDown() const
{
    // Without a service to ask, Shift counts as not pressed.
    return m_scene.m_services.isShiftDown && m_scene.m_services.isShiftDown();
}

bool CScene::SelectionHost::isRenderingOffscreen() const
{
    return GetRenderFlags()->m_offscreen != 0;
}

void CScene::SelectionHost::redrawCanvas()
{
    if (m_scene.m_canvasWnd)
        m_scene.m_canvasWnd->Redraw();
}

void CScene::AnnounceObjectsChanged()
{
    NotifyViews(nullptr, qm::kNotifyObjects);
    if (m_canvasWnd)
        m_canvasWnd->Redraw();
}

qm::UndoStep CScene::Host::OpenObjectState(CGraphObject& object)
{
    return qm::UndoStep::ObjectState(m_scene, object);
}

// --- edit frames ----------------------------------------------------------------------------------

qm::FrameDrawState CScene::GetFrameDrawState(const CGraphObject& object, bool captured) const
{
    // For a single object the first selected one is looked up here; DrawEditFrames finds it once
    // and passes it to frameDrawState itself.
    return frameDrawState(object, captured, GetSelectedObject());
}

qm::FrameDrawState CScene::frameDrawState(const CGraphObject& object, bool captured,
                                          const CGraphObject* firstSelected) const
{
    qm::FrameDrawState state;
    CTool* tool = GetCurrentTool();
    if (tool) {
        state.toolId = tool->GetId();
        state.subToolId = tool->GetCurrentSubToolId();
        CTool* sub = tool->GetCurrentSubTool();
        CTool* drawer = sub ? sub : tool;
        // The callback holds a plain pointer to the tool, so the state must be used while that
        // tool exists.
        state.drawToolOutlines = [drawer](const qm::Rect& client) { drawer->DrawFrameOutlines(client); };
    }
    state.captured = captured;
    state.firstSelected = firstSelected == &object;
    // The same rule as IsToolEditing, but with the first selected object handed in instead of
    // searched for.
    state.toolEditing = state.firstSelected && tool && tool->m_editFlag && !m_compoundRendering;
    return state;
}

void CScene::DrawEditFrames(const qm::Rect& client, bool captured)
{
    // The first selected object once per frame, not once per object: the
    // frames of 10,000 objects would otherwise search the list 10,000 times.
    // No tool draws a frame for an object that is not selected (PlanFrameDraw),
    // so those are passed over before their visibility (a row elsewhere in
    // memory) is read.
    const std::vector<CGraphObject*>& selected = SelectedObjectsInOrder();
    const CGraphObject* firstSelected = selected.empty() ? nullptr : selected.front();
    for (CGraphObject* o : selected)
        if (o->IsVisible())
            o->GetEditFrame().Draw(frameDrawState(*o, captured, firstSelected), client);
}

// --- factory ------------------------------------------------------------------------------------

std::unique_ptr<CGraphObject> CScene::CreateObject(const std::string& kind) const
{
    return m_factory ? m_factory(kind) : CreateObjectByKind(kind);
}

void CScene::SetObjectFactory(qm::ObjectFactory factory)
{
    // An empty factory restores the built-in one, so m_factory can be called after either choice.
    m_factory = factory ? std::move(factory) : qm::ObjectFactory(&CreateObjectByKind);
}

// --- the process's scene -------------------------------------------------------------------------

CScene* GetScene()
{
    std::unique_ptr<CScene>& scene = sceneSingleton();
    // Made with default services on the first call. Code that must not bring a scene into being
    // uses GetExistingScene, which may return null.
    if (!scene)
        scene = std::make_unique<CScene>();
    return scene.get();
}

CScene* GetExistingScene()
{
    return sceneSingleton().get();
}

void DestroyScene()
{
    // The singleton is cleared before the scene goes, so that nothing that
    // runs during the destruction can reach it.
    std::unique_ptr<CScene> scene = std::move(sceneSingleton());
    scene.reset();
}
