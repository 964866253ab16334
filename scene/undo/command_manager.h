#pragma once
// The undo manager: two rings of serialised undo records, one to undo and
// one to redo, each holding twice the undo steps of the system settings.
// A before/after pair is two blobs and one step. Undo and redo rebuild the
// newest record, check that it still fits the scene, run it and move its
// blob to the other ring; a record that no longer fits is dropped.
//
// The scene owns its manager (as its qm::SceneHistory) and deletes it with
// itself; GetCommandManager is the process scene's, made on first use.

#include "scene/scene_services.h"
#include "scene/undo/undo_ring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScene;
class CUndoCommand;

namespace qm {
class FocusKeeper;

// The manager's run-time class name (it can be made by that name).
constexpr const char* kCommandManagerClassName = "CComandmanger";
constexpr int kCommandManagerDefaultCapacity = 2;
// Undo steps taken from the settings lie within these bounds: a damaged
// blob must neither leave no history nor ask for an absurd one.
constexpr int kMinUndoSteps = 1;
constexpr int kMaxUndoSteps = 1000;

} // namespace qm

class CComandmanger : public qm::SceneHistory
{
public:
    // Both rings hold capacity blobs; records replay on the scene.
    CComandmanger(CScene& scene, int capacity);
    ~CComandmanger() override;

    // A manager of capacity 2 when the name is "CComandmanger", else null.
    static std::unique_ptr<CComandmanger> CreateByName(const std::string& className, CScene& scene);
    const char* GetRuntimeClassName() const { return qm::kCommandManagerClassName; }

    // Serialises the record onto the undo ring, with what it holds beside
    // its bytes. A new step (phase 0, or a stand-alone record) empties the
    // redo ring: redo never replays into a list that has changed since.
    // Returns 1.
    int Push(CUndoCommand& record, int phase);
    // The bytes of a record as the ring holds them.
    static std::vector<uint8_t> BytesOf(CUndoCommand& record);
    // Both halves of a step onto the undo ring, or neither (a push that
    // fails takes the half pushed before it back); the redo ring emptied.
    void KeepPair(std::vector<uint8_t> before, std::vector<uint8_t> after);
    // A stand-alone record onto the undo ring: its bytes and what it holds
    // beside them (CUndoCommand::Held); the redo ring emptied.
    void KeepStandAlone(std::vector<uint8_t> bytes, std::shared_ptr<qm::UndoHeld> held = nullptr);
    // The newest step undone (its before half for a pair); 0 when there was
    // nothing to undo or the step no longer fits the scene (then dropped).
    int Undo();
    // The newest undone step redone (its after half for a pair).
    int Redo();
    // Empties both rings.
    void Clear() override;
    int CanUndo() const { return !m_undo.IsEmpty(); }
    int CanRedo() const { return !m_redo.IsEmpty(); }

    // The window that has the focus is given it back after each undo and
    // redo; none installed, none kept.
    void SetFocusKeeper(qm::FocusKeeper* keeper) { m_focusKeeper = keeper; }

    // The steps qm::UndoStep opens (scene/undo/history_steps.h).
    std::unique_ptr<qm::OpenUndoStep> OpenTransforms(const std::vector<int>& indices) override;
    std::unique_ptr<qm::OpenUndoStep> OpenObjectState(CGraphObject& object) override;
    std::unique_ptr<qm::OpenUndoStep> OpenSelectionArea() override;
    std::unique_ptr<qm::OpenUndoStep> OpenProjectSettings() override;
    std::unique_ptr<qm::OpenUndoStep> OpenPixels(CPainterObject& painter, qm::PixelStepMode mode) override;
    std::unique_ptr<qm::OpenUndoStep> OpenInsert(CGraphObject& object) override;
    void RecordDeleteObjects(const std::vector<int>& indices) override;
    void RecordGroup(const std::vector<int>& members, CGraphObject& group) override;
    void RecordUngroup(int groupIndex, const std::vector<int>& members, const CGraphObject& group) override;
    void RecordReorder(int oldIndex, int newIndex, int reorderStep) override;

    const CUndoRing& GetUndoRing() const { return m_undo; }
    const CUndoRing& GetRedoRing() const { return m_redo; }
    int GetCapacity() const { return m_undo.GetCapacity(); }

private:
    enum class Direction
    {
        Undo,
        Redo
    };
    int replay(CUndoRing& from, CUndoRing& to, Direction direction);
    // The older half of a pair whose newer half was just popped (the before
    // half under an after half, and the other way round for redo): run only
    // when the next blob is that half; otherwise it stays in place.
    int UndoPartner(qm::UndoBlob& after, const CUndoCommand& afterRecord);
    int RedoPartner(qm::UndoBlob& before, const CUndoCommand& beforeRecord);
    int replayPartner(CUndoRing& from, CUndoRing& to, Direction direction, qm::UndoBlob& top,
                      const CUndoCommand& topRecord);
    // The record read from the blob's bytes (lent to the reader and given
    // back, not copied), holding what the blob holds beside them.
    std::unique_ptr<CUndoCommand> rebuild(qm::UndoBlob& blob) const;

    CScene& m_scene;
    CUndoRing m_undo;
    CUndoRing m_redo;
    qm::FocusKeeper* m_focusKeeper = nullptr;
};

namespace qm {

// The scene's manager, made on first use with twice its undo steps; an
// error when the scene holds a history of another kind.
CComandmanger& CommandManagerOf(CScene& scene);

} // namespace qm

// The process scene's manager, made on first use.
CComandmanger* GetCommandManager();
// Deletes the process scene's manager (the scene's destruction does too).
void DestroyCommandManager();
