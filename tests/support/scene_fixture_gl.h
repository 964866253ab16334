#pragma once
// The test scene on a headless canvas: a canvas window without a display
// whose renderer draws into an EGL surface, attached like the program's
// canvas window, so that objects render, upload and draw for real.

#include "scene/scene_services.h"

#include "tests/support/scene_fixture.h"

namespace qm::test {

class HeadlessCanvas : public CanvasWindow
{
public:
    HeadlessCanvas(int width, int height) : m_width(width), m_height(height) {}

    std::unique_ptr<SceneGlSide> CreateRenderer(uint32_t backgroundArgb) override;
    void GetClientSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    void Redraw() override { ++m_redraws; }

    int m_redraws = 0;

private:
    int m_width;
    int m_height;
};

// A TestScene attached to a headless canvas of the given size.
class GlTestScene : public TestScene
{
public:
    explicit GlTestScene(int width = 128, int height = 96);
    // True when the headless renderer came up.
    bool hasRenderer() const { return scene_const().GetGlSide() != nullptr; }
    HeadlessCanvas& canvas() { return m_canvas; }

private:
    const CScene& scene_const() const { return const_cast<GlTestScene*>(this)->scene(); }
    HeadlessCanvas m_canvas;
};

} // namespace qm::test
