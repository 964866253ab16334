/*
 * Keeps one renderer together with the textures, decoration device and frame state that depend on
 * it, and forwards the scene's drawing calls to them. A window repaint goes through RenderScene,
 * then DrawOverlays, then Present, which swaps the finished frame in. The composition kept in the
 * render state carries over from one window frame to the next until it is invalidated.
 */
#include "scene/scene_gl_side_gl.h"

#include "platform/error_report.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/decorations/gl_render_device.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/object_textures_gl.h"
#include "scene/scene_render_gl.h"

#include <GL/gl.h>

#include <cstdio>

namespace qm {
namespace {

class GlSceneSide : public SceneGlSide
{
public:
    GlSceneSide() : m_textures(std::make_unique<GlObjectTextures>(&m_renderer)), m_device(m_renderer) {}

    ~GlSceneSide() override
    {
        // The textures are deleted in the renderer's own context, before the
        // renderer; whatever GL reports meanwhile is reported, not lost.
        CGLRenderer* previous = GetCurrentRenderer();
        SetCurrentRenderer(&m_renderer);
        if (GlSurface* surface = m_renderer.GetSurface(); surface && surface->makeCurrent(kWindowTarget)) {
            // Released by hand while the context is current: the render state is declared before
            // the renderer, so its own destructor runs after the renderer's.
            m_renderState.composition.Release();
            m_textures.reset();
            // glGetError hands back one recorded error per call, so it is asked until none is
            // left.
            for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
                char text[80];
                std::snprintf(text, sizeof text, "GL error 0x%04x while the scene's renderer closed", error);
                ReportError(text);
            }
        }
        // Does nothing after the branch above; without a current context the textures still go
        // before the renderer they point to.
        m_textures.reset();
        // Never puts back a pointer to the renderer about to be destroyed.
        SetCurrentRenderer(previous == &m_renderer ? nullptr : previous);
    }

    CGLRenderer& Renderer() override { return m_renderer; }
    ObjectTextures& Textures() override { return *m_textures; }
    RenderDevice& Device() override { return m_device; }

    int RenderScene(CScene& scene, CPixelBuffer* target, int flip, int frame) override
    {
        // The qualifier is needed: the member's name hides the free function.
        return qm::RenderScene(scene, m_renderer, m_renderState, target, flip, frame);
    }
    void DrawOverlays(CScene& scene, CTool* tool, const PointerState& pointer) override
    {
        qm::DrawSceneOverlays(scene, tool, pointer);
    }
    void DrawBrushOutline(CPaintBrush& brush, Point at, float zoom) override
    {
        DrawTipOutline(brush, at.x, at.y, 0xFFFFFFFFu, zoom, 1);
    }
    void Present() override { m_renderer.FinishAndSwap(); }
    void InvalidateComposition() override { m_renderState.composition.Invalidate(); }
    Rect LastComposedArea() const override { return m_renderState.composition.LastRedrawn(); }

private:
    // Declaration order matters: the textures and the device are constructed from the renderer, so
    // it must precede both.
    SceneRenderState m_renderState;
    CGLRenderer m_renderer;
    std::unique_ptr<GlObjectTextures> m_textures;
    GlRenderDevice m_device;
};

} // namespace

std::unique_ptr<SceneGlSide> MakeSceneGlSide(std::unique_ptr<GlSurface> surface, uint32_t backgroundArgb)
{
    auto side = std::make_unique<GlSceneSide>();
    side->Renderer().Create(std::move(surface), backgroundArgb);
    // Returning here destroys the half-made side, whose destructor puts the previous current
    // renderer back.
    if (!side->Renderer().IsCreated())
        return nullptr;
    SetCurrentRenderer(&side->Renderer());
    return side;
}

} // namespace qm
