// Dabs along a long stroke: our stamper (stamp composition and the per-dab
// composite under an open selection mask) against libmypaint's dab drawing
// on its fixed tiled surface, with the same dab size, hardness, spacing and
// dab positions, single-threaded.
#include "bench/support/bench_ratio.h"
#include "bench/support/hard_round_brush.h"
#include "geometry/point_f_array.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/brushes/paint_brush.h"
#include "render/stamping/brush_stamping.h"

#include <benchmark/benchmark.h>
#include <omp.h>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Outlines and drags without a history: each segment takes its own direction.
const CPointFArray kNoDrag;

constexpr int kCanvasWidth = 4000;
constexpr int kCanvasHeight = 3000;
constexpr float kBrushSize = 32.0f;
// 25 percent of the size: a dab every 8 pixels.
constexpr float kSpacingPercent = 25.0f;
constexpr int kStrokePoints = 4000;

// A long wavy stroke across the canvas, as a mouse or an outline gives it:
// short straight segments.
std::vector<CPointF> strokePath()
{
    std::vector<CPointF> pts;
    pts.reserve(kStrokePoints);
    for (int i = 0; i < kStrokePoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kStrokePoints - 1);
        pts.emplace_back(100.0f + t * (kCanvasWidth - 200.0f),
                         kCanvasHeight * 0.5f + 1200.0f * std::sin(t * 6.283185f * 3.0f));
    }
    return pts;
}

CPaintBrush hardRoundBrush()
{
    return qm::bench::hardRoundBrush(kBrushSize, kSpacingPercent);
}

// The dab centres our stamper uses on the stroke: spaced along the polyline
// with the carried distance, truncated to pixels.
std::vector<qm::Point> dabCentres(const std::vector<CPointF>& path, float spacing)
{
    CPointFArray pts;
    pts.Add(path[0]);
    float carry = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        SpacePointsAlongSegment(path[i - 1], path[i], spacing, pts, carry);
    std::vector<qm::Point> out;
    for (const CPointF& p : pts)
        out.push_back(qm::Point{qm::truncToInt(p.x), qm::truncToInt(p.y)});
    return out;
}

void BM_StampAlongPath(benchmark::State& state)
{
    CPaintBrush brush = hardRoundBrush();
    const std::vector<CPointF> path = strokePath();
    const size_t dabs = dabCentres(path, brush.GetSpacingPixels(1.0f)).size();
    CPixelBuffer canvas(qm::Rect{0, 0, kCanvasWidth, kCanvasHeight});
    canvas.Fill(0);
    // The selection mask of a paint object without a selection: open.
    std::vector<uint8_t> mask(canvas.PixelCount(), 255);
    for (auto _ : state) {
        float carry = 0.0f;
        float angle = 0.0f;
        for (size_t i = 1; i < path.size(); ++i)
            angle = StampBrushAlongPath(canvas, mask.data(), brush, path[i - 1], path[i], 0, i == 1 ? 1 : 0, carry,
                                        angle, 1, qm::PressurePair{}, kNoDrag);
        benchmark::DoNotOptimize(canvas.Data());
        benchmark::ClobberMemory();
    }
    const qm::Point p{qm::truncToInt(path[0].x), qm::truncToInt(path[0].y)};
    if ((canvas.Data()[static_cast<size_t>(p.y) * kCanvasWidth + p.x] >> 24) != 255)
        state.SkipWithError("the stroke left its start unpainted");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * dabs));
    state.counters["dabs"] = static_cast<double>(dabs);
}
BENCHMARK(BM_StampAlongPath)->Unit(benchmark::kMillisecond);

void BM_MyPaintDabs(benchmark::State& state)
{
    omp_set_num_threads(1);
    CPaintBrush brush = hardRoundBrush();
    const std::vector<qm::Point> centres = dabCentres(strokePath(), brush.GetSpacingPixels(1.0f));
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kCanvasWidth, kCanvasHeight);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    const float radius = kBrushSize * 0.5f;
    for (auto _ : state) {
        mypaint_surface_begin_atomic(surface);
        for (const qm::Point& c : centres)
            mypaint_surface_draw_dab(surface, static_cast<float>(c.x), static_cast<float>(c.y), radius, 0.0f, 0.0f,
                                     1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
        benchmark::ClobberMemory();
    }
    const float alpha =
        mypaint_surface_get_alpha(surface, static_cast<float>(centres[0].x), static_cast<float>(centres[0].y), 2.0f);
    if (!(alpha > 0.9f))
        state.SkipWithError("libmypaint left the stroke's start unpainted");
    mypaint_surface_unref(surface);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * centres.size()));
    state.counters["dabs"] = static_cast<double>(centres.size());
}
BENCHMARK(BM_MyPaintDabs)->Unit(benchmark::kMillisecond);

QM_BENCH_RATIO("brush.dabs32.vs_mypaint", "BM_StampAlongPath", "BM_MyPaintDabs");

} // namespace
