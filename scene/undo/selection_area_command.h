#pragma once
// Type 15: the scene's selection area before (phase 0) or after (phase 1) a
// change; either half installs its own polygons, whether the area is in
// force and the dropped area kept for reselecting (so that undoing "select
// none" or "reselect" leaves the other one possible again).

#include "scene/selection/selection_area.h"
#include "scene/undo/undo_command.h"

class CSelectionAreaCommand : public CUndoCommand
{
public:
    CSelectionAreaCommand() : CUndoCommand(qm::kUndoSelectionArea, 0) {}
    // Records the scene's area now and pushes with the phase.
    CSelectionAreaCommand(CScene& scene, int phase);
    // The area now, not recorded (qm::UndoStep).
    void Capture(const CScene& scene);
    void Redo(CScene& scene) override { install(scene); }
    void Undo(CScene& scene) override { install(scene); }
    // Type code twice, the area's record, the active flag (int32), then the
    // backup as an area record.
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene&, bool, const CUndoCommand*) const override { return true; }

    qm::PolygonArray m_polygons;
    int32_t m_active = 0;
    qm::PolygonArray m_backup;

private:
    void install(CScene& scene);
};
