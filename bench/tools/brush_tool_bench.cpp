// The brush tool end to end: 500 input events of one stroke with a 64-pixel
// brush across a 4000 x 3000 paint object, each event stamping its segment,
// recording the undo rectangle (the tool's two captures) and uploading the
// changed rectangle into the object's texture on a headless GL context.
// Side by side: the same stroke through libmypaint (mypaint_brush_stroke_to
// on its fixed tiled surface, same radius and dab spacing), one event at a
// time. Each benchmark iteration is one whole stroke and reports the median
// event time of that stroke; the 99th percentile over all events is printed
// after the table. Single-threaded.
#include "bench/support/bench_ratio.h"
#include "bench/support/hard_round_brush.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/object_host.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "tools/brush_stroke.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <GL/gl.h>

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kEvents = 500;
constexpr float kBrushSize = 64.0f;
// 25 percent of the size: a dab every 16 pixels.
constexpr float kSpacingPercent = 25.0f;
// Input at 120 Hz.
constexpr double kEventSeconds = 1.0 / 120.0;

using Clock = std::chrono::steady_clock;

// A wavy stroke from the left edge to the right one: about 8 pixels per
// event, as a quick hand moves a mouse.
std::vector<qm::Point> strokeEvents()
{
    std::vector<qm::Point> pts;
    for (int i = 0; i < kEvents; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kEvents - 1);
        pts.push_back(qm::Point{static_cast<int>(100.0f + t * (kWidth - 200.0f)),
                                static_cast<int>(kHeight * 0.5f + 900.0f * std::sin(t * 6.283185f * 2.0f))});
    }
    return pts;
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double percentileOf(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Every event's time of both sides, printed after the table.
struct EventTimes
{
    std::vector<double> ours;
    std::vector<double> peer;
    ~EventTimes()
    {
        if (!ours.empty())
            std::printf("brushtool.event64: median %.3f ms, p99 %.3f ms over %zu events (goal 4 / 8 ms)\n",
                        medianOf(ours) * 1e3, percentileOf(ours, 0.99) * 1e3, ours.size());
        if (!peer.empty())
            std::printf("brushtool.event64.mypaint: median %.3f ms, p99 %.3f ms over %zu events\n",
                        medianOf(peer) * 1e3, percentileOf(peer, 0.99) * 1e3, peer.size());
    }
} g_times;

// The canvas window of the program, drawing into a headless EGL surface.
class HeadlessCanvas : public qm::CanvasWindow
{
public:
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t backgroundArgb) override
    {
        return qm::MakeSceneGlSide(qm::CreateHeadlessGlSurface(64, 64), backgroundArgb);
    }
    void GetClientSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    void Redraw() override {}
};

// The picture: one opaque white 4000 x 3000 paint object on a headless
// canvas, selected, with the undo manager; its texture made once.
struct PaintScene
{
    PaintScene()
    {
        folder = (std::filesystem::temp_directory_path() / "qm_brush_tool_bench").string();
        std::filesystem::create_directories(folder);
        qm::SetAppDirOverride(folder);
        scene = std::make_unique<CScene>();
        scene->AttachCanvasWnd(&canvas);
        qm::CommandManagerOf(*scene);
        CPixelBuffer px(qm::Rect{0, 0, kWidth, kHeight});
        px.Fill(0xFFFFFFFFu);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = p.get();
        painter->SetSelected(1);
        scene->AddObject(std::move(p));
        painter->UpdateTexture(scene->GetObjectViews());
        glFinish();
    }
    ~PaintScene()
    {
        if (scene->GetGlSide())
            scene->DetachCanvasWnd();
        scene.reset();
        qm::SetAppDirOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool hasGl() const { return scene->GetGlSide() != nullptr; }

    std::string folder;
    HeadlessCanvas canvas;
    std::unique_ptr<CScene> scene;
    CPainterObject* painter = nullptr;
};

void BM_BrushToolEvent64(benchmark::State& state)
{
    PaintScene s;
    if (!s.hasGl()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    CPaintBrush brush = qm::bench::hardRoundBrush(kBrushSize, kSpacingPercent);
    const std::vector<qm::Point> events = strokeEvents();
    qm::ObjectViews& views = s.scene->GetObjectViews();
    std::vector<double> times;
    times.reserve(kEvents);
    for (auto _ : state) {
        times.clear();
        {
            // As the tool opens it.
            qm::UndoStep step = qm::UndoStep::Pixels(*s.painter, qm::PixelStepMode::Strokes);
            qm::BrushStroke stroke(*s.painter, brush, events[0], 0, 0);
            for (int i = 1; i < kEvents; ++i) {
                const auto t0 = Clock::now();
                stroke.Step(events[static_cast<size_t>(i)], false, qm::PressurePair{});
                s.painter->UpdateTexture(views);
                glFinish();
                times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        }
        state.SetIterationTime(medianOf(times));
        g_times.ours.insert(g_times.ours.end(), times.begin(), times.end());
    }
    const qm::Point mid = events[kEvents / 2];
    if (s.painter->GetPixels().Data()[static_cast<size_t>(mid.y) * kWidth + mid.x] == 0xFFFFFFFFu)
        state.SkipWithError("the stroke left its middle unpainted");
    state.counters["events"] = kEvents - 1;
}
BENCHMARK(BM_BrushToolEvent64)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_MyPaintEvent64(benchmark::State& state)
{
    omp_set_num_threads(1);
    const std::vector<qm::Point> events = strokeEvents();
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    const float radius = kBrushSize * 0.5f;
    const float spacing = kBrushSize * kSpacingPercent * 0.01f;
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, radius / spacing);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.0f);
    std::vector<double> times;
    times.reserve(kEvents);
    for (auto _ : state) {
        times.clear();
        mypaint_brush_reset(brush);
        mypaint_brush_new_stroke(brush);
        mypaint_surface_begin_atomic(surface);
        mypaint_brush_stroke_to(brush, surface, static_cast<float>(events[0].x), static_cast<float>(events[0].y), 1.0f,
                                0.0f, 0.0f, kEventSeconds);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
        for (int i = 1; i < kEvents; ++i) {
            const qm::Point p = events[static_cast<size_t>(i)];
            const auto t0 = Clock::now();
            mypaint_surface_begin_atomic(surface);
            mypaint_brush_stroke_to(brush, surface, static_cast<float>(p.x), static_cast<float>(p.y), 1.0f, 0.0f, 0.0f,
                                    kEventSeconds);
            mypaint_surface_end_atomic(surface, &roi);
            times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        state.SetIterationTime(medianOf(times));
        g_times.peer.insert(g_times.peer.end(), times.begin(), times.end());
    }
    const qm::Point mid = events[kEvents / 2];
    const float alpha = mypaint_surface_get_alpha(surface, static_cast<float>(mid.x), static_cast<float>(mid.y), 2.0f);
    if (!(alpha > 0.9f))
        state.SkipWithError("libmypaint left the stroke's middle unpainted");
    mypaint_brush_unref(brush);
    mypaint_surface_unref(surface);
    state.counters["events"] = kEvents - 1;
}
BENCHMARK(BM_MyPaintEvent64)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

QM_BENCH_RATIO("brushtool.event64.vs_mypaint", "BM_BrushToolEvent64", "BM_MyPaintEvent64");

} // namespace
