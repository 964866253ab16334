#pragma once
// What the paint tools' event benchmarks share: the wavy stroke of input
// events across a large paint object, the median and percentile of event
// times, and the picture: one opaque paint object on a headless canvas,
// selected, with the undo manager and its texture made once.

#include "bench/support/headless_scene.h"
#include "geometry/raster/pixel_buffer.h"
#include "scene/objects/painter_object.h"
#include "scene/undo/command_manager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::bench {

// A wavy stroke from the left edge of a width x height object to the right
// one: with 500 events over 4000 pixels about 8 pixels per event, as a
// quick hand moves a mouse.
inline std::vector<qm::Point> wavyStrokeEvents(int events, int width, int height)
{
    std::vector<qm::Point> pts;
    for (int i = 0; i < events; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(events - 1);
        pts.push_back(qm::Point{static_cast<int>(100.0f + t * (static_cast<float>(width) - 200.0f)),
                                static_cast<int>(static_cast<float>(height) * 0.5f +
                                                 900.0f * std::sin(t * 6.283185f * 2.0f))});
    }
    return pts;
}

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

inline double percentileOf(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The picture: a width x height paint object filled by fill, in a data
// folder of its own (named after folderName) that goes afterwards.
struct PaintEventScene
{
    PaintEventScene(int width, int height, const std::string& folderName,
                    const std::function<void(CPixelBuffer&)>& fill)
        : canvas(1280, 1024)
    {
        folder = (std::filesystem::temp_directory_path() / folderName).string();
        std::filesystem::create_directories(folder);
        qm::SetAppDirOverride(folder);
        scene = std::make_unique<CScene>();
        scene->AttachCanvasWnd(&canvas);
        qm::CommandManagerOf(*scene);
        CPixelBuffer px(qm::Rect{0, 0, width, height});
        fill(px);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = p.get();
        painter->SetSelected(1);
        scene->AddObject(std::move(p));
        painter->UpdateTexture(scene->GetObjectViews());
        glFinish();
    }
    ~PaintEventScene()
    {
        if (scene->GetGlSide())
            scene->DetachCanvasWnd();
        scene.reset();
        qm::SetAppDirOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    PaintEventScene(const PaintEventScene&) = delete;
    PaintEventScene& operator=(const PaintEventScene&) = delete;
    bool hasGl() const { return scene->GetGlSide() != nullptr; }

    std::string folder;
    HeadlessCanvas canvas;
    std::unique_ptr<CScene> scene;
    CPainterObject* painter = nullptr;
};

} // namespace qm::bench
