#include "ui/favourite/favourite_thumbnail.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/material/material.h"
#include "scene/objects/object_views.h"
#include "scene/objects/text_object.h"
#include "scene/scene_services.h"
#include "ui/favourite/favourite_ids.h"

#include <string>

namespace qm {

namespace {

CTextObject thumbnailLetter()
{
    CTextObject letter;
    CTextStyle style;
    // Built as a string first: assigning the literal trips a false
    // -Wrestrict warning of GCC 12 in the sanitizer build.
    style.m_text = std::string(kFavouriteThumbnailText);
    style.m_font.m_face = kFavouriteThumbnailFace;
    style.m_font.m_width = kFavouriteThumbnailFontSize;
    style.m_font.m_height = kFavouriteThumbnailFontSize;
    letter.SetTextStyle(style);
    return letter;
}

// Column-major: the rendered pixels' rectangle stretched over side x side.
void stretchMatrix(const Rect& from, int side, float out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    const float sx = static_cast<float>(side) / static_cast<float>(from.width());
    const float sy = static_cast<float>(side) / static_cast<float>(from.height());
    out[0] = sx;
    out[5] = sy;
    out[10] = 1.0f;
    out[15] = 1.0f;
    out[12] = -static_cast<float>(from.left) * sx;
    out[13] = -static_cast<float>(from.top) * sy;
}

} // namespace

int RenderStyleThumbnail(SceneGlSide* gl, const CDecorationSet& style, uint32_t faceArgb, CPixelBuffer& out)
{
    const int side = kFavouriteThumbnailSide;
    out = CPixelBuffer(Rect{0, 0, side, side});
    out.Fill(0);
    // Without a context the composition below clears the picture and says 0.
    if (!gl)
        return 0;

    // The style's own fill is replaced by the button face for the picture
    // (a copy: the library's set keeps its fill).
    CDecorationSet shown = style;
    CMaterial face;
    face.m_color = faceArgb | 0xFF000000u;
    shown.GetMaterial() = face;

    CTextObject letter = thumbnailLetter();
    letter.SetDecorationSet(shown);
    // Views of its own: the letter's pixels and texture never mix with the
    // picture's, and go with it.
    ObjectViews views;
    views.setTextures(&gl->Textures());
    views.setDevice(&gl->Device());
    if (!letter.RenderIfChanged(views))
        return 0;
    const CPixelBuffer* pixels = letter.GetRenderedPixels(views);
    if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0)
        return 0;
    float matrix[16];
    stretchMatrix(pixels->m_rect, side, matrix);
    OffscreenPasses passes;
    passes.prepare = [&] { letter.UploadTextureNow(views); };
    passes.draw = [&] { views.draw(letter, matrix, 255, false); };
    passes.finish = [&] { views.dropTexture(letter); };
    const int result = views.composeOffscreen(passes, out);
    views.forget(letter);
    return result;
}

} // namespace qm
