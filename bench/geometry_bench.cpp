/*
 * Times three geometry jobs: sending a large array of points through one matrix, uniting a hundred
 * overlapping rings, and tracing a mask into contours that are then united. The inputs come from
 * fixed formulas and fixed random seeds, so runs are comparable. Where a job needs its own copy of
 * the input, the copy is made with the timer paused. The last benchmark chains the tracer and the
 * union, converting the integer contours to float polygon nodes between them, and that conversion
 * is timed too.
 */
#include "geometry/mask_buffer.h"
#include "geometry/matrix3.h"
#include "geometry/outline_trace.h"
#include "geometry/polygon_boolean.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Whole outlines and meshes go through one matrix point by point; this is the
// per-point cost of that loop.
void BM_Matrix3Transform(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<CPointF> in(count);
    // Lays the points out as a grid 4096 wide; the registered 1,048,576 points fill 256 rows.
    for (size_t i = 0; i < count; ++i)
        in[i] = CPointF(static_cast<float>(i % 4096), static_cast<float>(i / 4096));
    std::vector<CPointF> out(count);

    // Scale, rotation and translation are multiplied into one matrix beforehand, so the loop
    // measures only the transform of a point.
    CMatrix3 m;
    m.SetScale(CPointF(1.5f, 0.75f));
    CMatrix3 step;
    step.SetRotation(30.0f);
    m.Multiply(step);
    step.SetTranslation(CPointF(120.0f, -40.0f));
    m.Multiply(step);

    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            m.Transform(in[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler assume that the output is read, so the stores of a pass cannot be
        // left out.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}
BENCHMARK(BM_Matrix3Transform)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Selection areas combine polygon lists: 100 wavy rings of 1000 points each,
// overlapping in a chain, united.
qm::PolygonList wavyRings(int count, int points)
{
    qm::PolygonList list;
    // The standard fixes this generator's sequence, so the same seed gives the same rings
    // everywhere.
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        const float cx = static_cast<float>(i % 10) * 60.0f + static_cast<float>(rng() % 20);
        const float cy = static_cast<float>(i / 10) * 60.0f + static_cast<float>(rng() % 20);
        std::vector<CPointF> pts(points);
        for (int k = 0; k < points; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(points);
            // Radii run from 37 to 53 while centres lie about 60 apart, shifted by up to 19, so
            // neighbours generally overlap.
            const float r = 45.0f + 8.0f * std::sin(12.0f * a + static_cast<float>(i));
            pts[k] = CPointF(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        list.push_back(std::make_unique<CPolygonNode>(std::move(pts)));
    }
    return list;
}

void BM_UnitePolygonList(benchmark::State& state)
{
    const qm::PolygonList source = wavyRings(100, 1000);
    for (auto _ : state) {
        // UnitePolygonList works in place, so each pass needs a fresh list, built outside the
        // timing.
        state.PauseTiming();
        qm::PolygonList list;
        for (const auto& p : source)
            list.push_back(std::make_unique<CPolygonNode>(p->m_points));
        state.ResumeTiming();
        UnitePolygonList(list);
        if (list.empty())
            state.SkipWithError("union came back empty");
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_UnitePolygonList)->Unit(benchmark::kMillisecond);

// The magic wand's path: trace a mask of discs (about 100k contour points),
// then clean the contours with a union.
void BM_TraceThenUnite(benchmark::State& state)
{
    const int w = 2000, h = 2000;
    CMaskBuffer mask(w, h);
    std::mt19937 rng(3);
    for (int i = 0; i < 90; ++i) {
        const int cx = static_cast<int>(rng() % w), cy = static_cast<int>(rng() % h);
        // Radii range from 40 to 159. The test on x / 9 + y / 9 below leaves out every seventh
        // diagonal of 9-pixel cells, which cuts the discs up and multiplies the contour points.
        const int r = 40 + static_cast<int>(rng() % 120);
        for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r && (x / 9 + y / 9) % 7)
                    mask.Data()[y * w + x] = 255;
    }
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMaskBuffer work = mask;
        state.ResumeTiming();
        std::vector<qm::IntPolygon> contours;
        TraceMaskBufferOutlines(work, contours);
        qm::PolygonList list;
        // Reset in each pass, so the counter reports the points of one trace and not a running
        // total.
        points = 0;
        for (const auto& c : contours) {
            std::vector<CPointF> pts;
            pts.reserve(c.size());
            for (const qm::Point& p : c)
                pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
            points += pts.size();
            list.push_back(std::make_unique<CPolygonNode>(std::move(pts)));
        }
        UnitePolygonList(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["trace_points"] = static_cast<double>(points);
}
BENCHMARK(BM_TraceThenUnite)->Unit(benchmark::kMillisecond);

} // namespace
