// A 1000 x 1000 star with five decorations of softness 10 (drop shadow,
// outer edge, face, "3D Style" face, inner edge) rendered in fill mode, one
// thread, shadows through the headless GL back-end. No peer library draws
// decorations, so this is a plain timing.
#include "bench/render/decorations/decoration_scene.h"
#include "bench/support/headless_renderer.h"
#include "geometry/raster/pixel_buffer.h"
#include "bench/support/large_block_heap.h"
#include "render/decorations/gl_render_device.h"
#include "render/gl/gl_renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The heap policy the program sets at start.
CGLRenderer* renderer()
{
    return qm::bench::headlessRenderer();
}

qm::RenderContext glContext()
{
    static qm::GlRenderDevice device(*renderer());
    qm::RenderContext ctx;
    ctx.device = &device;
    return ctx;
}

std::unique_ptr<CStyledShape> makeBenchShape()
{
    auto shape = std::make_unique<CStyledShape>();
    shape->m_outline = qm::bench::makeStar(500.0f, 500.0f, 470.0f, 200.0f, 5);
    qm::bench::addShowcaseDecorations(*shape->m_decorations, 10, true, 1.0f);
    auto inner = std::make_unique<CEdgeDecoration>();
    inner->m_edgeType = kEdgeInner;
    inner->m_width = 4.0f;
    inner->m_softness = 10;
    inner->m_material.m_color = 0x80ffffff;
    shape->m_decorations->Add(std::move(inner));
    return shape;
}

void BM_RenderDecoratedStar1000(benchmark::State& state)
{
    if (!renderer()->IsCreated()) {
        state.SkipWithError("no GL");
        return;
    }
    auto shape = makeBenchShape();
    const qm::RenderContext ctx = glContext();
    std::unique_ptr<CPixelBuffer> rendered;
    shape->Render(ctx, rendered);
    if (!rendered || rendered->Width() < 900) {
        state.SkipWithError("nothing rendered");
        return;
    }
    state.counters["width"] = rendered->Width();
    state.counters["height"] = rendered->Height();
    for (auto _ : state) {
        shape->Render(ctx, rendered);
        benchmark::DoNotOptimize(rendered->Data());
    }
}
BENCHMARK(BM_RenderDecoratedStar1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same set without the drop shadow: the part that runs on the processor.
void BM_RenderDecoratedStar1000NoShadow(benchmark::State& state)
{
    auto shape = makeBenchShape();
    shape->m_decorations->RemoveAt(0);
    const qm::RenderContext ctx;
    std::unique_ptr<CPixelBuffer> rendered;
    for (auto _ : state) {
        shape->Render(ctx, rendered);
        benchmark::DoNotOptimize(rendered->Data());
    }
}
BENCHMARK(BM_RenderDecoratedStar1000NoShadow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
