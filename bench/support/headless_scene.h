#pragma once
// A scene on a headless canvas for the demo programs: the canvas window
// that makes an EGL renderer of a fixed size, one frame drawn the way the
// canvas draws it (render what changed, upload, compose every object over
// the paper, overlays on top) and read back, and the frame written as a PNG.

#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl_api.h"
#include "platform/image/ximage.h"
#include "render/gl/gl_renderer.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::bench {

class HeadlessCanvas : public qm::CanvasWindow
{
public:
    HeadlessCanvas(int width, int height) : m_width(width), m_height(height) {}
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t background) override
    {
        return qm::MakeSceneGlSide(qm::CreateHeadlessGlSurface(m_width, m_height), background);
    }
    void GetClientSize(int& w, int& h) const override
    {
        w = m_width;
        h = m_height;
    }
    void Redraw() override {}

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
};

// A white canvas of the size with a scene attached, its settings blobs in a
// temporary data folder (named after tempPrefix) that goes afterwards; body's
// result, or 1 when no headless GL context can be had.
inline int runOnHeadlessScene(int width, int height, const char* tempPrefix,
                              const std::function<int(CScene&, const HeadlessCanvas&)>& body)
{
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(tempPrefix) + "-XXXXXX")).string();
    if (!mkdtemp(folder.data()))
        return 1;
    qm::SetAppDirOverride(folder);
    int status = 1;
    {
        HeadlessCanvas canvas(width, height);
        CScene scene;
        const int size[2] = {width, height};
        scene.SetCanvasSize(size);
        scene.GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
        scene.AttachCanvasWnd(&canvas);
        if (scene.GetGlSide())
            status = body(scene, canvas);
        else
            std::fprintf(stderr, "no headless GL context\n");
    }
    qm::SetAppDirOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}

// Renders what changed, uploads, draws every object over the paper, then
// the overlays (window pixels, the system GL current), and reads the frame
// back (rows bottom-up).
inline std::vector<uint32_t> drawSceneFrame(CScene& scene, const HeadlessCanvas& canvas,
                                            const std::function<void()>& overlays = {})
{
    const int w = canvas.width(), h = canvas.height();
    CGLRenderer& renderer = scene.GetGlSide()->Renderer();
    qm::ObjectViews& views = scene.GetObjectViews();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        scene.GetObjectAt(i)->RenderIfChanged(views);
        scene.GetObjectAt(i)->UpdateTexture(views);
    }
    renderer.MakeCurrent(0);
    renderer.SetGridShown(0);
    renderer.SetTargetRect(qm::Rect{0, 0, w, h});
    renderer.SetupView(w, h, -1, -1, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const qm::DrawParams params{GetSceneForm(), 0, 1.0f};
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        scene.GetObjectAt(i)->Draw(views, params);
    if (overlays) {
        // Overlays are flat colour: the objects' last texture stays out.
        glDisable(GL_TEXTURE_2D);
        qm::GlApi* previous = qm::SetCurrentGl(&qm::SystemGl());
        overlays();
        qm::SetCurrentGl(previous);
    }
    glFinish();
    std::vector<uint32_t> bottomUp(static_cast<size_t>(w) * h);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    return bottomUp;
}

inline bool writeFramePng(const std::vector<uint32_t>& bottomUp, int width, int height, const std::string& path)
{
    CxImage image;
    if (!image.Create(width, height, 24))
        return false;
    // Both the framebuffer and the kit's rows run bottom-up.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = bottomUp[static_cast<size_t>(y) * width + x];
            qm::RgbQuad q;
            q.rgbBlue = static_cast<uint8_t>(c);
            q.rgbGreen = static_cast<uint8_t>(c >> 8);
            q.rgbRed = static_cast<uint8_t>(c >> 16);
            image.SetPixelColor(x, y, q);
        }
    return image.Save(path.c_str(), qm::kImageFormatPng);
}

} // namespace qm::bench
