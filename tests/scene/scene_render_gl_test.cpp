// The scene's render on a headless renderer: the picture into a pixel
// buffer over an opaque and a half-transparent background (the alpha pass),
// at an output scale, the frame put back afterwards, and the textures
// uploaded again once per change of destination.
#include "scene/scene.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "scene/objects/object_views.h"
#include "scene/scene_render_gl.h"

#include "tests/support/scene_fixture_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using qm::test::GlTestScene;

constexpr int kCanvasWidth = 64;
constexpr int kCanvasHeight = 48;

struct Argb
{
    int a, r, g, b;
};

Argb channels(uint32_t p)
{
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
            static_cast<int>(p & 0xFF)};
}

void expectNear(uint32_t pixel, Argb e, const char* where)
{
    const Argb c = channels(pixel);
    EXPECT_NEAR(c.a, e.a, 2) << where;
    EXPECT_NEAR(c.r, e.r, 2) << where;
    EXPECT_NEAR(c.g, e.g, 2) << where;
    EXPECT_NEAR(c.b, e.b, 2) << where;
}

uint32_t at(const CPixelBuffer& b, int x, int y)
{
    return b.Data()[static_cast<size_t>(y) * static_cast<size_t>(b.Width()) + static_cast<size_t>(x)];
}

// An opaque red square at the top left and a blue one at half opacity
// lower right, on a 64 x 48 canvas.
void knownScene(GlTestScene& t, uint32_t background)
{
    CScene& s = t.scene();
    const int size[2] = {kCanvasWidth, kCanvasHeight};
    s.SetCanvasSize(size);
    s.GetProjectSet().m_backgroundColor = background;
    t.addFixed(10, 8, 12, 10, 0xFFFF0000u);
    t.addFixed(44, 32, 16, 16, 0xFF0000FFu)->m_opacity = 0.5f;
}

} // namespace

TEST(SceneRender, IntoABufferOverAnOpaqueBackground)
{
    qm::test::ReportCapture reports;
    GlTestScene t(96, 80);
    ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
    knownScene(t, 0xFF000000u);
    CPixelBuffer out(qm::Rect{0, 0, kCanvasWidth, kCanvasHeight});
    ASSERT_EQ(t.scene().Render(&out, 1, 0), 1);
    // Top-down: the red square is near the top.
    EXPECT_EQ(at(out, 10, 8), 0xFFFF0000u);
    EXPECT_EQ(at(out, 5, 4), 0xFFFF0000u);
    EXPECT_EQ(at(out, 10, 40), 0xFF000000u);
    // Half blue over black, and opaque everywhere (no alpha pass).
    expectNear(at(out, 44, 32), {255, 0, 0, 128}, "blue over black");
    for (size_t i = 0; i < out.PixelCount(); ++i)
        ASSERT_EQ(out.Data()[i] >> 24, 0xFFu) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(reports.m_reports.empty());
}

TEST(SceneRender, AHalfTransparentBackgroundRunsTheAlphaPass)
{
    GlTestScene t(96, 80);
    ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
    // Half-transparent white: composed unpremultiplied, its 255 over alpha
    // 128 would come out as 255 x 255 / 128.
    knownScene(t, 0x80FFFFFFu);
    CPixelBuffer out(qm::Rect{0, 0, kCanvasWidth, kCanvasHeight});
    ASSERT_EQ(t.scene().Render(&out, 1, 0), 1);
    expectNear(at(out, 30, 4), {128, 255, 255, 255}, "the background alone");
    EXPECT_EQ(at(out, 10, 8), 0xFFFF0000u);
    // Blue at 0.5 over white at 0.5: coverage 0.75, straight colour
    // (0.5 blue + 0.25 white) / 0.75.
    expectNear(at(out, 44, 32), {191, 85, 85, 255}, "blue over the background");
    // A transparent background leaves only the objects' coverage.
    t.scene().GetProjectSet().m_backgroundColor = 0x00FFFFFFu;
    ASSERT_EQ(t.scene().Render(&out, 1, 0), 1);
    EXPECT_EQ(at(out, 30, 4), 0u);
    expectNear(at(out, 44, 32), {128, 0, 0, 255}, "blue over nothing");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(SceneRender, AtTheOutputScaleAndTheFrameComesBack)
{
    GlTestScene t(96, 80);
    ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
    knownScene(t, 0xFF000000u);
    CScene& s = t.scene();
    s.SetCurrentFrame(3);
    CSceneForm* form = GetSceneForm();
    const float scale = form->GetRenderScale();
    form->SetZoom(3.0f);
    form->SetRenderScale(2.0f);
    CPixelBuffer out(qm::Rect{0, 0, 2 * kCanvasWidth, 2 * kCanvasHeight});
    ASSERT_EQ(s.Render(&out, 1, 7), 1);
    form->SetRenderScale(scale);
    form->SetZoom(1.0f);
    EXPECT_EQ(s.GetCurrentFrame(), 3);
    EXPECT_EQ(form->GetIdentityMode(), 0);
    // The red square (4..16 x 3..13) doubled, whatever the view's zoom.
    EXPECT_EQ(at(out, 9, 7), 0xFFFF0000u);
    EXPECT_EQ(at(out, 31, 25), 0xFFFF0000u);
    EXPECT_EQ(at(out, 34, 28), 0xFF000000u);
}

TEST(SceneRender, AChangeOfDestinationUploadsEveryTextureOnce)
{
    GlTestScene t(96, 80);
    ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
    knownScene(t, 0xFF000000u);
    CScene& s = t.scene();
    const CGraphObject& red = *s.GetObjectAt(0);
    qm::ObjectViews& views = s.GetObjectViews();
    ASSERT_EQ(s.Render(nullptr, 1, 0), 1);
    const uint64_t first = views.pixelsVersion(red);
    ASSERT_EQ(s.Render(nullptr, 1, 0), 1);
    EXPECT_EQ(views.pixelsVersion(red), first);
    CPixelBuffer out(qm::Rect{0, 0, kCanvasWidth, kCanvasHeight});
    ASSERT_EQ(s.Render(&out, 1, 0), 1);
    const uint64_t exported = views.pixelsVersion(red);
    EXPECT_NE(exported, first);
    ASSERT_EQ(s.Render(&out, 1, 0), 1);
    EXPECT_EQ(views.pixelsVersion(red), exported);
    ASSERT_EQ(s.Render(nullptr, 1, 0), 1);
    const uint64_t back = views.pixelsVersion(red);
    EXPECT_NE(back, exported);
    ASSERT_EQ(s.Render(nullptr, 1, 0), 1);
    EXPECT_EQ(views.pixelsVersion(red), back);
    // The window render shows the picture: red at the canvas's corner.
    uint32_t p = 0;
    int w = 0;
    int h = 0;
    t.canvas().GetViewSize(w, h);
    const qm::Rect canvas = GetSceneForm()->CanvasRectToScreen(qm::Rect{0, 0, kCanvasWidth, kCanvasHeight});
    glReadPixels(canvas.left + 10, h - 1 - (canvas.top + 8), 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &p);
    EXPECT_EQ(p & 0xFFFFFFu, 0xFF0000u);
}

// A window frame with its overlays (the selected object's edit frame, the
// selection area's outline), read back before it is shown.
std::vector<uint32_t> windowFrameWithOverlays(GlTestScene& t)
{
    CScene& s = t.scene();
    EXPECT_EQ(s.Render(nullptr, 1, 0), 1);
    s.DrawOverlays(&t.canvas(), nullptr);
    glFinish();
    int w = 0;
    int h = 0;
    t.canvas().GetViewSize(w, h);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Off-screen renders (an image export, a print, a group's or a thumbnail's
// composition) set up views of their own in the canvas's GL context: the
// next window frame, which draws nothing of the picture again when nothing
// changed, still draws its overlays where the objects are, at a zoom that
// shows the picture smaller than the window and at zooms that show it larger.
TEST(SceneRender, OverlaysStayOnTheirObjectsAfterAnOffscreenRender)
{
    constexpr int kWindowW = 200;
    constexpr int kWindowH = 160;
    GlTestScene t(kWindowW, kWindowH);
    ASSERT_TRUE(t.hasRenderer()) << "no headless GL context";
    CScene& s = t.scene();
    const int size[2] = {300, 240};
    s.SetCanvasSize(size);
    s.GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
    t.addFixed(150.0f, 120.0f, 40, 30, 0xFFB09000u)->SetSelected(1);
    qm::test::selectCanvasRect(s, 135.0f, 110.0f, 165.0f, 130.0f);
    const CSceneForm savedView = *GetSceneForm();

    struct Offscreen
    {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Offscreen> passes = {
        {"the picture rendered into a buffer",
         [&s] {
             CPixelBuffer out(qm::Rect{0, 0, 300, 240});
             ASSERT_EQ(s.Render(&out, 1, 0), 1);
         }},
        {"an off-screen composition at the output size",
         [&s] {
             qm::OffscreenPasses compose;
             compose.draw = [&s] {
                 const qm::DrawParams params{GetSceneForm(), 1, 1.0f};
                 for (int i = 0; i < s.GetObjectCount(); ++i)
                     s.GetObjectAt(i)->Draw(s.GetObjectViews(), params);
             };
             CPixelBuffer out(qm::Rect{0, 0, 800, 600});
             ASSERT_EQ(s.GetObjectViews().composeOffscreen(compose, out), 1);
         }},
    };
    for (const float zoom : {0.33f, 1.0f, 4.0f}) {
        // The object's centre in the middle of the window.
        CSceneForm* form = GetSceneForm();
        form->SetZoom(zoom);
        form->SetZoomCenter(CPointF(0.0f, 0.0f));
        form->SetPanOffset(CPointF(kWindowW / 2.0f - 150.0f * zoom, kWindowH / 2.0f - 120.0f * zoom));
        s.RefreshEditFrames();
        const std::vector<uint32_t> before = windowFrameWithOverlays(t);
        for (const Offscreen& pass : passes) {
            pass.run();
            const std::vector<uint32_t> after = windowFrameWithOverlays(t);
            size_t moved = 0;
            for (size_t i = 0; i < before.size(); ++i)
                moved += before[i] != after[i] ? 1 : 0;
            EXPECT_EQ(moved, 0u) << "pixels changed after " << pass.what << " at zoom " << zoom;
        }
    }
    *GetSceneForm() = savedView;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(SceneRender, PremultipliedBackground)
{
    EXPECT_EQ(qm::PremultipliedBackground(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(qm::PremultipliedBackground(0x80FFFFFFu), 0x80808080u);
    EXPECT_EQ(qm::PremultipliedBackground(0x00FFFFFFu), 0u);
}
