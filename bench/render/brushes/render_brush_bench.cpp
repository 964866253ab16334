// Stamp preparation at the start of a stroke: a large turned brush through
// the off-screen GL pass (headless Mesa), the same brush turned on the
// processor, and a small plain brush. No peer library prepares brush
// stamps, so these are plain timings.
#include "bench/support/headless_renderer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/brushes/paint_brush.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/gl/gl_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

CGLRenderer* renderer()
{
    return qm::bench::headlessRenderer();
}

CPaintBrush turnedBrush(float size)
{
    CPaintBrush b;
    b.m_size = size;
    b.m_aspect = 0.5f;
    b.m_angle = 30.0f;
    return b;
}

void BM_PrepareStampTurnedGl(benchmark::State& state)
{
    if (!renderer()->IsCreated()) {
        state.SkipWithError("no GL");
        return;
    }
    qm::setStrokeTextureUpload(qm::uploadStrokeTextureGl);
    qm::setTurnedStampPass(qm::turnedStampPassGl);
    CPaintBrush b = turnedBrush(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        b.PrepareStamp();
        benchmark::DoNotOptimize(b.GetStampImage());
    }
    qm::setTurnedStampPass(nullptr);
    qm::setStrokeTextureUpload(nullptr);
}
BENCHMARK(BM_PrepareStampTurnedGl)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_PrepareStampTurnedCpu(benchmark::State& state)
{
    CPaintBrush b = turnedBrush(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        b.PrepareStamp();
        benchmark::DoNotOptimize(b.GetStampImage());
    }
}
BENCHMARK(BM_PrepareStampTurnedCpu)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_PrepareStampPlain(benchmark::State& state)
{
    CPaintBrush b;
    b.m_size = static_cast<float>(state.range(0));
    for (auto _ : state) {
        b.PrepareStamp();
        benchmark::DoNotOptimize(b.GetStampImage());
    }
}
BENCHMARK(BM_PrepareStampPlain)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
