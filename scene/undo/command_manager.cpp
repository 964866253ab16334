/*
 * Keeps scene edits as serialised records on an undo ring and replays them between it and a redo
 * ring. A new step empties the redo ring. Undo and Redo share one path: pop the newest blob,
 * rebuild its record, then run it alone or look below it for the other half of its pair. Replayed
 * blobs go to the opposite ring in reversed order, ready for the way back. Records are rebuilt for
 * each replay, so the manager depends on their bytes staying whole. The scene owns the manager,
 * which is made when first asked for.
 */
#include "scene/undo/command_manager.h"

#include "platform/archive.h"
#include "scene/scene.h"
#include "scene/undo/focus_keeper.h"
#include "scene/undo/history_steps.h"
#include "scene/undo/undo_command.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The first type code of a blob (-1 when it is too short to hold one).
int32_t blobType(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < sizeof(int32_t))
        return -1;
    qm::MemoryStream stream(bytes.data(), sizeof(int32_t));
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    return ar.readInt32();
}

// The focus taken when a step starts and given back when it ends.
class FocusScope
{
public:
    // Without a keeper, or with no window focused, the token is null and the destructor does
    // nothing.
    explicit FocusScope(qm::FocusKeeper* keeper) : m_token(keeper ? keeper->Capture() : nullptr) {}
    ~FocusScope()
    {
        if (m_token)
            m_token->Restore();
    }
    FocusScope(const FocusScope&) = delete;
    FocusScope& operator=(const FocusScope&) = delete;

private:
    std::unique_ptr<qm::FocusToken> m_token;
};

void run(CUndoCommand& record, CScene& scene, bool undo)
{
    if (undo)
        record.Undo(scene);
    else
        record.Redo(scene);
}

} // namespace

// Both rings get the same size, so all blobs of a full undo ring have room on the redo ring.
CComandmanger::CComandmanger(CScene& scene, int capacity) : m_scene(scene)
{
    m_undo.Create(capacity);
    m_redo.Create(capacity);
}

CComandmanger::~CComandmanger() = default;

std::unique_ptr<CComandmanger> CComandmanger::CreateByName(const std::string& className, CScene& scene)
{
    if (className != qm::kCommandManagerClassName)
        return nullptr;
    return std::make_unique<CComandmanger>(scene, qm::kCommandManagerDefaultCapacity);
}

std::vector<uint8_t> CComandmanger::BytesOf(CUndoCommand& record)
{
    qm::MemoryStream stream;
    {
        // The archive lives in its own scope and is flushed there, so all its output is in the
        // stream before the bytes are taken.
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        record.Serialize(ar);
        ar.flush();
    }
    return stream.takeBytes();
}

int CComandmanger::Push(CUndoCommand& record, int phase)
{
    // A stand-alone record ignores the phase; otherwise phase 0 is the before half and any other
    // value the after half. The after half leaves the redo ring alone, as its before half has
    // emptied it already.
    const qm::UndoHalf half =
        record.IsStandAlone() ? qm::UndoHalf::StandAlone : (phase == 0 ? qm::UndoHalf::Before : qm::UndoHalf::After);
    m_undo.Push(qm::UndoBlob{BytesOf(record), half, record.Held()});
    if (half != qm::UndoHalf::After)
        m_redo.Clear();
    return 1;
}

void CComandmanger::KeepPair(std::vector<uint8_t> before, std::vector<uint8_t> after)
{
    // The redo ring is emptied only once both halves are in, so a failed push leaves the steps
    // that can be redone untouched.
    m_undo.Push(qm::UndoBlob{std::move(before), qm::UndoHalf::Before, nullptr});
    try {
        m_undo.Push(qm::UndoBlob{std::move(after), qm::UndoHalf::After, nullptr});
    } catch (...) {
        qm::UndoBlob lone;
        m_undo.Pop(lone);
        throw;
    }
    m_redo.Clear();
}

void CComandmanger::KeepStandAlone(std::vector<uint8_t> bytes, std::shared_ptr<qm::UndoHeld> held)
{
    m_undo.Push(qm::UndoBlob{std::move(bytes), qm::UndoHalf::StandAlone, std::move(held)});
    m_redo.Clear();
}

std::unique_ptr<CUndoCommand> CComandmanger::rebuild(qm::UndoBlob& blob) const
{
    // The bytes go back to the blob however the reading ends.
    struct Lent
    {
        qm::UndoBlob& blob;
        qm::MemoryStream stream;
        // Runs on a throw too. Replay pushes this same blob onto the other ring, which would
        // receive an empty one if the bytes stayed in the stream.
        ~Lent() { blob.bytes = stream.takeBytes(); }
    } lent{blob, qm::MemoryStream(std::move(blob.bytes))};
    qm::Archive ar(lent.stream, qm::Archive::Mode::Load);
    std::unique_ptr<CUndoCommand> record = CreateUndoCommand(ar, &m_scene.GetObjectFactory());
    if (record)
        record->SetHeld(blob.held);
    return record;
}

int CComandmanger::Undo()
{
    return replay(m_undo, m_redo, Direction::Undo);
}

int CComandmanger::Redo()
{
    return replay(m_redo, m_undo, Direction::Redo);
}

int CComandmanger::replay(CUndoRing& from, CUndoRing& to, Direction direction)
{
    qm::UndoBlob top;
    if (!from.Pop(top))
        return 0;
    // Taken only after a blob was popped, so an empty ring never touches the focus. Every return
    // below, and an exception as well, gives it back.
    FocusScope focus(m_focusKeeper);
    const bool undo = direction == Direction::Undo;
    std::unique_ptr<CUndoCommand> record;
    try {
        record = rebuild(top);
    } catch (const qm::ArchiveError&) {
        // A blob that cannot be read back is dropped.
        return 0;
    }
    if (!record) {
        // A type without a record class moves over and applies nothing.
        to.Push(std::move(top));
        return 1;
    }
    if (top.half == qm::UndoHalf::StandAlone) {
        // The blob is already off its ring, so returning here drops the step. The check comes
        // before the push and the run, so the scene is unchanged.
        if (!record->Fits(m_scene, undo, nullptr))
            return 0;
        to.Push(std::move(top));
        run(*record, m_scene, undo);
        return 1;
    }
    // A pair lies as [before, after] on the undo ring and [after, before] on
    // the redo ring: the newer half comes first and only the older one runs.
    // A half found the other way round has lost its partner: dropped.
    const qm::UndoHalf newer = undo ? qm::UndoHalf::After : qm::UndoHalf::Before;
    if (top.half != newer)
        return 0;
    return undo ? UndoPartner(top, *record) : RedoPartner(top, *record);
}

int CComandmanger::UndoPartner(qm::UndoBlob& after, const CUndoCommand& afterRecord)
{
    return replayPartner(m_undo, m_redo, Direction::Undo, after, afterRecord);
}

int CComandmanger::RedoPartner(qm::UndoBlob& before, const CUndoCommand& beforeRecord)
{
    return replayPartner(m_redo, m_undo, Direction::Redo, before, beforeRecord);
}

// Replays the lower blob of a pair. With before B under after A, undo pops A, then B, runs B and
// leaves [A, B] on the redo ring. Redo then pops B first, finds A below it and runs A.
int CComandmanger::replayPartner(CUndoRing& from, CUndoRing& to, Direction direction, qm::UndoBlob& top,
                                 const CUndoCommand& topRecord)
{
    const bool undo = direction == Direction::Undo;
    const qm::UndoHalf older = undo ? qm::UndoHalf::Before : qm::UndoHalf::After;
    const CUndoSlot* next = from.Peek();
    // Only a look: a blob of the wrong half or type stays on its ring as a step of its own, and
    // just the popped half is lost.
    if (!next || next->m_halves.back() != older || blobType(next->m_file) != topRecord.GetType())
        return 0;
    qm::UndoBlob partner;
    from.Pop(partner);
    std::unique_ptr<CUndoCommand> record;
    try {
        record = rebuild(partner);
    } catch (const qm::ArchiveError&) {
        return 0;
    }
    // From here both halves are off the ring, so a partner that cannot be read or does not fit
    // drops the whole step.
    if (!record || !record->Fits(m_scene, undo, &topRecord))
        return 0;
    // The newer half goes first so that the older one ends on top, where the opposite direction
    // expects it.
    to.Push(std::move(top));
    to.Push(std::move(partner));
    run(*record, m_scene, undo);
    return 1;
}

void CComandmanger::Clear()
{
    m_undo.Clear();
    m_redo.Clear();
}

// The step takes its before snapshot now and calls KeepPair when it ends, provided the bytes
// differ. It holds references to this manager and the scene, so both must outlive it.
std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenTransforms(const std::vector<int>& indices)
{
    return qm::OpenTransformsStep(*this, m_scene, indices);
}

std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenObjectState(CGraphObject& object)
{
    return qm::OpenObjectStateStep(*this, m_scene, object);
}

std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenSelectionArea()
{
    return qm::OpenSelectionAreaStep(*this, m_scene);
}

std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenProjectSettings()
{
    return qm::OpenProjectSettingsStep(*this, m_scene);
}

std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenPixels(CPainterObject& painter, qm::PixelStepMode mode)
{
    return qm::OpenPixelsStep(*this, m_scene, painter, mode);
}

// Nothing is recorded yet: the object is captured when the step ends, and only if it is in the
// scene's list then.
std::unique_ptr<qm::OpenUndoStep> CComandmanger::OpenInsert(CGraphObject& object)
{
    return qm::OpenInsertStep(*this, m_scene, object);
}

void CComandmanger::RecordDeleteObjects(const std::vector<int>& indices)
{
    CDeleteObjectsCommand record;
    record.Record(m_scene, indices);
}

void CComandmanger::RecordGroup(const std::vector<int>& members, CGraphObject& group)
{
    CGroupCommand record;
    record.Record(m_scene, members, group);
}

void CComandmanger::RecordUngroup(int groupIndex, const std::vector<int>& members, const CGraphObject& group)
{
    CUngroupCommand record;
    record.Record(m_scene, groupIndex, members, group);
}

void CComandmanger::RecordReorder(int oldIndex, int newIndex, int reorderStep)
{
    // The record is made only for what its constructor does and is gone on return.
    CReorderCommand record(m_scene, oldIndex, newIndex, reorderStep);
}

namespace qm {

CComandmanger& CommandManagerOf(CScene& scene)
{
    if (SceneHistory* history = scene.GetHistory()) {
        auto* manager = dynamic_cast<CComandmanger*>(history);
        if (!manager)
            throw std::logic_error("the scene's undo history is not a CComandmanger");
        return *manager;
    }
    // A pair takes two blobs, hence the doubling: a setting of 0 becomes 1 step and 2 blobs, 5000
    // becomes 1000 steps and 2000 blobs. An existing manager is returned above without looking at
    // the setting.
    const int steps = std::clamp(scene.GetSystemSet().m_undoSteps, kMinUndoSteps, kMaxUndoSteps);
    auto manager = std::make_unique<CComandmanger>(scene, 2 * steps);
    // The reference is taken before the move, which leaves the pointer null.
    CComandmanger& made = *manager;
    scene.SetHistory(std::move(manager));
    return made;
}

} // namespace qm

CComandmanger* GetCommandManager()
{
    return &qm::CommandManagerOf(*GetScene());
}

void DestroyCommandManager()
{
    // Without a scene there is nothing to delete. Both rings go with the manager, and so does all
    // undo history.
    if (CScene* scene = GetExistingScene())
        scene->SetHistory(nullptr);
}
