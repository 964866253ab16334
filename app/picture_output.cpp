#include "app/picture_output.h"

#include "filters/quantize/quantize_image.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "platform/gl/gl_surface.h"
#include "platform/image_path.h"
#include "render/gl/gl_renderer.h"
#include "render/images/image_file.h"
#include "scene/project_file.h"
#include "scene/scene.h"

namespace qm {
namespace {

// Types whose files keep the coverage; the others are put over paper where
// the background leaves any.
bool keepsAlpha(int type)
{
    return type == kImageTypePng || type == kImageTypeTga || type == kImageTypeTif;
}

} // namespace

bool RenderPictureAtOutputSize(CScene& scene, CPixelBuffer& out)
{
    SceneGlSide* side = scene.GetGlSide();
    int size[2] = {0, 0};
    scene.GetOutputSize(size);
    if (!side || size[0] <= 0 || size[1] <= 0)
        return false;
    // What changed since the last frame is rendered and uploaded in the
    // renderer's own context before the objects are composed.
    side->Renderer().GetSurface()->makeCurrent(kWindowTarget);
    ObjectViews& views = scene.GetObjectViews();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObject* object = scene.GetObjectAt(i);
        object->RenderIfChanged(views);
        object->UpdateTexture(views);
    }
    out = CPixelBuffer(Rect{0, 0, size[0], size[1]});
    const float scale = scene.GetOutputScale();
    // The composition a group makes of its members, over the whole picture:
    // the view's zoom and pan play no part, the output scale does.
    OffscreenPasses passes;
    passes.draw = [&scene, &views, scale] {
        const DrawParams params{GetSceneForm(), 1, scale};
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (scene.GetObjectAt(i)->IsVisible())
                scene.GetObjectAt(i)->Draw(views, params);
    };
    return views.composeOffscreen(passes, out) != 0;
}

void PutOverPictureBackground(const CScene& scene, CPixelBuffer& pixels, bool targetKeepsAlpha)
{
    pixels.CompositeOverColor(scene.GetProjectSet().m_backgroundColor);
    if (!targetKeepsAlpha)
        pixels.CompositeOverColor(kPaperArgb);
}

bool IsImageExportPath(const std::string& path)
{
    return !isProjectPath(path) && ImageTypeFromExtension(path) != kImageTypeUnknown;
}

bool WritePictureImage(CScene& scene, const std::string& path, int jpegQuality, int colorCount, int ditherPercent,
                       std::string& error)
{
    const int type = ImageTypeFromExtension(path);
    if (type == kImageTypeUnknown) {
        error = "no image type has the extension of " + path;
        return false;
    }
    CPixelBuffer pixels;
    if (!RenderPictureAtOutputSize(scene, pixels)) {
        error = "the picture could not be rendered";
        return false;
    }
    PutOverPictureBackground(scene, pixels, keepsAlpha(type));
    if (type == kImageTypeGif) {
        const GifWriteResult result =
            writeQuantizedGif(path, pixels.Data(), pixels.Width(), pixels.Height(), colorCount, ditherPercent);
        if (result != GifWriteResult::Written)
            error = result == GifWriteResult::Stopped ? "stopped" : "the GIF file could not be written";
        return result == GifWriteResult::Written;
    }
    CImageFile file;
    file.SetQuality(jpegQuality);
    if (!file.Save(path, 0, 0, pixels.Width(), pixels.Height(), pixels.Data())) {
        error = "the image file could not be written";
        return false;
    }
    return true;
}

} // namespace qm
