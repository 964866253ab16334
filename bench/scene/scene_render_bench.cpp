// The picture rendered into a pixel buffer (export, saving an image): 100
// decorated objects on a 2000 x 2000 canvas composed through the tile
// renderer, over an opaque background and over a half-transparent one (the
// alpha pass composes a second time for the coverage). The objects' own
// pixels are rendered before timing (a repaint of an unchanged picture only
// composes); the cold case renders them too. No peer renders this picture,
// so these are plain figures; the ratio line is the alpha pass's cost.
#include "bench/scene/render_picture.h"
#include "bench/support/bench_ratio.h"
#include "geometry/raster/pixel_buffer.h"
#include "bench/support/large_block_heap.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct RenderBench
{
    explicit RenderBench(uint32_t background)
    {
        scene.AttachCanvasWnd(&canvas);
        qm::bench::fillPicture(scene, 100);
        scene.GetProjectSet().m_backgroundColor = background;
    }
    qm::bench::BenchDataFolder folder;
    qm::bench::RenderCanvas canvas;
    CScene scene;
    CPixelBuffer out{qm::Rect{0, 0, qm::bench::kPictureSide, qm::bench::kPictureSide}};
};

void renderWarm(benchmark::State& state, uint32_t background)
{
    RenderBench b(background);
    if (!b.scene.GetGlSide() || !b.scene.Render(&b.out, 1, 0)) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        b.scene.Render(&b.out, 1, 0);
        benchmark::DoNotOptimize(b.out.Data());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(b.out.PixelCount()) * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderPicture100_2000_Opaque(benchmark::State& state)
{
    renderWarm(state, 0xFFFFFFFFu);
}
BENCHMARK(BM_RenderPicture100_2000_Opaque)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_RenderPicture100_2000_HalfTransparent(benchmark::State& state)
{
    renderWarm(state, 0x80FFFFFFu);
}
BENCHMARK(BM_RenderPicture100_2000_HalfTransparent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every object's pixels rendered as well: the first export of a picture
// just loaded.
void BM_RenderPicture100_2000_Cold(benchmark::State& state)
{
    RenderBench b(0xFFFFFFFFu);
    if (!b.scene.GetGlSide()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        b.scene.InvalidateAllObjects();
        b.scene.Render(&b.out, 1, 0);
        benchmark::DoNotOptimize(b.out.Data());
    }
}
BENCHMARK(BM_RenderPicture100_2000_Cold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QM_BENCH_RATIO("render.picture100x2000.alpha_pass_vs_opaque", "BM_RenderPicture100_2000_HalfTransparent",
               "BM_RenderPicture100_2000_Opaque");

} // namespace
