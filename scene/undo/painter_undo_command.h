#pragma once
// Type 7: what one paint operation did to a paint object's pixels. While
// an undo step of the pixels is open (qm::UndoStep::Pixels) two of these are
// registered in the paint object as its captures, one for the state before
// and one for the state after; when the step ends both are finished and
// kept as its two halves. Undo replays the before half, redo the after
// half: each writes its saved pieces back.
//
// The capture holds a pointer to its paint object, not an index, so that a
// list that changed meanwhile cannot send the pixels elsewhere; the object
// tells the capture when it is deleted, and the step then keeps nothing.
// The blob addresses the object by its index when the step ends.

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

    // Completes the pieces and takes the paint object's index now; false
    // when the object has left the scene (there is nothing to keep).
    bool Finish();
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
};
