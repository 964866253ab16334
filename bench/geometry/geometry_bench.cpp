/*
 * Times the geometry code's heavier operations with Google Benchmark: point transforms, polygon
 * unions, mask tracing followed by a union, mask rendering, outline building and the listing of
 * segments into cells. Inputs are generated before the timed loop, the random ones from fixed
 * seeds, so repeated runs do the same work. The two union benchmarks need a fresh input in each
 * iteration and copy it with the clock paused; anything placed after ResumeTiming counts towards
 * the result.
 */
#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/raster/polygon_boolean.h"
#include "geometry/raster/segment_cell_grid.h"
#include "geometry/shapes/compound_shape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Whole outlines and meshes go through one matrix point by point; this is the
// per-point cost of that loop.
void BM_Matrix3Transform(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<CPointF> in(count);
    // The points fill a grid 4096 wide: i = 5000 gives (904, 1), and the registered 1 << 20 points
    // take up 256 rows.
    for (size_t i = 0; i < count; ++i)
        in[i] = CPointF(static_cast<float>(i % 4096), static_cast<float>(i / 4096));
    std::vector<CPointF> out(count);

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
        // Nothing else reads out, so without these two calls the compiler would be free to drop
        // the inner loop as dead work.
        benchmark::DoNotOptimize(out.data());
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
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        // Ten rings to a row, 60 apart, each shifted by 0 to 19 both ways: ring 37 is in column 7,
        // row 3, so it starts from (420, 180).
        const float cx = static_cast<float>(i % 10) * 60.0f + static_cast<float>(rng() % 20);
        const float cy = static_cast<float>(i / 10) * 60.0f + static_cast<float>(rng() % 20);
        std::vector<CPointF> pts(points);
        for (int k = 0; k < points; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(points);
            // Twelve lobes move the radius between 37 and 53, and the ring number shifts their
            // phase so the rings aren't copies of one another. The mean radius of 45 is more than
            // half the spacing, which makes neighbours overlap.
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
        state.PauseTiming();
        // The union works on the list in place, so it is rebuilt from source each time. The list
        // is destroyed at the end of the loop body, with the clock running again, so freeing the
        // result is part of the time.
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
        const int r = 40 + static_cast<int>(rng() % 120);
        // The disc's bounding box is clipped to the mask, then 9 x 9 tiles whose column and row
        // add up to a multiple of 7 are left out. At x = 30, y = 36 the tiles are 3 and 4, so the
        // pixel is skipped; at x = 40 they are 4 and 4, so it is set. The gaps add many contour
        // points.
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
        // Starting again from zero makes the counter show the points of one trace, not a sum over
        // the iterations.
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

// A wavy closed outline of n cubic nodes around the centre of a 2000 x 2000
// mask: the polygon build (cubics to quadratics) and the fill together.
void addStar(CCompoundShape& shape, int n)
{
    auto sp = std::make_unique<CSubPath>();
    CPathNodeArray& nodes = sp->EnsureNodes();
    const float step = 6.2831853f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float a = step * static_cast<float>(i);
        // Anchors alternate between radius 900 and 840, so they stay within 100 to 1900 and inside
        // the 2000 x 2000 mask.
        const float r = 900.0f - 60.0f * static_cast<float>(i % 2);
        CPathNode node{};
        node.m_anchor = CPointF(1000.0f + r * std::cos(a), 1000.0f + r * std::sin(a));
        // Controls along the tangent, a third of the way to the neighbours.
        const CPointF t(-std::sin(a) * r * step / 3.0f, std::cos(a) * r * step / 3.0f);
        // The controls mirror each other about the anchor, so the curve has no corner there. With
        // n = 5000 and r = 900 the arc to the next node is about 1.13 and each control lies about
        // 0.38 away.
        node.m_inControl = CPointF(node.m_anchor.x - t.x, node.m_anchor.y - t.y);
        node.m_outControl = CPointF(node.m_anchor.x + t.x, node.m_anchor.y + t.y);
        nodes.Add(node);
    }
    shape.GetSubPaths().Add(std::move(sp));
}

void BM_CompoundShapeRenderMask(benchmark::State& state)
{
    CCompoundShape shape;
    addStar(shape, static_cast<int>(state.range(0)));
    CMaskBuffer mask(0, 0, 2000, 2000);
    for (auto _ : state) {
        // Clearing is timed along with the render; it keeps one iteration's pixels out of the
        // next.
        mask.Fill(0);
        shape.RenderMask(mask, 1, 0.0f, 0.0f, 0.0f);
        benchmark::DoNotOptimize(mask.Data());
    }
}
BENCHMARK(BM_CompoundShapeRenderMask)->Arg(5000)->Unit(benchmark::kMillisecond);

// Builds the same outline as the mask benchmark but fills nothing, so the two times together show
// how the cost divides.
void BM_CompoundShapeBuildPolygon(benchmark::State& state)
{
    CCompoundShape shape;
    addStar(shape, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(shape.BuildOutlinePolygon());
}
BENCHMARK(BM_CompoundShapeBuildPolygon)->Arg(5000)->Unit(benchmark::kMillisecond);

// A closed outline of straight pieces in pixels (a zigzag ring) listed into
// the per-pixel cells of the pipe decoration with band 4.
void BM_RasterizeSegmentCells(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    COutlinePolygon poly;
    const float step = 6.2831853f / static_cast<float>(n);
    qm::ContourBuilder b(CPointF(900.0f, 500.0f));
    // Point 0 is the builder's start at (900, 500), hence i from 1. For n = 1000 neighbours are
    // about 2.5 pixels apart along the ring and 6 across it, so a segment is about 6.5 long.
    for (int i = 1; i < n; ++i) {
        const float a = step * static_cast<float>(i);
        const float r = 400.0f - 6.0f * static_cast<float>(i % 2);
        b.lineTo(CPointF(500.0f + r * std::cos(a), 500.0f + r * std::sin(a)));
    }
    poly.AddContour(b.close().build());
    for (auto _ : state) {
        SegmentCellGrid grid;
        grid.Reset(qm::Rect{0, 0, 1000, 1000});
        poly.RasterizeSegmentCells(grid, 4);
        benchmark::DoNotOptimize(grid.heads.data());
        // Cells are released for each grid before it goes out of scope, off the clock, so the time
        // covers the reset and the listing.
        state.PauseTiming();
        FreeCoverageCells(grid);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RasterizeSegmentCells)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
