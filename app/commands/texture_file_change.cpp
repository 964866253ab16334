#include "app/commands/texture_file_change.h"

#include "render/decorations/decoration_set.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

namespace qm {

int OnTextureFileChanged(CScene& scene, const std::string& path)
{
    int marked = 0;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObject* object = scene.GetObjectAt(i);
        if (object->GetDecorationSet().UsesFile(path)) {
            object->Invalidate(1);
            ++marked;
        }
    }
    scene.NotifyViews(nullptr, kNotifyPixels);
    scene.SetModified(1);
    return marked;
}

} // namespace qm
