#pragma once
// The scene operations around paint objects that the paint tools start
// with: finding the paint object under a click, and turning another object
// into one (one undo step).

#include "platform/int_geometry.h"

class CGraphObject;
class CPainterObject;
class CScene;

// At a paint tool's button-down: the selected object, else the object hit
// at the window point (selected and announced). A paint object is returned.
// Any other object is offered for conversion (the scene's OK/Cancel
// question); converted or not, the result is null so that this click paints
// nothing.
CPainterObject* AcquireForPaint(CScene& scene, qm::Point pt);

// Replaces the object in the scene by a paint object of its rendered pixels
// at the same index (and tree row), selected, as one undo step of two
// object snapshots; the old object is deleted. Null when the object is not
// in the scene.
CPainterObject* MakePainterFromObject(CScene& scene, CGraphObject& object);
