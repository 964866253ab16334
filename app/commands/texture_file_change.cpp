#include "app/commands/texture_file_change.h"

#include "render/decorations/decoration_set.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

namespace qm {

int OnTextureFileChanged(CScene& scene, const std::string& path)
{
    int marked = 0;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObject* object = scene.GetObjectAt(i);
        if (object->GetDecorationSet().UsesFile(path)) {
            // The records are as they were: the render must not take the
            // last one's pixels for the file's old picture.
            scene.GetObjectViews().forgetKeptRender(*object);
            object->Invalidate(1);
            ++marked;
        }
    }
    scene.NotifyViews(nullptr, kNotifyPixels);
    scene.SetModified(1);
    return marked;
}

} // namespace qm
