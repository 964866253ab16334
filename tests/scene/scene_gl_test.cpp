// The scene on a headless renderer: objects render, upload and draw through
// the view side, and the scene closes with every texture and the renderer
// gone, without a GL error.
#include "scene/scene.h"

#include "geometry/scene_form.h"
#include "render/decorations/decoration_set.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/object_textures_gl.h"
#include "scene/objects/star_object.h"

#include "tests/support/scene_fixture_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

uint32_t pixelAt(int x, int y)
{
    uint32_t p = 0;
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &p);
    return p;
}

std::unique_ptr<CStarObject> shadowedStar()
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(15.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    star->m_transform.m_position = CPointF(90, 60);
    star->GetDecorationSet().Add(std::make_unique<CFaceDecoration>());
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 4.0f;
    star->GetDecorationSet().Add(std::move(shadow));
    return star;
}

TEST(SceneGl, ObjectsRenderUploadAndDrawThenTheSceneClosesCleanly)
{
    qm::test::ReportCapture reports;
    {
        qm::test::GlTestScene t(kWidth, kHeight);
        ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
        CScene& s = t.scene();
        CGLRenderer& renderer = s.GetGlSide()->Renderer();
        EXPECT_EQ(GetCurrentRenderer(), &renderer);
        // Attaching once more changes nothing.
        qm::test::HeadlessCanvas other(10, 10);
        s.AttachCanvasWnd(&other);
        EXPECT_EQ(s.GetCanvasWnd(), &t.canvas());

        t.addFixed(40, 30, 20, 20, 0xFF2080C0u);
        CGraphObject* star = t.add(shadowedStar());
        qm::ObjectViews& views = s.GetObjectViews();
        for (int i = 0; i < s.GetObjectCount(); ++i) {
            CGraphObject* o = s.GetObjectAt(i);
            EXPECT_EQ(o->RenderIfChanged(views), 1);
            EXPECT_EQ(o->UpdateTexture(views), 1);
            EXPECT_EQ(o->m_changed, 0);
            EXPECT_EQ(o->m_textureDirty, 0);
            // Nothing changed: nothing to upload.
            EXPECT_EQ(o->UpdateTexture(views), 0);
        }
        auto& textures = dynamic_cast<qm::GlObjectTextures&>(s.GetGlSide()->Textures());
        EXPECT_EQ(textures.size(), 2u);

        renderer.MakeCurrent(0);
        renderer.SetGridShown(0);
        renderer.SetupView(kWidth, kHeight, -1, -1, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const qm::DrawParams params{GetSceneForm(), 0, 1.0f};
        for (int i = 0; i < s.GetObjectCount(); ++i)
            s.GetObjectAt(i)->Draw(views, params);
        glFinish();
        EXPECT_EQ(pixelAt(40, 30) & 0xFFFFFFu, 0x2080C0u);
        EXPECT_EQ(pixelAt(35, 25) & 0xFFFFFFu, 0x2080C0u);
        // The half-transparent copy lets the background through.
        s.GetObjectAt(0)->m_opacity = 0.0f;
        renderer.SetupView(kWidth, kHeight, -1, -1, 0);
        s.GetObjectAt(0)->Draw(views, params);
        glFinish();
        EXPECT_EQ(pixelAt(40, 30) & 0xFFFFFFu, 0u);

        // An object that goes takes its texture and pixels with it.
        s.DeleteObjectAt(s.IndexOfObject(star));
        EXPECT_EQ(textures.size(), 1u);
        EXPECT_EQ(views.size(), 1u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front();
}

} // namespace
