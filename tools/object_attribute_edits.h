#pragma once
// What the palette's attribute window does to the selected object when one
// of its pages reports an edit, apart from telling the other windows: a
// new transform (one undo step), a transparency byte (inside the step the
// transparency slider holds open), warp points written by the page. Each
// brings the object up to date for the scene's current frame and marks the
// picture modified; only the warp points render its pixels again (the
// placement and the opacity apply where its texture is drawn).

#include <cstdint>

class CGraphObject;
class CObjectTransform;
class CScene;

namespace qm {

void EditObjectTransform(CScene& scene, CGraphObject& object, const CObjectTransform& transform);
// The opacity becomes t / 255.
void EditObjectTransparency(CScene& scene, CGraphObject& object, uint8_t transparency);
// The object changed its warp points (or any attribute the page wrote).
void RefreshEditedObject(CScene& scene, CGraphObject& object);

} // namespace qm
