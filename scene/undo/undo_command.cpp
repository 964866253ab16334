/*
 * Turns edits into undo records and runs those records against the scene in either direction. A
 * recording constructor or Record call fills the members and pushes; later CreateUndoCommand picks
 * the class by the stored type code and lets its Serialize load the rest. Fits has to pass before
 * Redo or Undo, because those use the recorded indices and held objects without checking them
 * again. Records that own loaded objects give them up to the scene when run, so such an instance
 * serves for a single run.
 */
#include "scene/undo/undo_command.h"

#include "platform/archive.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/painter_undo_command.h"
#include "scene/undo/selection_area_command.h"

namespace {

// The smallest stored object: a one-byte kind name and an int32 index.
constexpr uint64_t kMinIndexedObjectBytes = 5;
// An index and a 44-byte transform record.
constexpr uint64_t kIndexedTransformBytes = 4 + 44;

// The range is tested first, so GetObjectAt is reached only with an index inside the list. It
// compares the kind at that place, not the identity of the object.
bool kindAt(const CScene& scene, int index, const std::string& kind)
{
    return index >= 0 && index < scene.GetObjectCount() && scene.GetObjectAt(index)->m_kind == kind;
}

void announce(CScene& scene, int code = qm::kNotifyObjects)
{
    scene.NotifyViews(nullptr, code);
}

// Transforms put back: code 1, and 7 as the moves, turns and scalings that
// recorded them announced (the selected objects' attributes changed), so
// that the windows that showed those (the transform page) show these too.
void announceTransforms(CScene& scene)
{
    announce(scene, qm::kNotifyPixels);
    announce(scene, qm::kNotifyEditing);
}

std::vector<int32_t> readIndices(qm::Archive& ar, int32_t count)
{
    // The vector takes its size from count before anything is read, so callers must already have
    // checked count against the bytes left; a negative count would become a huge size_t.
    std::vector<int32_t> out(static_cast<size_t>(count));
    for (int32_t& i : out)
        i = ar.readInt32();
    return out;
}

// Ascending indices, the first at least 0.
bool ascending(const std::vector<int32_t>& indices)
{
    // Equal neighbours fail too, so duplicates are refused: 2, 5, 5 stops at the third entry. An
    // empty list passes, which is why callers that need members test the size as well.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || (i > 0 && indices[i] <= indices[i - 1]))
            return false;
    return true;
}

// The members at their indices can be taken out of the list: ascending and
// within it, at least two of them.
bool membersInList(const CScene& scene, const std::vector<int32_t>& members)
{
    // Because the indices ascend, comparing the last one with the count covers them all. The size
    // test stands first so that back() is not called on an empty vector.
    return members.size() >= 2 && ascending(members) && members.back() < scene.GetObjectCount();
}

// The object at index is a group of that many members.
bool groupAt(const CScene& scene, int index, size_t members)
{
    if (!kindAt(scene, index, qm::kKindCompound))
        return false;
    // The kind is only a string, so the cast confirms the class before the child count is asked
    // for.
    const auto* group = dynamic_cast<const CCompoundObject*>(scene.GetObjectAt(index));
    return group && static_cast<size_t>(group->GetChildCount()) == members;
}

// The members grouped again as the recorded group, selected alone.
void regroup(CScene& scene, const std::vector<int32_t>& members, int groupIndex, const CGraphObject& record)
{
    const std::vector<int> indices(members.begin(), members.end());
    scene.ClearSelection();
    for (int i : indices)
        scene.GetObjectAt(i)->SetSelected(1);
    // CGroupCommand::Redo passes -1 and leaves the place to the scene; CUngroupCommand::Undo
    // passes the recorded index. The record is cloned onto the group once it exists, so the
    // recorded shared part replaces what grouping gave it.
    CCompoundObject* group = scene.GroupObjectsAt(indices, groupIndex);
    group->CloneFrom(record);
    group->SetSelected(1);
    announce(scene);
}

} // namespace

// --- the base -------------------------------------------------------------------------

void CUndoCommand::push(CScene& scene, int phase)
{
    // The record is serialised during this call, so it must be completely filled before pushing,
    // and pointers into the scene need to stay valid only until the call returns.
    qm::CommandManagerOf(scene).Push(*this, phase);
}

void CUndoCommand::writeTypeTwice(qm::Archive& ar) const
{
    ar.writeInt32(m_type);
    ar.writeInt32(m_type);
}

std::unique_ptr<CGraphObject> CUndoCommand::readObject(qm::Archive& ar) const
{
    const std::string kind = ar.readString();
    // A null factory pointer and a pointer to an empty factory both fall back on
    // CreateObjectByKind.
    std::unique_ptr<CGraphObject> object = (m_factory && *m_factory) ? (*m_factory)(kind) : CreateObjectByKind(kind);
    if (!object)
        throw qm::ArchiveError("undo record: unknown object kind \"" + kind + "\"");
    object->Serialize(ar);
    object->Refresh();
    return object;
}

// --- type 0 -----------------------------------------------------------------------------

void CObjectCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        ar.writeString(m_object ? m_object->m_kind : std::string());
        if (m_object)
            m_object->Serialize(ar);
        return;
    }
    m_type = ar.readInt32();
    m_owned = readObject(ar);
    // The plain pointer refers to the owned object, so GetObjectKind works alike for a record
    // being made and for a loaded one.
    m_object = m_owned.get();
}

std::string CObjectCommand::GetObjectKind() const
{
    return m_object ? m_object->m_kind : std::string();
}

std::unique_ptr<CGraphObject> CObjectCommand::takeObject()
{
    // The plain pointer goes together with the ownership. A caller that still needs the object,
    // for instance to select it, has to copy m_object before this call.
    m_object = nullptr;
    return std::move(m_owned);
}

// --- type 1: insert ---------------------------------------------------------------------

namespace {

// An object leaving the picture for the undo history keeps nothing on the
// view side (its rendered pixels, its textures, its members' too), and it
// and its members render and upload again if it comes back.
void leaveViews(CGraphObject& object)
{
    // Views may not be linked, but the object is invalidated either way. The recursion carries
    // this down through groups within groups.
    if (qm::ObjectViews* views = object.GetLinkedViews())
        views->forget(object);
    object.Invalidate(1);
    if (const auto* group = dynamic_cast<const CCompoundObject*>(&object)) {
        std::vector<CGraphObject*> members;
        group->GetChildren(members);
        for (CGraphObject* member : members)
            leaveViews(*member);
    }
}

} // namespace

// Defined here, where CGraphObject is a complete type: destroying the unique_ptr needs the full
// class, and the header only declares it.
qm::HeldObject::~HeldObject() = default;

CInsertObjectCommand::CInsertObjectCommand(CScene& scene, CGraphObject* object) : CInsertObjectCommand()
{
    Capture(scene, object);
    push(scene, 1);
}

void CInsertObjectCommand::Capture(const CScene& scene, CGraphObject* object)
{
    m_index = scene.IndexOfObject(object);
    m_kind = object->m_kind;
    m_selected = object->m_selected;
    m_visible = object->IsVisible();
}

void CInsertObjectCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring())
        writeTypeTwice(ar);
    else
        m_type = ar.readInt32();
    // The same calls read or write depending on the archive's direction, so their order is the
    // layout of the blob; moving one changes the format for both.
    ar.io(m_kind);
    ar.io(m_selected);
    ar.io(m_visible);
    ar.io(m_index);
}

std::shared_ptr<qm::UndoHeld> CInsertObjectCommand::Held()
{
    // Made on first request and shared from then on. Whoever keeps the holder sees the object that
    // Undo moves into it, and the object outlives this record, which is thrown away after the run.
    if (!m_held)
        m_held = std::make_shared<qm::HeldObject>();
    return m_held;
}

void CInsertObjectCommand::SetHeld(std::shared_ptr<qm::UndoHeld> held)
{
    // A holder of another class casts to null, and Fits then refuses the record.
    m_held = std::dynamic_pointer_cast<qm::HeldObject>(std::move(held));
}

bool CInsertObjectCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    if (!m_held)
        return false;
    // The holder tells which side the object is on: empty means it is in the scene and can be
    // undone, full means it is out and can be redone. For redo an index equal to the count is
    // valid, since inserting at 4 into a list of 4 appends.
    if (undo)
        return !m_held->object && kindAt(scene, m_index, m_kind);
    return m_held->object && m_held->object->m_kind == m_kind && m_index >= 0 && m_index <= scene.GetObjectCount();
}

void CInsertObjectCommand::Redo(CScene& scene)
{
    // Moving the object out empties the holder, the state Fits asks for before the next undo.
    std::unique_ptr<CGraphObject> object = std::move(m_held->object);
    // Back as it was added, whatever selection or visibility it was given
    // since (those are no undo steps of their own).
    object->SetSelected(m_selected);
    object->SetVisible(m_visible);
    scene.InsertObject(std::move(object), m_index);
    announce(scene);
}

void CInsertObjectCommand::Undo(CScene& scene)
{
    std::unique_ptr<CGraphObject> object = scene.TakeObjectAt(m_index);
    // Has to come before the move below, which leaves the local pointer null.
    leaveViews(*object);
    m_held->object = std::move(object);
    announce(scene);
}

// --- type 2: reorder --------------------------------------------------------------------

CReorderCommand::CReorderCommand(CScene& scene, int oldIndex, int newIndex, int step) : CReorderCommand()
{
    m_oldIndex = oldIndex;
    m_newIndex = newIndex;
    m_step = step;
    push(scene, 1);
}

void CReorderCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring())
        writeTypeTwice(ar);
    else
        m_type = ar.readInt32();
    ar.io(m_oldIndex);
    ar.io(m_newIndex);
    ar.io(m_step);
}

bool CReorderCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    const int count = scene.GetObjectCount();
    const bool oldFits = m_oldIndex >= 0 && m_oldIndex < count;
    // Redo repeats the scene's own operation from the old index, so the new index plays no part in
    // its check. The step must be in range here because the switch in Redo treats every value it
    // doesn't name as a move to the back.
    if (!undo)
        return oldFits && m_step >= qm::kReorderForward && m_step <= qm::kReorderToBack;
    return oldFits && m_newIndex >= 0 && m_newIndex < count;
}

void CReorderCommand::Redo(CScene& scene)
{
    CGraphObject* object = scene.GetObjectAt(m_oldIndex);
    switch (m_step) {
    case qm::kReorderForward:
        scene.BringForward(object);
        break;
    case qm::kReorderBackward:
        scene.SendBackward(object);
        break;
    case qm::kReorderToFront:
        scene.BringToFront(object);
        break;
    default:
        scene.SendToBack(object);
        break;
    }
    announce(scene);
}

void CReorderCommand::Undo(CScene& scene)
{
    // Undo moves straight to the recorded index instead of running an opposite step. An object
    // brought to the front from index 1 of 6 lies at 5 and returns to 1, which neither a single
    // step back nor a move to the very back would achieve.
    scene.MoveObjectTo(scene.GetObjectAt(m_newIndex), m_oldIndex);
    announce(scene);
}

// --- type 3: delete one object ----------------------------------------------------------

CDeleteObjectCommand::CDeleteObjectCommand(CScene& scene, CGraphObject* object) : CDeleteObjectCommand()
{
    // The pointer is borrowed, and the push writes the object through it, so this must run while
    // the object is still in the scene.
    m_object = object;
    m_index = scene.IndexOfObject(object);
    push(scene, 1);
}

void CDeleteObjectCommand::Serialize(qm::Archive& ar)
{
    CObjectCommand::Serialize(ar);
    ar.io(m_index);
}

bool CDeleteObjectCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    if (!undo)
        return kindAt(scene, m_index, GetObjectKind());
    // An index equal to the count is accepted: deleting the last of 5 objects leaves 4, and undo
    // puts it back at 4.
    return m_owned && m_index >= 0 && m_index <= scene.GetObjectCount();
}

void CDeleteObjectCommand::Redo(CScene& scene)
{
    scene.DeleteObjectAt(m_index);
    announce(scene);
}

void CDeleteObjectCommand::Undo(CScene& scene)
{
    // Saved first because takeObject clears m_object. The pointer stays good afterwards, as the
    // scene then owns the object.
    CGraphObject* object = m_object;
    scene.InsertObject(takeObject(), m_index);
    scene.ClearSelection();
    object->SetSelected(1);
    announce(scene);
}

// --- type 4: delete several objects -----------------------------------------------------

void CDeleteObjectsCommand::Record(CScene& scene, const std::vector<int>& indices)
{
    // Indices and pointers run in parallel, and Serialize pairs them by position. Nothing is
    // sorted here, while Fits refuses a list that does not ascend, so the caller must pass
    // ascending indices.
    m_indices.assign(indices.begin(), indices.end());
    m_objects.clear();
    for (int i : indices)
        m_objects.push_back(scene.GetObjectAt(i));
    push(scene, 1);
}

void CDeleteObjectsCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        ar.writeInt32(static_cast<int32_t>(m_indices.size()));
        for (size_t i = 0; i < m_indices.size(); ++i) {
            ar.writeInt32(m_indices[i]);
            ar.writeString(m_objects[i]->m_kind);
            m_objects[i]->Serialize(ar);
        }
        return;
    }
    m_type = ar.readInt32();
    const int32_t count = ar.readInt32();
    // With 100 bytes left, a count above 20 is refused before the loop starts. The sign is tested
    // before the cast, and the product is formed in 64 bits, so it cannot overflow.
    if (count < 0 || static_cast<uint64_t>(count) * kMinIndexedObjectBytes > ar.remaining())
        throw qm::ArchiveError("undo record: object count runs past the data");
    // Collected in locals so that an exception from a later object frees those already read and
    // leaves the record's own lists unchanged.
    std::vector<int32_t> indices;
    std::vector<std::unique_ptr<CGraphObject>> owned;
    for (int32_t i = 0; i < count; ++i) {
        indices.push_back(ar.readInt32());
        owned.push_back(readObject(ar));
    }
    m_indices = std::move(indices);
    m_ownedObjects = std::move(owned);
    m_objects.clear();
    for (const auto& o : m_ownedObjects)
        m_objects.push_back(o.get());
}

bool CDeleteObjectsCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    const int count = scene.GetObjectCount();
    for (size_t i = 0; i < m_indices.size(); ++i) {
        if (m_indices[i] < 0 || (i > 0 && m_indices[i] <= m_indices[i - 1]))
            return false;
        // Undo inserts in ascending order, so the list has grown by i when entry i is placed. With
        // 3 objects left and indices 1, 4, 5, the limits are 3, 4 and 5, and all three fit.
        if (undo) {
            if (!m_ownedObjects[i] || m_indices[i] > count + static_cast<int>(i))
                return false;
        } else if (!kindAt(scene, m_indices[i], m_objects[i]->m_kind)) {
            return false;
        }
    }
    return true;
}

void CDeleteObjectsCommand::Redo(CScene& scene)
{
    // Each deletion moves the later objects down by one, so entry i now lies i places lower: 1, 4,
    // 5 are deleted at 1, 3, 3.
    for (size_t i = 0; i < m_indices.size(); ++i)
        scene.DeleteObjectAt(m_indices[i] - static_cast<int>(i));
    announce(scene);
}

void CDeleteObjectsCommand::Undo(CScene& scene)
{
    scene.ClearSelection();
    // Ascending order matters: once the earlier objects are back, each recorded index is again the
    // right place for the next. The plain pointer is taken before the move so that the object can
    // still be selected.
    for (size_t i = 0; i < m_indices.size(); ++i) {
        CGraphObject* object = m_ownedObjects[i].get();
        scene.InsertObject(std::move(m_ownedObjects[i]), m_indices[i]);
        object->SetSelected(1);
    }
    // The scene owns these objects now, so the borrowed pointers are dropped.
    m_objects.clear();
    announce(scene);
}

// --- type 5: project settings -------------------------------------------------------------

CProjectSettingsCommand::CProjectSettingsCommand(CScene& scene, int phase) : CProjectSettingsCommand()
{
    Capture(scene);
    push(scene, phase);
}

void CProjectSettingsCommand::Capture(CScene& scene)
{
    m_settings = scene.GetProjectSet();
}

void CProjectSettingsCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring())
        writeTypeTwice(ar);
    else
        m_type = ar.readInt32();
    m_settings.Serialize(ar);
}

bool CProjectSettingsCommand::Fits(const CScene&, bool, const CUndoCommand* partner) const
{
    // Settings address no object, so only the pairing is checked; a record without a partner
    // passes.
    return !partner || partner->GetType() == m_type;
}

void CProjectSettingsCommand::install(CScene& scene)
{
    // Assigned before the notifications, so that a view reading the settings in response finds the
    // new ones. The layout callback is optional and is tested before the call.
    scene.GetProjectSet() = m_settings;
    announce(scene, qm::kNotifySettings);
    announce(scene, qm::kNotifyLayout);
    if (scene.GetServices().layoutCanvas)
        scene.GetServices().layoutCanvas();
}

// --- type 6: object state -----------------------------------------------------------------

CObjectStateCommand::CObjectStateCommand(CScene& scene, CGraphObject* object, int phase, int extra)
    : CObjectStateCommand()
{
    Capture(scene, object, extra);
    push(scene, phase);
}

void CObjectStateCommand::Capture(const CScene& scene, CGraphObject* object, int extra)
{
    // This keeps a pointer, not a copy: the snapshot is made when the record is serialised. The
    // half for the state before an edit must therefore be pushed before the edit touches the
    // object.
    m_object = object;
    m_index = scene.IndexOfObject(object);
    m_extra = extra;
}

void CObjectStateCommand::Serialize(qm::Archive& ar)
{
    CObjectCommand::Serialize(ar);
    ar.io(m_index);
    ar.io(m_extra);
}

bool CObjectStateCommand::Fits(const CScene& scene, bool, const CUndoCommand* partner) const
{
    // Only loading fills m_owned, so a record that was merely captured never fits.
    if (!m_owned)
        return false;
    // The scene shows the partner's snapshot now: its object must be the
    // one at the index (an edit may have replaced the object by another
    // kind, so the kind to find is the partner's).
    if (const auto* other = dynamic_cast<const CObjectStateCommand*>(partner))
        return other->m_index == m_index && kindAt(scene, m_index, other->GetObjectKind());
    // A partner that gets this far is of another class and is refused. A record on its own looks
    // for its own kind at the index.
    return !partner && kindAt(scene, m_index, GetObjectKind());
}

void CObjectStateCommand::Redo(CScene& scene)
{
    CGraphObject* object = m_object;
    // The present object is deleted before the snapshot goes in at the same index, so the other
    // objects keep their indices.
    scene.DeleteObjectAt(m_index);
    scene.InsertObject(takeObject(), m_index);
    scene.ClearSelection();
    object->SetSelected(1);
    announce(scene);
}

void CObjectStateCommand::Undo(CScene& scene)
{
    CGraphObject* object = m_object;
    scene.DeleteObjectAt(m_index);
    scene.ClearSelection();
    object->SetSelected(1);
    scene.InsertObject(takeObject(), m_index);
    announce(scene);
}

// --- type 11: transforms --------------------------------------------------------------------

CTransformObjectsCommand::CTransformObjectsCommand(CScene& scene, const std::vector<int>& indices, int phase)
    : CTransformObjectsCommand()
{
    Capture(scene, indices);
    push(scene, phase);
}

void CTransformObjectsCommand::Capture(CScene& scene, const std::vector<int>& indices)
{
    // The transforms are copied here by value, so later moves do not alter the record, unlike
    // CObjectStateCommand::Capture, which keeps a pointer.
    m_indices.assign(indices.begin(), indices.end());
    m_transforms.clear();
    for (int i : indices)
        m_transforms.push_back(*scene.GetObjectAt(i)->GetTransform());
}

void CTransformObjectsCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        // One count serves both lists: all the indices come first, then all the transforms in the
        // same order.
        ar.writeInt32(static_cast<int32_t>(m_indices.size()));
        for (int32_t i : m_indices)
            ar.writeInt32(i);
        for (CObjectTransform& t : m_transforms)
            t.Serialize(ar);
        return;
    }
    m_type = ar.readInt32();
    const int32_t count = ar.readInt32();
    // Each entry takes 48 bytes, so 100 remaining bytes admit at most 2. The check has to come
    // first because both vectors are sized from the count.
    if (count < 0 || static_cast<uint64_t>(count) * kIndexedTransformBytes > ar.remaining())
        throw qm::ArchiveError("undo record: transform count runs past the data");
    std::vector<int32_t> indices = readIndices(ar, count);
    std::vector<CObjectTransform> transforms(static_cast<size_t>(count));
    for (CObjectTransform& t : transforms)
        t.Serialize(ar);
    m_indices = std::move(indices);
    m_transforms = std::move(transforms);
}

bool CTransformObjectsCommand::Fits(const CScene& scene, bool, const CUndoCommand* partner) const
{
    // The indices need not ascend, as nothing is inserted or removed. With a partner, both halves
    // must list the same indices in the same order, so that one half covers exactly the objects
    // the other recorded.
    for (int32_t i : m_indices)
        if (i < 0 || i >= scene.GetObjectCount())
            return false;
    if (const auto* other = dynamic_cast<const CTransformObjectsCommand*>(partner))
        return other->m_indices == m_indices;
    return !partner;
}

void CTransformObjectsCommand::install(CScene& scene)
{
    // The transform is assigned before SetFrame and NoteChanged, so both work on the restored
    // values. Views are told once by the callers, after all objects are done.
    for (size_t i = 0; i < m_indices.size(); ++i) {
        CGraphObject* object = scene.GetObjectAt(m_indices[i]);
        *object->GetTransform() = m_transforms[i];
        object->SetFrame(scene.GetCurrentFrame(), 1);
        object->NoteChanged();
    }
}

void CTransformObjectsCommand::Redo(CScene& scene)
{
    install(scene);
    announceTransforms(scene);
    scene.SetModified(1);
}

void CTransformObjectsCommand::Undo(CScene& scene)
{
    install(scene);
    announceTransforms(scene);
}

// --- types 8 and 9: group and ungroup ------------------------------------------------------------

void CGroupingCommand::record(CScene& scene, int groupIndex, const std::vector<int>& members, const CGraphObject& group)
{
    m_groupIndex = groupIndex;
    m_members.assign(members.begin(), members.end());
    // Serialize reads the live group through this pointer during the push. It is cleared right
    // after, so the record keeps no pointer to an object that the scene may delete.
    m_group = &group;
    push(scene, 1);
    m_group = nullptr;
}

void CGroupingCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        ar.writeInt32(m_groupIndex);
        ar.writeInt32(static_cast<int32_t>(m_members.size()));
        for (int32_t i : m_members)
            ar.writeInt32(i);
        // The shared part only: the members are in the scene, not in the record.
        const_cast<CGraphObject*>(m_group)->CGraphObject::Serialize(ar);
        return;
    }
    m_type = ar.readInt32();
    const int32_t index = ar.readInt32();
    const int32_t count = ar.readInt32();
    if (count < 0 || static_cast<uint64_t>(count) * sizeof(int32_t) > ar.remaining())
        throw qm::ArchiveError("undo record: member count runs past the data");
    std::vector<int32_t> indices = readIndices(ar, count);
    // Storing names CGraphObject::Serialize explicitly and so bypasses the group's own override. A
    // plain CGraphObject therefore reads back exactly the bytes that were written.
    auto shared = std::make_unique<CGraphObject>();
    shared->Serialize(ar);
    m_groupIndex = index;
    m_members = std::move(indices);
    m_groupRecord = std::move(shared);
}

bool CGroupingCommand::loaded() const
{
    // m_groupRecord is set only by loading, so a record that was just used for recording does not
    // pass.
    return m_groupRecord && ascending(m_members) && m_members.size() >= 2;
}

void CGroupCommand::Record(CScene& scene, const std::vector<int>& members, const CGraphObject& group)
{
    // The group's index is looked up here, so the group must already be in the scene, while the
    // members' indices must come from before the grouping.
    record(scene, scene.IndexOfObject(&group), members, group);
}

bool CGroupCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    if (!loaded())
        return false;
    // Take 10 objects with members 2, 5, 8: grouping leaves 8 objects, the group at 7. Undo sees 8
    // and needs the last member below 8 - 1 + 3 = 10; redo sees 10 and needs a group index of 10 -
    // 3 = 7.
    const int count = scene.GetObjectCount();
    if (undo) {
        // The members go back to their indices in the list without the group.
        return groupAt(scene, m_groupIndex, m_members.size()) &&
               m_members.back() < count - 1 + static_cast<int>(m_members.size());
    }
    // The group lands in front of what remains.
    return membersInList(scene, m_members) && m_groupIndex == count - static_cast<int>(m_members.size());
}

void CGroupCommand::Redo(CScene& scene)
{
    regroup(scene, m_members, -1, *m_groupRecord);
}

void CGroupCommand::Undo(CScene& scene)
{
    scene.ClearSelection();
    // The indices are handed over because the members need not have been neighbours: 2, 5, 8
    // return to just those places. CUngroupCommand::Redo passes null instead and leaves the
    // placing to the scene.
    const std::vector<int> indices(m_members.begin(), m_members.end());
    scene.UngroupObjectAt(m_groupIndex, &indices);
    announce(scene);
}

bool CUngroupCommand::Fits(const CScene& scene, bool undo, const CUndoCommand*) const
{
    if (!loaded())
        return false;
    const int count = scene.GetObjectCount();
    // Grouping turns n members into one object, so count - n is the highest index the group can
    // have: 7 for 3 members among 10 objects. Lower ones are accepted too, since an ungrouped
    // group may have lain anywhere in the list.
    if (undo)
        return membersInList(scene, m_members) && m_groupIndex >= 0 &&
               m_groupIndex <= count - static_cast<int>(m_members.size());
    return groupAt(scene, m_groupIndex, m_members.size());
}

void CUngroupCommand::Redo(CScene& scene)
{
    scene.ClearSelection();
    scene.GetObjectAt(m_groupIndex)->SetSelected(1);
    scene.UngroupObjectAt(m_groupIndex, nullptr);
    announce(scene);
}

void CUngroupCommand::Undo(CScene& scene)
{
    // Passing the recorded index returns the group to its former place in the order instead of the
    // front.
    regroup(scene, m_members, m_groupIndex, *m_groupRecord);
}

// --- the factory -------------------------------------------------------------------------------

std::unique_ptr<CUndoCommand> CreateUndoCommand(qm::Archive& ar, const qm::ObjectFactory* factory)
{
    // A new record type needs a case below, and its default constructor must give a blank record
    // that Serialize can fill.
    const int32_t type = ar.readInt32();
    std::unique_ptr<CUndoCommand> record;
    switch (type) {
    case qm::kUndoObject:
        record = std::make_unique<CObjectCommand>();
        break;
    case qm::kUndoInsertObject:
        record = std::make_unique<CInsertObjectCommand>();
        break;
    case qm::kUndoReorder:
        record = std::make_unique<CReorderCommand>();
        break;
    case qm::kUndoDeleteObject:
        record = std::make_unique<CDeleteObjectCommand>();
        break;
    case qm::kUndoDeleteObjects:
        record = std::make_unique<CDeleteObjectsCommand>();
        break;
    case qm::kUndoProjectSettings:
        record = std::make_unique<CProjectSettingsCommand>();
        break;
    case qm::kUndoObjectState:
        record = std::make_unique<CObjectStateCommand>();
        break;
    case qm::kUndoTransformObjects:
        record = std::make_unique<CTransformObjectsCommand>();
        break;
    case qm::kUndoGroup:
        record = std::make_unique<CGroupCommand>();
        break;
    case qm::kUndoUngroup:
        record = std::make_unique<CUngroupCommand>();
        break;
    case qm::kUndoPainter:
        record = std::make_unique<CPainterUndoCommand>();
        break;
    case qm::kUndoSelectionArea:
        record = std::make_unique<CSelectionAreaCommand>();
        break;
    default:
        // An unknown type is reported by null rather than an exception, with the rest of the blob
        // left unread.
        return nullptr;
    }
    // Has to precede Serialize, which may already build objects through the factory while loading.
    record->SetObjectFactory(factory);
    record->Serialize(ar);
    return record;
}
