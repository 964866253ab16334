// The GL parts of the brush: the stroke texture upload, the off-screen pass
// that turns and squeezes a stamp, and the cursor outline.
#include "render/brushes/paint_brush_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "render/brushes/paint_brush.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/textured_quad.h"

#include <GL/gl.h>

#include <utility>
#include <vector>

namespace {

// Moves a brush tip through GL: it uploads stroke pixels as a texture, draws that texture as a
// turned, squeezed quad and reads the result back into the brush's dab image, and it also draws
// the cursor outline. The pass obtains its texture through the brush's BuildStrokeTexture and
// drops it again once the pixels are read. It needs a dab image that already has its size and
// rectangle, because those fix the viewport and the quad's shift. All its GL work happens between
// the construction and destruction of a RendererState, which keeps the hidden context current.
constexpr int kHiddenContext = 1;

} // namespace

std::shared_ptr<CGLTexture> qm::uploadStrokeTextureGl(const CPixelBuffer& pixels)
{
    auto texture = std::make_shared<CGLTexture>();
    texture->SetMipmap(1);
    texture->Upload(pixels.Data(), 0, 0, pixels.Width(), pixels.Height(), 1);
    if (texture->GetName() == qm::kNoTexture && !texture->IsTiled())
        return nullptr;
    return texture;
}

namespace {

// Remembers and restores what the pass changes outside the brush.
class RendererState
{
public:
    // The old context, scale and target are read in the initialiser list, before the body changes
    // them. The destructor then puts them back on each way out of the pass, including the return
    // without a texture.
    explicit RendererState(CGLRenderer& renderer)
        : m_renderer(renderer), m_context(renderer.GetCurrentContext()), m_scale(GetSceneForm()->GetRenderScale()),
          m_target(renderer.GetTargetRect())
    {
        m_renderer.MakeCurrent(kHiddenContext);
        GetSceneForm()->SetRenderScale(1.0f);
    }
    ~RendererState()
    {
        GetSceneForm()->SetRenderScale(m_scale);
        m_renderer.SetTargetRect(m_target);
        m_renderer.MakeCurrent(m_context);
        SetClearBackgroundFlag(1);
    }
    RendererState(const RendererState&) = delete;
    RendererState& operator=(const RendererState&) = delete;

private:
    CGLRenderer& m_renderer;
    int m_context;
    float m_scale;
    qm::Rect m_target;
};

} // namespace

bool qm::turnedStampPassGl(CPaintBrush& brush)
{
    CGLRenderer* renderer = GetCurrentRenderer();
    CPixelBuffer* dab = brush.Cache().dabImage.get();
    if (!renderer || !renderer->IsCreated() || !dab || !dab->Data())
        return false;
    const int w = dab->Width();
    const int h = dab->Height();
    // The dab is read back from the hidden surface in one piece, so a larger one is refused here,
    // before any renderer state has changed.
    if (w > qm::kHiddenSurfaceWidth || h > qm::kHiddenSurfaceHeight)
        return false;

    RendererState state(*renderer);
    CGLTexture* texture = brush.BuildStrokeTexture();
    if (!texture)
        return false;
    const uint32_t name = texture->IsTiled() ? texture->GetTileNames().front() : texture->GetName();

    CBrushStampQuad quad;
    qm::buildStrokeTextureQuad(brush, *texture, quad);
    // The quad is centred on the origin like the dab rectangle; shift both
    // so the rectangle starts at the framebuffer's corner.
    quad.Offset(CPointF(static_cast<float>(-dab->m_rect.left), static_cast<float>(-dab->m_rect.top)));

    renderer->SetTargetRect(qm::Rect{0, 0, w, h});
    renderer->SetupView(w, h, -1, -1, 0);
    glEnable(GL_BLEND);
    // ONE/ZERO stores colour and alpha exactly as drawn. Ordinary alpha blending over the cleared
    // surface would apply coverage twice: an alpha of 0.5 would be stored as 0.25.
    glBlendFunc(GL_ONE, GL_ZERO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    quad.Draw(nullptr);
    glFinish();

    std::vector<uint32_t> bottomUp(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    // Errors left by earlier calls are drained first, so the check after the read reports only the
    // read itself.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        // Swaps red and blue while alpha and green stay in place: 0xff112233 becomes 0xff332211,
        // the order the BGRA read would have given.
        for (uint32_t& p : bottomUp)
            p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
    uint32_t* out = dab->Data();
    // GL returns the bottom row first, while the dab stores the top row first. With h = 3, output
    // row 0 comes from row 2 of the read.
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * w], w, out + static_cast<size_t>(y) * w);
    glDisable(GL_TEXTURE_2D);
    // Released while the hidden context is still current, since state is destroyed only on return.
    // The raw texture pointer must not be used after this.
    brush.Cache().strokeTexture.reset();
    return true;
}

namespace qm {

void buildStrokeTextureQuad(const CPaintBrush& brush, const CGLTexture& texture, CBrushStampQuad& quad)
{
    quad.m_brushSize = static_cast<float>(brush.TipPixels());
    quad.m_brushAspect = brush.m_aspect;
    quad.m_brushAngle = brush.m_angle;
    texture.GetTexCoords(quad.m_texRect[0], quad.m_texRect[1], quad.m_texRect[2], quad.m_texRect[3]);
    quad.Build();
}

} // namespace qm

// The colour is unpacked from 0xAARRGGBB, so 0x80ff0000 is red at alpha 128. With invert the
// result is colour × (1 − destination) and alpha has no effect: white over 0.2 gives 0.8, while
// black gives black. Blending stays enabled and the blend function stays set afterwards.
void DrawTipOutline(CPaintBrush& brush, int x, int y, uint32_t argb, float scale, int invert)
{
    const std::vector<std::vector<CPointF>> strips = brush.GetTipOutlineStrips(x, y, scale);
    glColor4ub(static_cast<GLubyte>(argb >> 16), static_cast<GLubyte>(argb >> 8), static_cast<GLubyte>(argb),
               static_cast<GLubyte>(argb >> 24));
    glEnable(GL_BLEND);
    if (invert)
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const std::vector<CPointF>& strip : strips) {
        glBegin(GL_LINE_STRIP);
        for (const CPointF& p : strip)
            glVertex2f(p.x, p.y);
        glEnd();
    }
}
