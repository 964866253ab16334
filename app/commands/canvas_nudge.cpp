#include "app/commands/canvas_nudge.h"

#include "scene/scene.h"
#include "scene/undo/undo_step.h"

namespace qm {

NudgeTarget NudgeSelection(CScene& scene, float dx, float dy)
{
    if (!scene.GetSelectedObject())
        return NudgeTarget::Nothing;
    if (!scene.GetSelectionArea().IsEmpty()) {
        NudgeSelectionArea(scene, dx, dy);
        return NudgeTarget::Area;
    }
    NudgeSelectedObjects(scene, dx, dy);
    return NudgeTarget::Objects;
}

void NudgeSelectionArea(CScene& scene, float dx, float dy)
{
    CSelectionArea& area = scene.GetSelectionArea();
    // The marching ants pause while the area moves.
    area.SetHoverOutline(0);
    // Each press one undo step.
    UndoStep step = UndoStep::SelectionArea(scene);
    area.Offset(CPointF(dx, dy));
    step.End();
    // A selected paint object works through its own copy of the mask.
    scene.SelectionAreaChanged();
}

void NudgeSelectedObjects(CScene& scene, float dx, float dy)
{
    const std::vector<int> indices = scene.SelectedIndices(false);
    // Each press one undo step.
    UndoStep step = UndoStep::Transforms(scene, indices);
    for (int index : indices) {
        CGraphObject* object = scene.GetObjectAt(index);
        CObjectTransform* transform = object->GetTransform();
        transform->m_position.x += dx;
        transform->m_position.y += dy;
        object->PrepareEditFrame();
    }
    scene.SetModified(1);
    // Where the object went, in the status bar.
    scene.ShowObjectGeometry(scene.GetSelectedObject());
}

} // namespace qm
