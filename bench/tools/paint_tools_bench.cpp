// The paint tools end to end, as the brush tool's benchmark measures it:
// 500 input events of one stroke with a 64-pixel tip across a 4000 x 3000
// paint object, each event painting its segment through the tool's engine,
// recording the undo rectangle (the tool's two captures) and uploading the
// changed rectangle into the object's texture on a headless GL context. Blur
// (plain and daub), erase, clone, light and saturation, each plain and,
// where the tool has it, in line mode (every event restores the pixels and
// paints the line from the press again); the spray gun sprays once per
// event (its timer tick) at the event's point.
// Side by side where the work compares: libmypaint's stroke with the same
// radius and dab distance as an eraser (erase), smudging (daub) and plain
// painting (clone, which lays a texture through the tip as paint lays a
// colour). The median and 99th percentile per event of every case are
// printed after the table. Single-threaded.
#include "bench/support/bench_ratio.h"
#include "bench/support/hard_round_brush.h"
#include "bench/support/paint_event_bench.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush.h"
#include "render/material/material_fill.h"
#include "scene/objects/object_host.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "tools/area_strokes.h"
#include "tools/area_tools.h"
#include "tools/erase_stroke.h"
#include "tools/gun_tool.h"
#include "tools/paint_drag.h"
#include "tools/palette_table.h"
#include "tools/tool_context.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <GL/gl.h>

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs two families of manually timed benchmarks over one wavy path of 500 points, the painting
// tools on a scene object and libmypaint on its own tiled surface. Static initialisation registers
// the cases of both, and the ratio entries at the end pair them by benchmark name. For a tool, the
// scene, brush and inputs are prepared untimed, then every iteration opens an undo step, builds a
// stroke from the tool's segment function and times each event up to the finished texture upload.
// Event times collect in a global whose destructor prints them. Both sides check their pixels
// after the loop, so a stroke that did nothing reports an error instead of a time.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kEvents = 500;
constexpr float kBrushSize = 64.0f;
// 25 percent of the size: a dab every 16 pixels.
constexpr float kSpacingPercent = 25.0f;
// Passed to libmypaint as the time between two events. Nothing waits for it: events follow each
// other as fast as they are handled.
constexpr double kEventSeconds = 1.0 / 120.0;
// An iteration is one whole stroke, so a tool case pools 5 x 499 = 2495 event times for its
// percentile when it is run once.
constexpr int kIterations = 5;

using Clock = std::chrono::steady_clock;

std::vector<qm::Point> strokeEvents()
{
    return qm::bench::wavyStrokeEvents(kEvents, kWidth, kHeight);
}

using qm::bench::medianOf;
using qm::bench::percentileOf;

// Every event's time of every case, printed after the table.
struct EventTimes
{
    // Keyed by the printed name, so repeated runs of a case append to the same list and the report
    // comes out in name order.
    std::map<std::string, std::vector<double>> cases;
    // Runs at static destruction, after main has returned, which puts these lines below the
    // benchmark table. The times are in seconds, hence the factor 1e3.
    ~EventTimes()
    {
        for (const auto& [name, times] : cases)
            std::printf("painttools.%s: median %.3f ms, p99 %.3f ms over %zu events (goal 4 / 8 ms)\n", name.c_str(),
                        medianOf(times) * 1e3, percentileOf(times, 0.99) * 1e3, times.size());
    }
} g_times;

// An opaque 4000 x 3000 paint object of colour checks (something for blur,
// light and saturation to change).
struct PaintScene : qm::bench::PaintEventScene
{
    PaintScene()
        : qm::bench::PaintEventScene(kWidth, kHeight, "qm_paint_tools_bench", [](CPixelBuffer& px) {
              // The exclusive or belongs to the last branch only: odd 24-pixel columns are
              // 0xFF3080C0 from top to bottom, while even columns alternate by row between
              // 0xFFC0A040 and 0xFFE08060. The mask leaves the top byte at FF, so every pixel
              // stays opaque.
              for (int y = 0; y < kHeight; ++y)
                  for (int x = 0; x < kWidth; ++x)
                      px.Data()[static_cast<size_t>(y) * kWidth + x] =
                          (x / 24) % 2 ? 0xFF3080C0u : 0xFFC0A040u ^ ((y / 24) % 2 ? 0x202020u : 0u);
          })
    {}
};

enum class Tool
{
    Blur,
    Daub,
    Erase,
    Clone,
    Light,
    Saturation,
    Gun,
};

// These words become part of both the registered benchmark names and the keys of the printed
// report. The ratio entries at the end spell the resulting names out, so a word changed here must
// be changed there too.
const char* nameOf(Tool tool)
{
    switch (tool) {
    case Tool::Blur:
        return "blur";
    case Tool::Daub:
        return "daub";
    case Tool::Erase:
        return "erase";
    case Tool::Clone:
        return "clone";
    case Tool::Light:
        return "light";
    case Tool::Saturation:
        return "saturation";
    case Tool::Gun:
        return "gun";
    }
    return "";
}

// What one stroke of a tool needs besides the brush.
struct ToolInputs
{
    // The pixels as they stood when a blur or daub stroke began. The blur inputs point at this
    // member and at the cells, so the struct has to stay where it is once those pointers are set.
    CPixelBuffer source;
    qm::SmudgeCells cells;
    qm::BlurInputs blur;
    std::array<int, 256> tones{};
    CPixelBuffer texture;
    // Declared before the gun, which is built on it: members are destroyed in reverse order, so
    // the gun goes first.
    std::unique_ptr<qm::ToolContext> context;
    std::unique_ptr<CGunTool> gun;
};

// Gives the stroke the function that paints one segment between two points. The lambdas hold
// references to the caller's object, brush and inputs, so those must outlive the stroke. The gun
// paints by point rather than by segment and gets an empty function, which the caller avoids by
// building no stroke for it.
qm::AreaStroke::Segment segmentOf(Tool tool, CPainterObject& target, CPaintBrush& brush, ToolInputs& in)
{
    switch (tool) {
    case Tool::Blur:
    case Tool::Daub:
        return [&](qm::Point a, qm::Point b, int first, std::vector<qm::Point>& pending) {
            return BlurSegment(target, brush, a, b, first, pending, in.blur);
        };
    case Tool::Erase:
        return [&](qm::Point a, qm::Point b, int first, std::vector<qm::Point>&) {
            return EraseSegment(target, brush, a, b, first, qm::PressurePair{});
        };
    case Tool::Clone:
        return [&](qm::Point a, qm::Point b, int first, std::vector<qm::Point>& pending) {
            return CloneSegment(target, brush, a, b, first, pending, in.texture);
        };
    case Tool::Light:
        return [&](qm::Point a, qm::Point b, int first, std::vector<qm::Point>& pending) {
            return LightSegment(target, brush, a, b, first, pending, in.tones.data(), 0);
        };
    case Tool::Saturation:
        return [&](qm::Point a, qm::Point b, int first, std::vector<qm::Point>& pending) {
            return SaturationSegment(target, brush, a, b, first, pending, 0.25f, 0);
        };
    case Tool::Gun:
        break;
    }
    return {};
}

// Measures one tool in one mode. All preparation, including the tables and the texture, happens
// before the loop, and only the times handed over by SetIterationTime count.
void BM_PaintToolEvent64(benchmark::State& state, Tool tool, int lineMode)
{
    PaintScene s;
    if (!s.hasGl()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    CPaintBrush brush = qm::bench::hardRoundBrush(kBrushSize, kSpacingPercent);
    brush.m_style = kBrushStylePaint;
    brush.BuildTipMask();
    if (tool == Tool::Erase)
        brush.BuildEraseTips();
    ToolInputs in;
    in.blur.daub = tool == Tool::Daub;
    in.blur.degree = 0.5f;
    in.blur.cells = &in.cells;
    // Filled for every tool, though only the light segment reads it.
    BuildToneTable(qm::kLightRangeMedium, 1.0f * 0.5f, in.tones.data(), 1);
    // One flat colour in spite of the variable's name. The texture takes the object's own pixel
    // rectangle, so it covers the whole stroke.
    if (tool == Tool::Clone) {
        CMaterial stripes;
        stripes.m_kind = kMaterialColor;
        stripes.m_color = 0xFF208040u;
        in.texture = CPixelBuffer(s.painter->GetPixelRect());
        FillPixelsWithMaterial(stripes, in.texture);
    }
    // The gun's size, degree and colour are set before its cell table is built. It needs a tool
    // context on the same scene.
    if (tool == Tool::Gun) {
        in.context = std::make_unique<qm::ToolContext>(*s.scene, *GetSceneForm());
        in.gun = std::make_unique<CGunTool>(*qm::ToolRowOf("CGunTool"), *in.context);
        in.gun->m_size = 64;
        in.gun->m_degree = 20;
        in.gun->m_color = 0xFF101010u;
        in.gun->BuildCellTable();
    }
    const std::vector<qm::Point> events = strokeEvents();
    // A full copy from before the first stroke, 12 million pixels or 48 MB, kept for the check
    // after the loop.
    const std::vector<uint32_t> before(s.painter->GetPixels().Data(),
                                       s.painter->GetPixels().Data() + s.painter->GetPixels().PixelCount());
    qm::ObjectViews& views = s.scene->GetObjectViews();
    std::vector<double> times;
    times.reserve(kEvents);
    for (auto _ : state) {
        times.clear();
        {
            // As the tool opens it.
            qm::UndoStep step = qm::UndoStep::Pixels(*s.painter, qm::LinePixelMode(lineMode));
            s.painter->UpdateSelectionMask();
            // Taken afresh for each stroke and outside the timed part, because the previous
            // iteration has already changed the object.
            if (tool == Tool::Blur || tool == Tool::Daub)
                in.source = s.painter->GetPixels();
            in.blur.source = &in.source;
            std::unique_ptr<qm::AreaStroke> stroke;
            // Declared after the undo step, so the stroke is destroyed first and the step closes
            // around it. Neither destructor is timed.
            if (tool != Tool::Gun)
                stroke = std::make_unique<qm::AreaStroke>(*s.painter, events[0], lineMode,
                                                          segmentOf(tool, *s.painter, brush, in));
            // Starts at 1 because point 0 is the press, which opened the stroke; that leaves 499
            // timed events.
            for (int i = 1; i < kEvents; ++i) {
                const qm::Point at = events[static_cast<size_t>(i)];
                const auto t0 = Clock::now();
                if (stroke)
                    stroke->Step(at);
                else
                    in.gun->SprayAt(*s.painter, at);
                s.painter->UpdateTexture(views);
                // GL may queue the upload and return at once. Waiting for it to complete puts its
                // cost into this event's time.
                glFinish();
                times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            }
        }
        // The manual time is in seconds: a median of 0.002 shows as 2 ms in the table.
        state.SetIterationTime(medianOf(times));
        // Line mode adds its own part to the key, as in "blur.line.event64" beside "blur.event64".
        std::string name = std::string(nameOf(tool)) + (lineMode ? ".line" : "") + ".event64";
        std::vector<double>& all = g_times.cases[name];
        all.insert(all.end(), times.begin(), times.end());
    }
    // The stroke changed the pixels under its last point.
    const qm::Point last = events.back();
    // One differing pixel in the 9 x 9 square around the last point is enough, and both loops stop
    // at it. The stroke must end at least 4 pixels inside the object for the index to stay within
    // the picture.
    bool changed = false;
    for (int dy = -4; dy <= 4 && !changed; ++dy)
        for (int dx = -4; dx <= 4 && !changed; ++dx) {
            const size_t i = static_cast<size_t>(last.y + dy) * kWidth + (last.x + dx);
            changed = s.painter->GetPixels().Data()[i] != before[i];
        }
    if (!changed)
        state.SkipWithError("the stroke left its end unchanged");
    state.counters["events"] = kEvents - 1;
}

enum class Peer
{
    Paint,
    Eraser,
    Smudge,
};

// Draws the same points with libmypaint. Its timed part has no texture upload, whereas the tools'
// time includes one, so the ratios charge that extra work to the tools.
void BM_MyPaintEvent64(benchmark::State& state, Peer peer)
{
    // Holds OpenMP regions started from this thread to a single thread. The setting stays in force
    // after this benchmark ends.
    omp_set_num_threads(1);
    const std::vector<qm::Point> events = strokeEvents();
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    const float radius = kBrushSize * 0.5f;
    const float spacing = kBrushSize * kSpacingPercent * 0.01f;
    // The setting is a natural logarithm: radius 32 is stored as about 3.47.
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
    // Radius 32 over spacing 16 gives 2 dabs per radius, the same 16-pixel distance as the tools'
    // brush. The other two dab rates are set to zero because libmypaint adds all three together.
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, radius / spacing);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.0f);
    if (peer == Peer::Eraser)
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_ERASER, 1.0f);
    if (peer == Peer::Smudge) {
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SMUDGE, 1.0f);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SMUDGE_LENGTH, 0.5f);
    }
    // Something to erase or smudge: one opaque pass of the stroke first.
    MyPaintBrush* under = mypaint_brush_new();
    mypaint_brush_from_defaults(under);
    // Half as wide again as the timed brush, 48 pixels against 32, so the timed stroke runs inside
    // paint that is already there.
    mypaint_brush_set_base_value(under, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius * 1.5f));
    mypaint_brush_set_base_value(under, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(under, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_new_stroke(under);
    MyPaintRectangle roi;
    for (const qm::Point p : events) {
        mypaint_surface_begin_atomic(surface);
        mypaint_brush_stroke_to(under, surface, static_cast<float>(p.x), static_cast<float>(p.y), 1.0f, 0.0f, 0.0f,
                                kEventSeconds);
        mypaint_surface_end_atomic(surface, &roi);
    }
    mypaint_brush_unref(under);
    std::vector<double> times;
    times.reserve(kEvents);
    for (auto _ : state) {
        times.clear();
        // Clears the brush's state, so that the new stroke does not continue from the end of the
        // previous one. The first point is then sent untimed, matching the press on the tools'
        // side.
        mypaint_brush_reset(brush);
        mypaint_brush_new_stroke(brush);
        mypaint_surface_begin_atomic(surface);
        mypaint_brush_stroke_to(brush, surface, static_cast<float>(events[0].x), static_cast<float>(events[0].y), 1.0f,
                                0.0f, 0.0f, kEventSeconds);
        mypaint_surface_end_atomic(surface, &roi);
        for (int i = 1; i < kEvents; ++i) {
            const qm::Point p = events[static_cast<size_t>(i)];
            const auto t0 = Clock::now();
            mypaint_surface_begin_atomic(surface);
            mypaint_brush_stroke_to(brush, surface, static_cast<float>(p.x), static_cast<float>(p.y), 1.0f, 0.0f, 0.0f,
                                    kEventSeconds);
            // The tiled surface queues its dabs and works them off here, so the end of the atomic
            // block has to lie inside the timed part. The rectangle it returns is not used.
            mypaint_surface_end_atomic(surface, &roi);
            times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        state.SetIterationTime(medianOf(times));
    }
    const qm::Point mid = events[kEvents / 2];
    const float alpha = mypaint_surface_get_alpha(surface, static_cast<float>(mid.x), static_cast<float>(mid.y), 2.0f);
    // The eraser must leave the middle nearly transparent, while paint and smudge must leave it
    // nearly opaque. Written as negated comparisons, so a NaN alpha fails as well.
    if (peer == Peer::Eraser ? !(alpha < 0.1f) : !(alpha > 0.9f))
        state.SkipWithError("libmypaint's stroke did not do its work at the stroke's middle");
    mypaint_brush_unref(brush);
    // The surface is the interface of the fixed tiled surface, so this one release covers both.
    mypaint_surface_unref(surface);
    state.counters["events"] = kEvents - 1;
}

struct Case
{
    Tool tool;
    int lineMode;
};

// Line mode is run for blur, erase and light only.
const Case kCases[] = {
    {Tool::Blur, 0},       {Tool::Blur, 1},  {Tool::Daub, 0},       {Tool::Erase, 0}, {Tool::Erase, 1},
    {Tool::Clone, 0},      {Tool::Light, 0}, {Tool::Light, 1},      {Tool::Saturation, 0}, {Tool::Gun, 0},
};

// Yields for example "BM_PaintTool_blur" and "BM_PaintTool_blur_line".
std::string benchName(const Case& c)
{
    return std::string("BM_PaintTool_") + nameOf(c.tool) + (c.lineMode ? "_line" : "");
}

// The constant exists only for its initialiser, which registers the cases before main runs.
const int kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(benchName(c).c_str(), BM_PaintToolEvent64, c.tool, c.lineMode)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(kIterations);
    const std::pair<const char*, Peer> peers[] = {
        {"BM_MyPaint_paint", Peer::Paint}, {"BM_MyPaint_eraser", Peer::Eraser}, {"BM_MyPaint_smudge", Peer::Smudge}};
    for (const auto& [name, peer] : peers)
        benchmark::RegisterBenchmark(name, BM_MyPaintEvent64, peer)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(kIterations);
    return 0;
}();

QM_BENCH_RATIO("painttools.erase.event64.vs_mypaint", "BM_PaintTool_erase", "BM_MyPaint_eraser");
QM_BENCH_RATIO("painttools.daub.event64.vs_mypaint", "BM_PaintTool_daub", "BM_MyPaint_smudge");
// Blur is set against the same smudge stroke as daub. Light, saturation, the gun and the line
// modes have no counterpart here and appear with their times alone.
QM_BENCH_RATIO("painttools.blur.event64.vs_mypaint", "BM_PaintTool_blur", "BM_MyPaint_smudge");
QM_BENCH_RATIO("painttools.clone.event64.vs_mypaint", "BM_PaintTool_clone", "BM_MyPaint_paint");

} // namespace
