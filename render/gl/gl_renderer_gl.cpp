/*
 * Brings up the GL context on a surface and prepares the view for each frame or tile. Create
 * builds the surface, points two context records at it, swaps the system GL into the seam and ends
 * with a first SetupView. After that a frame runs MakeCurrent, SetupView, the drawing and
 * FinishAndSwap. SetupView reads the process-wide render flags and the scene form, so both must
 * exist before Create is called. The context records only borrow the surface, so they are emptied
 * before it is destroyed.
 */
#include "render/gl/gl_renderer.h"

#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "geometry/view/view_projection.h"
#include "platform/error_report.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl_api.h"
#include "render/gl/gl_texture.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr float kByteToUnit = 0.003921569f;

// Unpacks 0xAARRGGBB into GL's red, green, blue, alpha order: 0x80FF0000 gives red 1, green and
// blue 0, and alpha 128/255, about 0.5.
void setClearColor(uint32_t argb)
{
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) * kByteToUnit,
                 static_cast<float>((argb >> 8) & 0xFF) * kByteToUnit, static_cast<float>(argb & 0xFF) * kByteToUnit,
                 static_cast<float>(argb >> 24) * kByteToUnit);
}

// Null stands for success, which lets Create use the returned message itself as its failure test.
const char* messageFor(qm::GlSurfaceStatus status)
{
    switch (status) {
    case qm::GlSurfaceStatus::NoPixelFormat:
        return qm::kChoosePixelFormatFailed;
    case qm::GlSurfaceStatus::PixelFormatRejected:
        return qm::kSelectPixelFormatFailed;
    case qm::GlSurfaceStatus::NoContext:
        return qm::kCreateContextFailed;
    case qm::GlSurfaceStatus::Ok:
        break;
    }
    return nullptr;
}

} // namespace

// Only stores the pointer: the surface stays owned by the renderer and has to outlive this record
// or be let go with Release.
int CGLContext::Create(qm::GlSurface* surface, int target)
{
    if (!surface)
        return 0;
    m_surface = surface;
    m_target = target;
    return 1;
}

// The drawing state is set again after each successful switch, so a target starts from the same
// fill and shading whatever was drawn before. On failure no GL call is made, since there may be no
// current context.
int CGLContext::MakeCurrent()
{
    if (!m_surface || !m_surface->makeCurrent(m_target))
        return 0;
    glPolygonMode(GL_FRONT, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_LIGHTING);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    return 1;
}

void CGLContext::Release()
{
    m_surface = nullptr;
}

CGLRenderer::CGLRenderer() = default;

CGLRenderer::~CGLRenderer()
{
    // Put the seam back before the surface (which may restore its own) goes.
    if (m_installedGl)
        qm::SetCurrentGl(m_previousGl);
    // ReleaseContexts still needs the surface in order to unbind it, so it runs before the reset.
    m_installedGl = false;
    ReleaseContexts();
    m_surface.reset();
    FreeViewProjection();
}

// Both failure paths keep the background colour and leave m_created false. The return value is 0
// on success too, so callers have to ask IsCreated.
int CGLRenderer::Create(std::unique_ptr<qm::GlSurface> target, uint32_t backgroundArgb)
{
    ReleaseContexts();
    m_created = false;
    m_surface = std::move(target);
    const qm::GlSurfaceStatus status = m_surface ? m_surface->create(qm::kHiddenSurfaceWidth, qm::kHiddenSurfaceHeight)
                                                 : qm::GlSurfaceStatus::NoContext;
    if (const char* message = messageFor(status)) {
        qm::ReportError(message);
        m_backgroundColor = backgroundArgb;
        return 0;
    }
    m_hiddenContext.Create(m_surface.get(), qm::kHiddenTarget);
    m_targetContext.Create(m_surface.get(), qm::kWindowTarget);
    // Installed once per renderer. A second Create that swapped again would save the system GL as
    // the previous one, and the destructor could no longer restore what was there first.
    if (!m_installedGl) {
        m_previousGl = qm::SetCurrentGl(&qm::SystemGl());
        m_installedGl = true;
    }
    // Calls the window's record directly, because MakeCurrent(0) returns early when 0 is already
    // the recorded index.
    m_currentContext = 0;
    if (!m_targetContext.MakeCurrent()) {
        qm::ReportError(qm::kCreateContextFailed);
        m_backgroundColor = backgroundArgb;
        return 0;
    }

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A driver that reports nothing leaves the earlier limit in force, as a zero limit would make
    // every texture size zero.
    if (maxSize > 0)
        qm::setMaxTextureSize(maxSize);
    // The surface selects the draw and read buffers when it binds a target:
    // the back buffer of the window, the colour attachment of a framebuffer.

    m_backgroundColor = backgroundArgb;
    setClearColor(backgroundArgb);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_LIGHTING);
    glEnable(GL_DITHER);

    int width = 0;
    int height = 0;
    m_surface->clientSize(width, height);
    // An x below 1 selects the whole target.
    SetupView(width, height, -1, -1, 0);
    m_created = true;
    return 0;
}

// The index is recorded even when the switch fails or the index is unknown, so GetCurrentContext
// tells what was asked for last. Without an independent device, index 1 binds the window.
void CGLRenderer::MakeCurrent(int index)
{
    if (index == m_currentContext)
        return;
    if (index == 0)
        m_targetContext.MakeCurrent();
    else if (index == 1)
        (m_independentDevice ? m_hiddenContext : m_targetContext).MakeCurrent();
    m_currentContext = index;
}

// Works in three steps: the shared view projection, the GL matrices and viewport, then the
// clearing, which depends on the flags. The scissor test is off again on each path that turned it
// on.
void CGLRenderer::SetupView(int width, int height, int x, int y, int clearWithBackground)
{
    CViewProjection* projection = GetViewProjection();
    projection->SetCanvasSize(static_cast<float>(width), static_cast<float>(height));
    // A target rect without height (before the first layout) counts as square.
    const int targetHeight = m_targetRect.height();
    const float aspect =
        targetHeight != 0 ? static_cast<float>(m_targetRect.width()) / static_cast<float>(targetHeight) : 1.0f;
    projection->SetProjection(qm::kViewFieldOfView, qm::kViewNear, qm::kViewFar, aspect);
    projection->SetTarget(m_targetRect, height);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // glOrtho multiplies onto the current matrix, so without the identity the projections of
    // successive frames would pile up. Projection stays the selected matrix mode on return.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    const qm::RenderFlags* flags = GetRenderFlags();
    const qm::Viewport viewport =
        qm::setupViewport(width, height, x, y, flags->m_offscreen, GetSceneForm()->GetRenderScale());
    // Bottom is passed as the larger y, so y runs downwards as in window pixels. The range stays
    // in unscaled units while the viewport carries the render scale: off screen, a width of 400 at
    // scale 0.5 maps 0..400 onto 201 pixels.
    if (x >= 1)
        glOrtho(x, x + width, y + height, y, qm::kGlNear, qm::kGlFar);
    else
        glOrtho(0, width, height, 0, qm::kGlNear, qm::kGlFar);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);

    // LoadView relies on this exit to get the view without touching pixels or the scissor box.
    if (!flags->m_clearBackground)
        return;
    if (flags->m_offscreen) {
        if (clearWithBackground)
            setClearColor(m_backgroundColor);
        else
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // GL counts scissor rows from the bottom, the clip from the top: with height 600, a clip from
    // 100 to 300 starts at y 300 and is 200 high. glClear obeys the scissor test, so pixels
    // outside the clip survive.
    if (m_clipped) {
        glScissor(m_clip.left, height - m_clip.bottom, m_clip.width(), m_clip.height());
        glEnable(GL_SCISSOR_TEST);
    }
    const float grey = static_cast<float>(qm::kWorkspaceGrey) / 255.0f;
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Plain fills: a texture left enabled by an upload must not show through.
    glDisable(GL_TEXTURE_2D);
    const qm::Rect& r = m_targetRect;
    // A background that is not opaque lies over the checkerboard, the way
    // painting programs show transparency; blended over the grey desk it
    // would vanish into it.
    const bool seeThrough = (m_backgroundColor >> 24) != 0xFFu;
    if (seeThrough && !m_gridShown)
        DrawCheckerboard(m_targetRect, m_checkerCell);
    // Blending is needed for this one fill only; the caller's setting is remembered and put back.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    GlFillRect(qm::Rect{r.left, r.top + 1, r.right - 1, r.bottom}, static_cast<int>(m_backgroundColor), 0);
    if (!blending)
        glDisable(GL_BLEND);
    if (m_clipped) {
        // The objects' scissor box: the paper within the clip.
        const qm::Rect box = qm::intersectRect(r, m_clip);
        // glScissor rejects negative sides and would keep the old box, so a clip that misses the
        // paper is cut to an empty box instead.
        glScissor(box.left, height - box.bottom, std::max(box.width(), 0), std::max(box.height(), 0));
        if (m_gridShown)
            DrawCheckerboard(m_targetRect, m_checkerCell);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The box outlasts the disabled test, so later drawing only has to enable the test to be cut
    // to the paper.
    glScissor(r.left, height - r.bottom, r.right - r.left, r.bottom - r.top);
    glDisable(GL_SCISSOR_TEST);
    if (m_gridShown)
        DrawCheckerboard(m_targetRect, m_checkerCell);
}

// Sets the clear flag to 0 around SetupView and then restores it, because the flag is shared with
// other users of the render flags.
void CGLRenderer::LoadView(int width, int height)
{
    const int clears = GetRenderFlags()->m_clearBackground;
    SetClearBackgroundFlag(0);
    SetupView(width, height, -1, -1, 0);
    SetClearBackgroundFlag(clears);
}

// Returns 1 when there is nothing to swap. When the window stands in for context 1, the swap still
// takes place.
int CGLRenderer::FinishAndSwap()
{
    glFinish();
    // The hidden surface has no front buffer to show.
    if (!m_surface || (m_currentContext == 1 && m_independentDevice))
        return 1;
    return m_surface->swapBuffers() ? 1 : 0;
}

// The surface itself is kept, but the emptied records refuse MakeCurrent until Create binds them
// again.
void CGLRenderer::ReleaseContexts()
{
    if (m_surface)
        m_surface->releaseCurrent();
    m_hiddenContext.Release();
    m_targetContext.Release();
}

void DrawTexturedQuad(const qm::Rect& rect, const CGLTexture& texture)
{
    const uint32_t name = texture.IsTiled() ? texture.GetTileNames().front() : texture.GetName();
    if (name == qm::kNoTexture)
        return;
    // Texturing stays enabled and the texture bound on return, so plain fills that follow must
    // disable it.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    float fu = 0.0f;
    float fv = 0.0f;
    texture.GetCoverage(fu, fv);
    // Centres the covered part. An image 100 wide in a 128 texture has coverage 102/128, so u runs
    // from 13/128 to 115/128: the image's texels 14 to 114 plus one on each side.
    const float u0 = (1.0f - fu) / 2.0f;
    const float u1 = 1.0f - (1.0f - fu) / 2.0f;
    const float v0 = (1.0f - fv) / 2.0f;
    const float v1 = 1.0f - (1.0f - fv) / 2.0f;
    const auto l = static_cast<float>(rect.left);
    const auto t = static_cast<float>(rect.top);
    const auto r = static_cast<float>(rect.right);
    const auto b = static_cast<float>(rect.bottom);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(l, t);
    glTexCoord2f(u1, v0);
    glVertex2f(r, t);
    glTexCoord2f(u1, v1);
    glVertex2f(r, b);
    glTexCoord2f(u0, v1);
    glVertex2f(l, b);
    glEnd();
}
