#pragma once
// One undo step: the one way every edit records itself for Edit > Undo.
// A named opener takes the state before the edit; End takes the state after
// it and keeps the whole step; Cancel drops the step and keeps nothing. A
// step that goes out of scope ends itself, so an early return or an
// exception can never leave half a step behind: the two halves reach the
// undo history together or not at all.
//
//     qm::UndoStep step = qm::UndoStep::Transforms(scene, scene.SelectedIndices(false));
//     ...move the objects...
//     if (nothingMoved)
//         step.Cancel();            // no step for a click
//                                   // (the step ends where it goes)
//
// A window or tool that edits an object records it the same way. Around a
// slider drag (or any control that reports a begin and an end), the step
// lives from the begin notification to the end one, and every change in
// between belongs to it:
//
//     void OnSliderBegin() { m_step = qm::UndoStep::ObjectState(scene, *object); }
//     void OnSliderMove(int v) { apply(*object, v); }        // no undo here
//     void OnSliderEnd() { m_step.End(); }                   // one step
//
// A value typed into a field and applied at once is one step on its own:
//
//     qm::UndoStep step = qm::UndoStep::ObjectState(scene, *object);
//     apply(*object, typed);
//
// Openers: Transforms (the placements of some objects), ObjectState (the
// whole of one object), SelectionArea, ProjectSettings, Pixels (a paint
// object's pixels, saved as the paint code changes them) and AddedObject
// (an object just added). The stand-alone records (objects deleted, grouped,
// ungrouped, moved in the stacking order) have no before half and are kept
// at once. Only the undo and redo commands talk to the undo manager itself.
//
// Nothing is recorded where no history is kept (a scene without one, an
// object outside any scene); a pixel step still saves the pixels there, so
// that a line or a filter preview can be put back.
//
// This header is included by the object model and the scene below the undo
// records (scripts/check-layers ranks it with the objects): it names the
// scene's types but includes nothing of them.

#include <memory>
#include <utility>
#include <vector>

class CGraphObject;
class CPainterObject;
class CScene;

namespace qm {

// How a pixel step saves a paint object's pixels (see PixelCapture).
enum class PixelStepMode
{
    // Brush strokes: the earlier pixels of every newly reached part.
    Strokes,
    // Each rectangle recorded replaces the saved one (a line that follows
    // the pointer, a fill, a cleared area).
    Replace,
    // Filters and their previews: the pixels before the first preview are
    // kept, the after half is the last write.
    Filter,
};

// A step between its opener and its end, as the history made it. Deleting
// it without End drops the step.
class OpenUndoStep
{
public:
    virtual ~OpenUndoStep() = default;
    // Takes the after half and keeps both halves as one step. A step that
    // cannot be kept (memory) is reported and dropped whole: the edit stays.
    virtual void End() = 0;
    // An object-state step whose object was replaced at its index by
    // another one (a conversion): the after half is taken of replacement.
    virtual void Retarget(CGraphObject& replacement) { (void)replacement; }
};

// Keeps the objects a step edits before the canvas while the step is open
// (they may move in every frame of a drag), whether or not a history keeps
// the step; going, it tells the picture they changed.
class EditWatch
{
public:
    virtual ~EditWatch() = default;
};

class UndoStep
{
public:
    // --- openers -------------------------------------------------------------------
    // The transforms of the objects at the indices (in that order).
    static UndoStep Transforms(CScene& scene, std::vector<int> indices);
    // The whole object (at its index in the scene's list).
    static UndoStep ObjectState(CScene& scene, CGraphObject& object);
    // The scene's selection area (its polygons, whether it is in force and
    // the area kept for reselecting).
    static UndoStep SelectionArea(CScene& scene);
    // The project settings (canvas size, output size, background).
    static UndoStep ProjectSettings(CScene& scene);
    // The paint object's pixels: two captures registered with it for the
    // step's life (GetBeforeCapture / GetAfterCapture), fed by the code that
    // changes the pixels.
    static UndoStep Pixels(CPainterObject& painter, PixelStepMode mode);
    // The object, just added to the scene, as it is when the step ends.
    static UndoStep AddedObject(CScene& scene, CGraphObject& object);

    // --- steps of one record, kept at once -----------------------------------------
    // The objects at the ascending indices, just before they are deleted.
    static void Deleted(CScene& scene, const std::vector<int>& indices);
    // The objects that were at the ascending member indices now form group.
    static void Grouped(CScene& scene, const std::vector<int>& members, CGraphObject& group);
    // The group that was at groupIndex is gone, its members lie at the
    // indices; group is the emptied group.
    static void Ungrouped(CScene& scene, int groupIndex, const std::vector<int>& members, const CGraphObject& group);
    // An object moved in the stacking order from oldIndex to newIndex by a
    // reorder step (kReorderForward ...).
    static void Reordered(CScene& scene, int oldIndex, int newIndex, int reorderStep);

    // A step that records nothing.
    UndoStep() = default;
    explicit UndoStep(std::unique_ptr<OpenUndoStep> open, std::unique_ptr<EditWatch> watch = nullptr)
        : m_open(std::move(open)), m_watch(std::move(watch))
    {}
    UndoStep(UndoStep&&) noexcept = default;
    // Ends the step held before taking the other one.
    UndoStep& operator=(UndoStep&& other) noexcept
    {
        if (this != &other) {
            closeQuietly();
            m_open = std::move(other.m_open);
            m_watch = std::move(other.m_watch);
        }
        return *this;
    }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    // Ends a step still open, also while an exception unwinds: what the
    // edit did so far stays undoable.
    ~UndoStep() { closeQuietly(); }

    // Keeps the step (its after half taken now); nothing once ended or
    // cancelled.
    void End()
    {
        std::unique_ptr<OpenUndoStep> open = std::move(m_open);
        std::unique_ptr<EditWatch> watch = std::move(m_watch);
        if (open)
            open->End();
    }
    // The same for an object-state step whose object was replaced at its
    // index by replacement.
    void EndWith(CGraphObject& replacement)
    {
        if (m_open)
            m_open->Retarget(replacement);
        End();
    }
    // Drops the step: nothing of it is kept.
    void Cancel()
    {
        m_open.reset();
        m_watch.reset();
    }
    // Opened and neither ended nor cancelled (always false where no
    // history is kept, pixel steps aside).
    bool IsOpen() const { return m_open != nullptr; }

private:
    void closeQuietly() noexcept
    {
        try {
            End();
        } catch (...) {
            // Never out of a destructor; the history reports its own failures.
        }
    }

    std::unique_ptr<OpenUndoStep> m_open;
    std::unique_ptr<EditWatch> m_watch;
};

} // namespace qm
