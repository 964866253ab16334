#pragma once
// A drag on an object's edit frame with the arrow tool: a handle scales,
// the rotation handle rotates, the rotation centre moves the pivot, and
// anywhere else on the object moves every selected object. The drag runs as
// a loop over a mouse session on the canvas window, shows the frame as
// inverting feedback while it lasts, and is one undo step (the transforms
// of the moved objects before and after).

#include "platform/int_geometry.h"
#include "platform/mouse_session.h"
#include "scene/objects/graph_object.h"

class CScene;

namespace qm {

// From the button-down at start until the button goes up; hit is the
// frame hit at start (CScene::HitTestObjects). True when anything moved.
bool TrackFrameDrag(DragWindow& window, CScene& scene, CGraphObject& object, const HitRecord& hit, Point start);

// The frame as feedback: the closed outline through the four corners.
DragFeedback FrameFeedback(const CGraphObject& object);

} // namespace qm
