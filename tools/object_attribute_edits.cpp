#include "tools/object_attribute_edits.h"

#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/undo/undo_step.h"

namespace qm {

void RefreshEditedObject(CScene& scene, CGraphObject& object)
{
    object.Invalidate(1);
    object.SetFrame(scene.GetCurrentFrame(), 1);
}

namespace {

// The placement and the opacity are applied where the object's texture is
// drawn: its pixels stay as rendered (rendering a large decorated object
// again costs a tenth of a second, too slow for typing or a slider drag).
void placementChanged(CScene& scene, CGraphObject& object)
{
    object.SetFrame(scene.GetCurrentFrame(), 1);
    scene.SetModified(1);
}

} // namespace

void EditObjectTransform(CScene& scene, CGraphObject& object, const CObjectTransform& transform)
{
    qm::UndoStep step = qm::UndoStep::ObjectState(scene, object);
    object.SetTransform(transform);
    placementChanged(scene, object);
}

void EditObjectTransparency(CScene& scene, CGraphObject& object, uint8_t transparency)
{
    object.m_opacity = static_cast<float>(transparency) * (1.0f / 255.0f);
    placementChanged(scene, object);
}

} // namespace qm
