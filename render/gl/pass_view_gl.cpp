#include "render/gl/pass_view_gl.h"

#include "geometry/view/gl_overlay.h"
#include "render/gl/gl_renderer.h"

#include <GL/gl.h>

namespace qm {

PassView::PassView(CGLRenderer& renderer, int width, int height)
    : m_renderer(renderer), m_target(renderer.GetTargetRect())
{
    renderer.SetTargetRect(Rect{0, 0, width, height});
    // Every tile is cleared before it is drawn: the workspace background
    // and checkerboard the view would paint first are never seen.
    SetClearBackgroundFlag(0);
    renderer.SetupView(width, height, -1, -1, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

PassView::~PassView()
{
    m_renderer.SetTargetRect(m_target);
}

} // namespace qm
