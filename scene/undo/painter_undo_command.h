#pragma once
// Type 7: what one paint operation did to a paint object's pixels. Built on
// the stack as a pixel capture (before or after the change) registered in
// the paint object; when it goes it completes its pieces and pushes itself
// (phase 0 for the before half, which starts a new undo step, 1 for the
// after half). Undo replays the before half, redo the after half: each
// writes its saved pieces back.
//
// The capture holds a pointer to its paint object, not an index, so that a
// list that changed meanwhile cannot send the pixels elsewhere; the object
// tells the capture when it is deleted, and the capture then pushes nothing.
// The blob addresses the object by its index when it is pushed.

#include "scene/objects/pixel_capture.h"
#include "scene/undo/undo_command.h"

class CPainterObject;

class CPainterUndoCommand : public CObjectCommand, public qm::PixelCapture
{
public:
    // For loading: no pieces, not a capture.
    CPainterUndoCommand();
    // A capture of the paint object in the scene (see PixelCapture for the
    // modes), registered in it.
    CPainterUndoCommand(CScene& scene, CPainterObject& painter, int isBefore, int replace, int keepFirst);
    // Completes and pushes a capture whose paint object is still in the scene.
    ~CPainterUndoCommand() override;

    // Completes the pieces and pushes the record with the phase.
    void Commit(int phase);
    // Writes the pieces back into the paint object at the index and flags
    // their union for the next upload; announces code 4.
    void Redo(CScene& scene) override;
    // The same, announcing code 4 once more.
    void Undo(CScene& scene) override;
    // Type code twice, object index, piece count, then each piece's
    // CPixelBuffer record (0-based rectangle and pixels).
    void Serialize(qm::Archive& ar) override;
    // A paint object at the index whose pixels hold every piece.
    bool Fits(const CScene& scene, bool undo, const CUndoCommand* partner) const override;

    int32_t m_objectIndex = -1;

private:
    // Set only for a capture, never for a loaded record.
    CScene* m_scene = nullptr;
    bool m_committed = false;
};
