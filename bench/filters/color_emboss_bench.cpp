// Color Emboss's Process with the defaults (a colour background filled the
// way the UI thread fills it) on 1000 x 1000 and 4000 x 3000 pictures. No
// library does the same work, so there is no ratio line: the figures stand
// alone (bench.md), with the material fill timed beside them for scale.
#include "filters/pixels/color_emboss.h"

#include "geometry/raster/pixel_buffer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// A picture with structure (soft blobs and noise), opaque.
CPixelBuffer picture(int w, int h)
{
    CPixelBuffer p(qm::Rect{0, 0, w, h});
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = static_cast<uint32_t>(((x / 37 + y / 29) % 7) * 30 + (rng() & 15));
            p.Data()[static_cast<size_t>(y) * w + x] = 0xff000000u | (v << 16) | ((v / 2) << 8) | (255 - v);
        }
    return p;
}

void BM_ColorEmbossProcess(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const CPixelBuffer source = picture(w, h);
    CColorEmbossParams params;
    const CPixelBuffer background = qm::fillBackground(params.m_background, w, h);
    CPixelBuffer result;
    qm::processColorEmboss(source, result, params, &background);
    // A sensible result: opaque, and not the background alone.
    if (result.PixelCount() != source.PixelCount() || (result.Data()[w * (h / 2) + w / 2] >> 24) != 0xff ||
        result.IsSamePixels(background)) {
        state.SkipWithError("Color Emboss made no relief");
        return;
    }
    for (auto _ : state) {
        qm::processColorEmboss(source, result, params, &background);
        benchmark::DoNotOptimize(result.Data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w) * h);
}
BENCHMARK(BM_ColorEmbossProcess)->Args({1000, 1000})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackgroundFill(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    CColorEmbossParams params;
    for (auto _ : state) {
        CPixelBuffer background = qm::fillBackground(params.m_background, w, h);
        benchmark::DoNotOptimize(background.Data());
    }
}
BENCHMARK(BM_BackgroundFill)->Args({1000, 1000})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

