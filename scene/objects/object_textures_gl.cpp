#include "scene/objects/object_textures_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/stroke_path.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/tile_renderer.h"

#include <GL/gl.h>

namespace qm {
namespace {

// One pass of the draw callback over every tile of out. The clear colour is
// transparent black, which is the same premultiplied or not.
void tilePass(const std::function<void()>& draw, CPixelBuffer& out)
{
    CTileRenderer tiles(&out, 0, 1);
    do {
        tiles.BeginTile();
        draw();
    } while (tiles.EndTile());
    glFinish();
}

// The render state of a composition, put back however it ends: the
// renderer's context, the off-screen flag, the view's identity mode and
// render scale.
class OffscreenState
{
public:
    explicit OffscreenState(CGLRenderer& renderer)
        : m_renderer(renderer), m_context(renderer.GetCurrentContext()), m_offscreen(GetRenderFlags()->m_offscreen),
          m_scale(GetSceneForm()->GetRenderScale()), m_identity(GetSceneForm()->GetIdentityMode())
    {
        GetSceneForm()->SetIdentityMode(1);
        SetOffscreenRenderFlag(1);
        GetSceneForm()->SetRenderScale(1.0f);
        renderer.MakeCurrent(kHiddenTarget);
    }
    ~OffscreenState()
    {
        glDisable(GL_TEXTURE_2D);
        glFinish();
        GetSceneForm()->SetRenderScale(m_scale);
        SetOffscreenRenderFlag(m_offscreen);
        GetSceneForm()->SetIdentityMode(m_identity);
        if (m_context >= 0)
            m_renderer.MakeCurrent(m_context);
    }
    OffscreenState(const OffscreenState&) = delete;
    OffscreenState& operator=(const OffscreenState&) = delete;

private:
    CGLRenderer& m_renderer;
    int m_context;
    int m_offscreen;
    float m_scale;
    int m_identity;
};

} // namespace

int GlObjectTextures::upload(const CStyledShape& shape, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap)
{
    // The part is sent only into a texture that already holds the rest.
    if (CGLTexture* texture = m_textures.texture(shape); texture && updateRect)
        texture->SetUpdateRect(updateRect->left, updateRect->top, updateRect->right, updateRect->bottom);
    return m_textures.upload(shape, pixels, mipmap);
}

int GlObjectTextures::uploadPart(const CStyledShape& shape, const CPixelBuffer& part, int mipmap)
{
    CGLTexture* texture = m_textures.texture(shape);
    if (!texture)
        return 0;
    texture->SetMipmap(mipmap);
    return texture->UploadPart(part);
}

bool GlObjectTextures::imageRect(const CStyledShape& shape, Rect& rect) const
{
    const CGLTexture* texture = m_textures.texture(shape);
    if (!texture)
        return false;
    texture->GetImageRect(rect);
    return true;
}

void GlObjectTextures::draw(const CStyledShape& shape, const float modelView[16], int alpha, bool scissor)
{
    CGLTexture* texture = m_textures.texture(shape);
    if (!texture)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    // An object's filtered edges must not depend on which texture a frame
    // or an earlier perspective draw left clamped: its tiles wrap as GL's
    // default, the way the stored reference pictures were drawn.
    texture->DrawTiled(alpha, nullptr, true);
    glLoadIdentity();
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace qm

namespace qm {

int GlObjectTextures::composeOffscreen(const OffscreenPasses& passes, CPixelBuffer& out)
{
    const int w = out.Width();
    const int h = out.Height();
    if (!out.Data() || w <= 0 || h <= 0)
        return 0;
    if (!m_renderer || !m_renderer->IsCreated()) {
        out.Fill(0);
        return 0;
    }
    OffscreenState state(*m_renderer);
    if (passes.prepare)
        passes.prepare();
    m_renderer->SetupView(w, h, -1, -1, 0);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    // Coverage: (1, 1 - source alpha) gives the alpha of the members laid
    // over each other; the colour of this pass is not usable.
    CPixelBuffer coverage(out.m_rect);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    tilePass(passes.draw, coverage);
    // Colour: ordinary blending over transparent black gives the colour
    // premultiplied by that coverage.
    CPixelBuffer colour(out.m_rect);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    tilePass(passes.draw, colour);
    if (passes.finish)
        passes.finish();
    straightenStrokeColour(coverage.Data(), colour.Data(), out.Data(), out.PixelCount());
    return 1;
}

} // namespace qm
