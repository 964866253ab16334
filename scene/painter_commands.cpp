/*
 * Finds the paint object a click should work on, and converts other objects by replacing them in
 * the scene. AcquireForPaint looks at the selection, then at what lies under the point, and calls
 * MakePainterFromObject if the user agrees.
 */
#include "scene/painter_commands.h"

#include "scene/objects/edit_frame.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include <memory>

CPainterObject* AcquireForPaint(CScene& scene, qm::Point pt)
{
    CGraphObject* object = scene.GetSelectedObject();
    // With a selection the point is not tested, so a click beside the selected object still
    // addresses it.
    if (!object) {
        qm::HitRecord hit;
        object = scene.HitTestObjects(pt, hit);
        if (!object)
            return nullptr;
        if (!object->m_selected) {
            object->SetSelected(1);
            scene.NotifyViews(nullptr, qm::kNotifyObjects);
        }
    }
    if (auto* painter = dynamic_cast<CPainterObject*>(object))
        return painter;
    const auto& ask = scene.GetServices().askOkCancel;
    if (ask && ask(qm::kConvertToPainterPrompt))
        MakePainterFromObject(scene, *object);
    return nullptr;
}

CPainterObject* MakePainterFromObject(CScene& scene, CGraphObject& object)
{
    const int index = scene.IndexOfObject(&object);
    if (index < 0)
        return nullptr;
    // Taken before anything changes; EndWith below records the finished, selected painter as the
    // other half.
    qm::UndoStep step = qm::UndoStep::ObjectState(scene, object);
    auto made = std::make_unique<CPainterObject>();
    made->InitFromObject(object, scene.GetObjectViews());
    CPainterObject* painter = made.get();
    // The same picture as a paint object: a paint object made again keeps
    // its selection area.
    std::unique_ptr<CGraphObject> old = scene.ReplaceObjectAt(index, std::move(made));
    // old keeps the replaced object alive until return; after that the caller's reference is
    // dangling.
    scene.ClearSelection();
    painter->SetSelected(1);
    painter->GetEditFrame().SyncOutlinePath(0);
    painter->Invalidate(1);
    scene.SetModified(1);
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    step.EndWith(*painter);
    return painter;
}
