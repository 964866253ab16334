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
#include "bench/support/paint_event_bench.h"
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

std::vector<qm::Point> strokeEvents()
{
    return qm::bench::wavyStrokeEvents(kEvents, kWidth, kHeight);
}

using qm::bench::medianOf;
using qm::bench::percentileOf;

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

// The picture: one opaque white 4000 x 3000 paint object.
struct PaintScene : qm::bench::PaintEventScene
{
    PaintScene()
        : qm::bench::PaintEventScene(kWidth, kHeight, "qm_brush_tool_bench",
                                     [](CPixelBuffer& px) { px.Fill(0xFFFFFFFFu); })
    {}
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
