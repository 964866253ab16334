#include "geometry/matrix3.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Whole outlines and meshes go through one matrix point by point; this is the
// per-point cost of that loop.
void BM_Matrix3Transform(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<CPointF> in(count);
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
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}
BENCHMARK(BM_Matrix3Transform)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
