#pragma once
// What the tools that edit an object's path in place share (the curve
// tool's edit modes, the text-arrange tool): the edit of one press as one
// undo step, and the pointer over the path.

#include "platform/int_geometry.h"

#include <functional>

class CGraphObject;
class CPathTracker;

namespace qm {

class DragWindow;
class ToolContext;

// One press on a path of the object's edit frame, already synced from the
// object: a before-state is recorded, the path takes the mode and the
// closed flag, the path tracker runs its edit interaction on the canvas,
// apply writes the path back into the object, and the after-state is
// recorded (one undo step, also for a press that moved nothing). With
// applyLive the path is applied at every change of the drag too, so that
// the object follows it. 0 without a canvas window.
int EditPathInPlace(ToolContext& context, CGraphObject& object, CPathTracker& path, int mode, int closed, Point pt,
                    const std::function<void()>& apply, bool applyLive = false);

// The pointer over a path being edited: in the transform mode where the
// path's frame has a handle, elsewhere on its nodes and handles and, in the
// node modes, on its segments (when segments count) a cross, reported (1);
// else the canvas decides (0).
int PathEditCursor(DragWindow& window, const CPathTracker& path, int mode, Point pt, bool segmentsCount);

} // namespace qm
