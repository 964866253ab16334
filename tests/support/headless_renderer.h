#pragma once
// Fixtures for tests that draw through the renderer in a headless EGL
// context: the renderer is the process's current one for the test's length.

#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qm::test {

class HeadlessRendererTest : public testing::Test
{
protected:
    static constexpr uint32_t kBackground = 0xFF102030u;

    void SetUp() override
    {
        m_renderer.Create(qm::CreateHeadlessGlSurface(64, 48), kBackground);
        ASSERT_TRUE(m_renderer.IsCreated()) << "no headless GL context";
        SetCurrentRenderer(&m_renderer);
    }
    void TearDown() override { SetCurrentRenderer(nullptr); }

    CGLRenderer m_renderer;
};

// The same with the brush's GL passes plugged in (and taken out again, so
// that later tests see the processor paths).
class BrushGlTest : public HeadlessRendererTest
{
protected:
    void SetUp() override
    {
        HeadlessRendererTest::SetUp();
        qm::setStrokeTextureUpload(qm::uploadStrokeTextureGl);
        qm::setTurnedStampPass(qm::turnedStampPassGl);
    }
    void TearDown() override
    {
        qm::setTurnedStampPass(nullptr);
        qm::setStrokeTextureUpload(nullptr);
        HeadlessRendererTest::TearDown();
    }
};

} // namespace qm::test
