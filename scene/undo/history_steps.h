#pragma once
// The steps the undo manager opens for qm::UndoStep. Each takes its before
// half at once, as the bytes the undo ring will hold, and when it ends takes
// the after half and hands both to the manager together; a step dropped
// before its end keeps nothing, so no half of a step ever reaches the ring.

#include "scene/undo/undo_step.h"

#include <memory>
#include <vector>

class CComandmanger;
class CGraphObject;
class CPainterObject;
class CScene;

namespace qm {

// Each is null when there is nothing to record (an index outside the list).
std::unique_ptr<OpenUndoStep> OpenTransformsStep(CComandmanger& manager, CScene& scene,
                                                 const std::vector<int>& indices);
std::unique_ptr<OpenUndoStep> OpenObjectStateStep(CComandmanger& manager, CScene& scene, CGraphObject& object);
std::unique_ptr<OpenUndoStep> OpenSelectionAreaStep(CComandmanger& manager, CScene& scene);
std::unique_ptr<OpenUndoStep> OpenProjectSettingsStep(CComandmanger& manager, CScene& scene);
std::unique_ptr<OpenUndoStep> OpenPixelsStep(CComandmanger& manager, CScene& scene, CPainterObject& painter,
                                             PixelStepMode mode);
std::unique_ptr<OpenUndoStep> OpenInsertStep(CComandmanger& manager, CScene& scene, CGraphObject& object);

} // namespace qm
