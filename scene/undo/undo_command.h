#pragma once
// The undo records. An edit builds a record on the stack, which serialises
// itself at once onto the undo manager's ring and is gone; undo and redo
// rebuild it from its bytes (CreateUndoCommand), check that it still fits
// the scene, run it and throw it away. Records address objects by their
// index in the scene's list, never by pointer.
//
// Stand-alone records are undo steps of their own; the others are halves
// of a before/after pair (phase 0 before the edit, phase 1 after it), each
// of which installs its own snapshot. Every blob starts with the type code
// twice: CreateUndoCommand reads the first, the record's load the second.

#include "geometry/object_transform.h"
#include "scene/objects/object_factory.h"
#include "scene/scene_settings.h"
#include "scene/undo/undo_ring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphObject;
class CScene;

namespace qm {
class Archive;

// Type codes (10, 12, 13 and 14 are not used).
constexpr int32_t kUndoObject = 0;
constexpr int32_t kUndoInsertObject = 1;
constexpr int32_t kUndoReorder = 2;
constexpr int32_t kUndoDeleteObject = 3;
constexpr int32_t kUndoDeleteObjects = 4;
constexpr int32_t kUndoProjectSettings = 5;
constexpr int32_t kUndoObjectState = 6;
constexpr int32_t kUndoPainter = 7;
constexpr int32_t kUndoGroup = 8;
constexpr int32_t kUndoUngroup = 9;
constexpr int32_t kUndoTransformObjects = 11;
constexpr int32_t kUndoSelectionArea = 15;

// Reorder steps: the z-order operations of the scene.
constexpr int32_t kReorderForward = 0;
constexpr int32_t kReorderBackward = 1;
constexpr int32_t kReorderToFront = 2;
constexpr int32_t kReorderToBack = 3;

} // namespace qm

class CUndoCommand
{
public:
    CUndoCommand(int32_t type, int32_t standAlone) : m_type(type), m_standAlone(standAlone) {}
    virtual ~CUndoCommand() = default;
    CUndoCommand(const CUndoCommand&) = delete;
    CUndoCommand& operator=(const CUndoCommand&) = delete;

    virtual void Redo(CScene& scene) = 0;
    virtual void Undo(CScene& scene) = 0;
    // Storing writes the whole blob; loading reads it after the first type
    // code. A damaged blob throws qm::ArchiveError.
    virtual void Serialize(qm::Archive& ar) = 0;
    // Whether the record still addresses what is in the scene: every index
    // within the list and every object of the kind it recorded. partner is
    // the other half of a pair, the one whose snapshot the scene shows now.
    // A record that does not fit is dropped, never run.
    virtual bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const = 0;

    // What the record keeps beside its bytes on the rings (an object out of
    // the picture, kept as it is rather than copied into the bytes); null
    // for a record that is all bytes.
    virtual std::shared_ptr<qm::UndoHeld> Held() { return nullptr; }
    // A record read back from its bytes takes what was kept beside them.
    virtual void SetHeld(std::shared_ptr<qm::UndoHeld> held) { (void)held; }

    int32_t GetType() const { return m_type; }
    int32_t IsStandAlone() const { return m_standAlone; }
    // Readers of records that hold objects build them with this (the
    // scene's factory); CreateObjectByKind without one.
    void SetObjectFactory(const qm::ObjectFactory* factory) { m_factory = factory; }

protected:
    // Pushes this record onto the scene's undo manager.
    void push(CScene& scene, int phase);
    void writeTypeTwice(qm::Archive& ar) const;
    // A kind name and an object record: the object, refreshed. An unknown
    // kind throws qm::ArchiveError: its record cannot be read past.
    std::unique_ptr<CGraphObject> readObject(qm::Archive& ar) const;

    int32_t m_type;
    int32_t m_standAlone;
    const qm::ObjectFactory* m_factory = nullptr;
};

// A record holding one object (types 0, 1, 3 and 6): the kind name and the
// object's record. While recording it points at the object in the scene; a
// loaded one owns its object until it hands it to the scene.
class CObjectCommand : public CUndoCommand
{
public:
    CObjectCommand() : CUndoCommand(qm::kUndoObject, 0) {}
    void Redo(CScene&) override {}
    void Undo(CScene&) override {}
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene&, bool, const CUndoCommand*) const override { return true; }

    const CGraphObject* GetObject() const { return m_object; }
    std::string GetObjectKind() const;

protected:
    CObjectCommand(int32_t type, int32_t standAlone) : CUndoCommand(type, standAlone) {}
    // The held object for the scene; the record holds none afterwards.
    std::unique_ptr<CGraphObject> takeObject();

    CGraphObject* m_object = nullptr;
    std::unique_ptr<CGraphObject> m_owned;
};

namespace qm {

// An object out of the picture, kept beside an undo record's bytes.
class HeldObject : public UndoHeld
{
public:
    ~HeldObject() override;

    std::unique_ptr<CGraphObject> object;
};

} // namespace qm

// Type 1: an object just added to the scene, at its index. Its bytes are
// the object's kind and the selection and visibility it was added with; the
// object itself is never copied: it stays in the picture, undo takes it out
// into what the record holds beside its bytes (a picture's pixels cost
// their size once, whether the import is done or undone) and redo puts it
// back as it was added.
class CInsertObjectCommand : public CUndoCommand
{
public:
    CInsertObjectCommand() : CUndoCommand(qm::kUndoInsertObject, 1) {}
    // Records the object (already in the scene) as one undo step.
    CInsertObjectCommand(CScene& scene, CGraphObject* object);
    // Notes the object and its index without recording (qm::UndoStep).
    void Capture(const CScene& scene, CGraphObject* object);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;
    std::shared_ptr<qm::UndoHeld> Held() override;
    void SetHeld(std::shared_ptr<qm::UndoHeld> held) override;

    int32_t m_index = -1;

private:
    std::string m_kind;
    int32_t m_selected = 1;
    int32_t m_visible = 1;
    std::shared_ptr<qm::HeldObject> m_held;
};

// Type 2: a z-order move, recorded after it.
class CReorderCommand : public CObjectCommand
{
public:
    CReorderCommand() : CObjectCommand(qm::kUndoReorder, 1) {}
    CReorderCommand(CScene& scene, int oldIndex, int newIndex, int step);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    int32_t m_oldIndex = -1;
    int32_t m_newIndex = 0;
    int32_t m_step = qm::kReorderToBack;
};

// Type 3: one object about to be deleted, at its index.
class CDeleteObjectCommand : public CObjectCommand
{
public:
    CDeleteObjectCommand() : CObjectCommand(qm::kUndoDeleteObject, 1) {}
    CDeleteObjectCommand(CScene& scene, CGraphObject* object);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    int32_t m_index = -1;
};

// Type 4: the objects at ascending indices, about to be deleted together.
class CDeleteObjectsCommand : public CObjectCommand
{
public:
    CDeleteObjectsCommand() : CObjectCommand(qm::kUndoDeleteObjects, 1) {}
    // Takes the objects at the indices and pushes.
    void Record(CScene& scene, const std::vector<int>& indices);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    std::vector<int32_t> m_indices;

private:
    std::vector<CGraphObject*> m_objects;
    std::vector<std::unique_ptr<CGraphObject>> m_ownedObjects;
};

// Type 5: the project settings before or after the Project Setup dialog.
class CProjectSettingsCommand : public CUndoCommand
{
public:
    CProjectSettingsCommand() : CUndoCommand(qm::kUndoProjectSettings, 0) {}
    CProjectSettingsCommand(CScene& scene, int phase);
    // The settings now, not recorded (qm::UndoStep).
    void Capture(CScene& scene);
    void Redo(CScene& scene) override { install(scene); }
    void Undo(CScene& scene) override { install(scene); }
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene&, bool, const CUndoCommand* partner) const override;

    CProjectSet m_settings;

private:
    void install(CScene& scene);
};

// Type 6: a snapshot of the whole object at its index, before (phase 0) or
// after (phase 1) an edit in place.
class CObjectStateCommand : public CObjectCommand
{
public:
    CObjectStateCommand() : CObjectCommand(qm::kUndoObjectState, 0) {}
    CObjectStateCommand(CScene& scene, CGraphObject* object, int phase, int extra = 0);
    // Holds the object at its index without recording (qm::UndoStep).
    void Capture(const CScene& scene, CGraphObject* object, int extra = 0);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    int32_t m_index = -1;
    int32_t m_extra = 0;
};

// Type 11: the transforms of the listed objects, before or after a move.
class CTransformObjectsCommand : public CUndoCommand
{
public:
    CTransformObjectsCommand() : CUndoCommand(qm::kUndoTransformObjects, 0) {}
    // Holds exactly the given indices, in their order, with the objects'
    // transforms now.
    CTransformObjectsCommand(CScene& scene, const std::vector<int>& indices, int phase);
    // The same transforms, not recorded (qm::UndoStep).
    void Capture(CScene& scene, const std::vector<int>& indices);
    void Redo(CScene& scene) override;
    void Undo(CScene& scene) override;
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    std::vector<int32_t> m_indices;
    std::vector<CObjectTransform> m_transforms;

private:
    void install(CScene& scene);
};

// Types 8 and 9 share one blob: the group index, the member indices and,
// after them, the group's own shared record, so that redoing or undoing
// makes the very group that was there (its look and placement included).
class CGroupingCommand : public CUndoCommand
{
public:
    void Serialize(qm::Archive& ar) override;

    int32_t m_groupIndex = -1;
    std::vector<int32_t> m_members;

protected:
    explicit CGroupingCommand(int32_t type) : CUndoCommand(type, 1) {}
    // Stores the indices and pushes the record with the live group's shared part.
    void record(CScene& scene, int groupIndex, const std::vector<int>& members, const CGraphObject& group);
    // A loaded record with ascending members, at least two of them.
    bool loaded() const;

    std::unique_ptr<CGraphObject> m_groupRecord;

private:
    // The live group while the record is pushed.
    const CGraphObject* m_group = nullptr;
};

// Type 8: objects grouped; the member indices are those before grouping.
class CGroupCommand : public CGroupingCommand
{
public:
    CGroupCommand() : CGroupingCommand(qm::kUndoGroup) {}
    // The members and the group just made from them; pushes the record.
    void Record(CScene& scene, const std::vector<int>& members, const CGraphObject& group);
    // Groups the members again (the group in front of all others).
    void Redo(CScene& scene) override;
    // Puts every member back at its own index, in order.
    void Undo(CScene& scene) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;
};

// Type 9: a group ungrouped; the member indices are where the members lie
// after ungrouping.
class CUngroupCommand : public CGroupingCommand
{
public:
    CUngroupCommand() : CGroupingCommand(qm::kUndoUngroup) {}
    // The group's former index, the members' indices and the group emptied
    // of them; pushes the record.
    void Record(CScene& scene, int groupIndex, const std::vector<int>& members, const CGraphObject& group)
    {
        record(scene, groupIndex, members, group);
    }
    // Ungroups the group at the group index again.
    void Redo(CScene& scene) override;
    // Groups the members again and puts the group back at its index.
    void Undo(CScene& scene) override;
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;
};

// A record rebuilt from the blob after its first type code; null for a type
// without a record class. A damaged blob throws qm::ArchiveError.
std::unique_ptr<CUndoCommand> CreateUndoCommand(qm::Archive& ar, const qm::ObjectFactory* factory = nullptr);
