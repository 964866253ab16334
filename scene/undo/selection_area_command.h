#pragma once
// Type 15: the scene's selection area before (phase 0) or after (phase 1) a
// change; either half installs its own polygons, whether the area is in
// force and the dropped area kept for reselecting (so that undoing "select
// none" or "reselect" leaves the other one possible again), as the area of
// the paint object it belonged to (shown, or set aside while that object is
// not selected or hidden).

#include "scene/selection/selection_area.h"
#include "scene/undo/undo_command.h"

class CSelectionAreaCommand : public CUndoCommand
{
public:
    CSelectionAreaCommand() : CUndoCommand(qm::kUndoSelectionArea, 0) {}
    // Records the scene's area now and pushes with the phase.
    CSelectionAreaCommand(CScene& scene, int phase);
    // The area now, not recorded (qm::UndoStep).
    void Capture(CScene& scene);
    void Redo(CScene& scene) override { install(scene); }
    void Undo(CScene& scene) override { install(scene); }
    // Type code twice, the area's record, the active flag (int32), the
    // backup as an area record, then the index of the paint object the area
    // belongs to (int32, -1 for none).
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene&, bool, const CUndoCommand*) const override { return true; }

    qm::PolygonArray m_polygons;
    int32_t m_active = 0;
    qm::PolygonArray m_backup;
    int32_t m_owner = -1;

private:
    void install(CScene& scene);
};
