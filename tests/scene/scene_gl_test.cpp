// The scene on a headless renderer: objects render, upload and draw through
// the view side, and the scene closes with every texture and the renderer
// gone, without a GL error.
#include "scene/scene.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "render/decorations/decoration_set.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/object_textures_gl.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/star_object.h"

#include "scene/undo/command_manager.h"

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
        // The transparent copy lets the picture's paper through.
        s.GetObjectAt(0)->m_opacity = 0.0f;
        renderer.SetupView(kWidth, kHeight, -1, -1, 0);
        s.GetObjectAt(0)->Draw(views, params);
        glFinish();
        EXPECT_EQ(pixelAt(40, 30) & 0xFFFFFFu, s.GetProjectSet().m_backgroundColor & 0xFFFFFFu);

        // An object that goes takes its texture and pixels with it.
        s.DeleteObjectAt(s.IndexOfObject(star));
        EXPECT_EQ(textures.size(), 1u);
        EXPECT_EQ(views.size(), 1u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front();
}

// One pixel's channels, A R G B.
struct Argb
{
    int a, r, g, b;
};

Argb channels(uint32_t p)
{
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
            static_cast<int>(p & 0xFF)};
}

void expectNear(uint32_t pixel, Argb expected)
{
    const Argb c = channels(pixel);
    EXPECT_NEAR(c.a, expected.a, 3);
    EXPECT_NEAR(c.r, expected.r, 3);
    EXPECT_NEAR(c.g, expected.g, 3);
    EXPECT_NEAR(c.b, expected.b, 3);
}

TEST(SceneGl, AGroupComposesHalfTransparentMembersAsOneLayer)
{
    qm::test::ReportCapture reports;
    {
        qm::test::GlTestScene t(kWidth, kHeight);
        ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
        CScene& s = t.scene();
        // Red at half alpha under blue at half alpha, overlapping 10 pixels.
        t.addFixed(30, 30, 20, 20, 0x80FF0000u);
        t.addFixed(40, 30, 20, 20, 0x800000FFu);
        s.SelectAll();
        s.Group(0);
        ASSERT_EQ(s.GetObjectCount(), 1);
        CGraphObject* group = s.GetObjectAt(0);
        qm::ObjectViews& views = s.GetObjectViews();
        ASSERT_EQ(group->RenderIfChanged(views), 1);
        const CPixelBuffer* pixels = group->GetRenderedPixels(views);
        ASSERT_NE(pixels, nullptr);
        // The outline's bounds: the members' 20..50 x 20..40 around the
        // centre (35, 30).
        EXPECT_EQ(pixels->m_rect, (qm::Rect{-15, -10, 15, 10}));
        auto pixel = [&](int x, int y) {
            return pixels->Data()[static_cast<size_t>(y - pixels->m_rect.top) * static_cast<size_t>(pixels->Width()) +
                                  static_cast<size_t>(x - pixels->m_rect.left)];
        };
        auto at = [&](int canvasX, int canvasY) { return pixel(canvasX - 35, canvasY - 30); };
        // Red alone and blue alone keep their colour and alpha.
        expectNear(at(25, 30), {128, 255, 0, 0});
        expectNear(at(45, 30), {128, 0, 0, 255});
        // Blue over red: alpha 1 - 0.5 x 0.5, colour the straight mix
        // (0.25 red + 0.5 blue) / 0.75; no channel wraps past 255.
        expectNear(at(35, 30), {191, 85, 0, 170});
        for (int y = pixels->m_rect.top; y < pixels->m_rect.bottom; ++y)
            for (int x = pixels->m_rect.left; x < pixels->m_rect.right; ++x)
                EXPECT_LE(channels(pixel(x, y)).a, 193);
        // The members' textures are gone: only the group is drawn.
        auto& textures = dynamic_cast<qm::GlObjectTextures&>(s.GetGlSide()->Textures());
        EXPECT_EQ(textures.size(), 0u);
        EXPECT_EQ(s.m_compoundRendering, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front();
}

// An undone addition keeps its object for redo but nothing on the view side
// (a paint object's texture can be the size of a picture): not its pixels,
// not its texture, not its members'. Redone, it is drawn again.
TEST(SceneGl, AnUndoneAdditionKeepsNoTextureAndIsDrawnAgainWhenRedone)
{
    qm::test::ReportCapture reports;
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "a group" : "a paint object");
        qm::test::GlTestScene t(kWidth, kHeight);
        ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
        CScene& s = t.scene();
        qm::ObjectViews& views = s.GetObjectViews();
        auto& textures = dynamic_cast<qm::GlObjectTextures&>(s.GetGlSide()->Textures());
        std::unique_ptr<CGraphObject> added;
        if (group) {
            t.addFixed(30, 30, 20, 20, 0xFF2080C0u);
            t.addFixed(40, 30, 20, 20, 0xFF2080C0u);
            s.SelectAll();
            s.Group(0);
            added = s.TakeObjectAt(0);
        } else {
            auto painter = std::make_unique<CPainterObject>();
            CPixelBuffer pixels(qm::Rect{0, 0, 30, 20});
            pixels.Fill(0xFF2080C0u);
            painter->CreateFromPixels(std::move(pixels));
            painter->m_transform.m_position = CPointF(35, 30);
            added = std::move(painter);
        }
        CGraphObject* object = s.AddObjectAsStep(std::move(added));
        // The window's colour at canvas point (35, 30) after a frame.
        const auto shown = [&] {
            EXPECT_EQ(s.Render(nullptr, 1, 0), 1);
            glFinish();
            int w = 0, h = 0;
            t.canvas().GetViewSize(w, h);
            const qm::Rect at = GetSceneForm()->CanvasRectToScreen(qm::Rect{35, 30, 36, 31});
            uint32_t p = 0;
            glReadPixels(at.left, h - 1 - at.top, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &p);
            return p & 0xFFFFFFu;
        };
        ASSERT_EQ(shown(), 0x2080C0u);
        ASSERT_EQ(textures.size(), 1u);

        ASSERT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(textures.size(), 0u);
        EXPECT_EQ(views.size(), 0u);
        EXPECT_EQ(shown(), s.GetProjectSet().m_backgroundColor & 0xFFFFFFu);

        ASSERT_EQ(t.undo().Redo(), 1);
        ASSERT_EQ(s.GetObjectAt(0), object);
        EXPECT_EQ(shown(), 0x2080C0u);
        EXPECT_EQ(textures.size(), 1u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front();
}

} // namespace
