#pragma once
// Type 15: the scene's selection area before (phase 0) or after (phase 1) a
// change; either half installs its own polygons.

#include "scene/selection/selection_area.h"
#include "scene/undo/undo_command.h"

class CSelectionAreaCommand : public CUndoCommand
{
public:
    CSelectionAreaCommand() : CUndoCommand(qm::kUndoSelectionArea, 0) {}
    // Records the scene's area now and pushes with the phase.
    CSelectionAreaCommand(CScene& scene, int phase);
    void Redo(CScene& scene) override { install(scene); }
    void Undo(CScene& scene) override { install(scene); }
    // Type code twice, then the area's record.
    void Serialize(qm::Archive& ar) override;
    bool Fits(const CScene&, bool, const CUndoCommand*) const override { return true; }

    qm::PolygonArray m_polygons;

private:
    void install(CScene& scene);
};
