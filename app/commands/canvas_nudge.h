#pragma once
// The arrow keys on the canvas: each press moves by one canvas pixel as one
// undo step. While a selection area is shown the area moves and the objects
// stay; otherwise the selected objects move. Nothing moves without a
// selected object.
//
// Pure: the canvas window redraws and tells the other windows afterwards.

class CScene;

namespace qm {

enum class NudgeTarget
{
    Nothing,
    Area,
    Objects,
};

NudgeTarget NudgeSelection(CScene& scene, float dx, float dy);

// The two moves, each recorded as one undo step.
void NudgeSelectionArea(CScene& scene, float dx, float dy);
void NudgeSelectedObjects(CScene& scene, float dx, float dy);

} // namespace qm
