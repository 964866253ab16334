/*
 * Gives the test scene a real renderer on a headless surface of the canvas's size, attaching the
 * canvas on construction.
 */
#include "tests/support/scene_fixture_gl.h"

#include "scene/scene_gl_side_gl.h"

namespace qm::test {

std::unique_ptr<SceneGlSide> HeadlessCanvas::CreateRenderer(uint32_t backgroundArgb)
{
    return MakeSceneGlSide(CreateHeadlessGlSurface(m_width, m_height), backgroundArgb);
}

GlTestScene::GlTestScene(int width, int height) : m_canvas(width, height)
{
    scene().AttachCanvasWnd(&m_canvas);
}

} // namespace qm::test
