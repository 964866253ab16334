// The openers of qm::UndoStep: each asks the scene's history for the step
// (none where the scene keeps no history). Built with the scene itself
// (qm_scene), whose own edits record through them; the records and the
// manager that keeps them sit above it (qm_scene_undo).
#include "scene/undo/undo_step.h"

#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"

namespace qm {

namespace {

// The object as the scene holds it (an object of a group or outside the
// scene records nothing).
bool inScene(const CScene& scene, const CGraphObject& object)
{
    return scene.IndexOfObject(&object) >= 0;
}

// The objects stay in the scene's change log while the step is open.
class LoggedEdit : public EditWatch
{
public:
    LoggedEdit(SceneChangeLog& log, std::vector<const CGraphObject*> objects)
        : m_log(log), m_objects(std::move(objects))
    {
        for (const CGraphObject* object : m_objects)
            m_log.beginEditing(*object);
    }
    ~LoggedEdit() override
    {
        for (const CGraphObject* object : m_objects)
            m_log.endEditing(*object);
    }
    LoggedEdit(const LoggedEdit&) = delete;
    LoggedEdit& operator=(const LoggedEdit&) = delete;

private:
    SceneChangeLog& m_log;
    std::vector<const CGraphObject*> m_objects;
};

std::unique_ptr<EditWatch> watchAt(CScene& scene, const std::vector<int>& indices)
{
    std::vector<const CGraphObject*> objects;
    objects.reserve(indices.size());
    for (int i : indices)
        if (i >= 0 && i < scene.GetObjectCount())
            objects.push_back(scene.GetObjectAt(i));
    return std::make_unique<LoggedEdit>(scene.GetChangeLog(), std::move(objects));
}

} // namespace

UndoStep UndoStep::Transforms(CScene& scene, std::vector<int> indices)
{
    SceneHistory* history = scene.GetHistory();
    std::unique_ptr<EditWatch> watch = watchAt(scene, indices);
    return UndoStep(history ? history->OpenTransforms(indices) : nullptr, std::move(watch));
}

UndoStep UndoStep::ObjectState(CScene& scene, CGraphObject& object)
{
    SceneHistory* history = scene.GetHistory();
    if (!inScene(scene, object))
        return UndoStep();
    std::unique_ptr<EditWatch> watch =
        std::make_unique<LoggedEdit>(scene.GetChangeLog(), std::vector<const CGraphObject*>{&object});
    return UndoStep(history ? history->OpenObjectState(object) : nullptr, std::move(watch));
}

UndoStep UndoStep::SelectionArea(CScene& scene)
{
    SceneHistory* history = scene.GetHistory();
    return history ? UndoStep(history->OpenSelectionArea()) : UndoStep();
}

UndoStep UndoStep::ProjectSettings(CScene& scene)
{
    SceneHistory* history = scene.GetHistory();
    return history ? UndoStep(history->OpenProjectSettings()) : UndoStep();
}

UndoStep UndoStep::Pixels(CPainterObject& painter, PixelStepMode mode)
{
    return OpenPixelStep(painter, mode);
}

UndoStep UndoStep::AddedObject(CScene& scene, CGraphObject& object)
{
    SceneHistory* history = scene.GetHistory();
    return history && inScene(scene, object) ? UndoStep(history->OpenInsert(object)) : UndoStep();
}

void UndoStep::Deleted(CScene& scene, const std::vector<int>& indices)
{
    if (SceneHistory* history = scene.GetHistory())
        history->RecordDeleteObjects(indices);
}

void UndoStep::Grouped(CScene& scene, const std::vector<int>& members, CGraphObject& group)
{
    if (SceneHistory* history = scene.GetHistory())
        history->RecordGroup(members, group);
}

void UndoStep::Ungrouped(CScene& scene, int groupIndex, const std::vector<int>& members, const CGraphObject& group)
{
    if (SceneHistory* history = scene.GetHistory())
        history->RecordUngroup(groupIndex, members, group);
}

void UndoStep::Reordered(CScene& scene, int oldIndex, int newIndex, int reorderStep)
{
    if (SceneHistory* history = scene.GetHistory())
        history->RecordReorder(oldIndex, newIndex, reorderStep);
}

} // namespace qm
