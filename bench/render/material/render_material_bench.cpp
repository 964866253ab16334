// Material fills of a 4000 x 3000 buffer: an image texture tiled over it, and
// a gradient followed by a texture effect. The tiled fill is set against a
// plain fill of the same buffer (the memory-bandwidth floor).
#include "geometry/raster/pixel_buffer.h"
#include "bench/support/large_block_heap.h"
#include "render/effects/texture_effect_registry.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "render/images/image_file_reader.h"
#include "render/material/material.h"
#include "render/material/material_fill.h"

#include "bench/support/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kTile = 256;

// The heap policy the program sets at start.
// The program's image reader, as installed at start-up.
const bool g_imageReader = [] {
    static qm::ImageFileReader reader;
    qm::setImageReader(&reader);
    return true;
}();

CPixelBuffer& target()
{
    static CPixelBuffer pixels(qm::Rect{0, 0, kWidth, kHeight});
    return pixels;
}

const std::string& tileImage()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "qm_bench_tile.tga").string();
        std::vector<uint32_t> px(static_cast<size_t>(kTile) * kTile);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                px[static_cast<size_t>(y) * kTile + x] =
                    0xff000000u | static_cast<uint32_t>(x << 16 | y << 8 | (x ^ y));
        CImageFile file;
        file.Save(p, 0, 0, kTile, kTile, px.data());
        return p;
    }();
    return path;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * int64_t(kWidth) * kHeight * 4);
}

void BM_ImageFillTiled(benchmark::State& state)
{
    CMaterial material;
    material.m_kind = kMaterialImage;
    material.SetImagePath(tileImage());
    material.ImagePart()->m_adjustment.tilingMode = static_cast<int>(state.range(0));
    CPixelBuffer& pixels = target();
    FillWithMaterial(material, pixels, 0, nullptr, nullptr);
    if (pixels.Data()[2 * kTile + 1] != pixels.Data()[1]) { // both modes repeat every two tiles
        state.SkipWithError("the tile did not repeat");
        return;
    }
    for (auto _ : state) {
        FillWithMaterial(material, pixels, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(pixels.Data());
    }
    setBytes(state);
}
BENCHMARK(BM_ImageFillTiled)
    ->Arg(qm::kTileRepeat)
    ->Arg(qm::kTileMirrored)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: writing every pixel of the buffer once.
void BM_PlainFill(benchmark::State& state)
{
    CPixelBuffer& pixels = target();
    for (auto _ : state) {
        pixels.Fill(0xff336699u);
        benchmark::DoNotOptimize(pixels.Data());
    }
    setBytes(state);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GradientEffectFill(benchmark::State& state)
{
    CMaterial material;
    material.m_kind = kMaterialGradient;
    CVaryColor gradient;
    gradient.m_type = kGradientLine;
    material.SetVaryColor(gradient);
    material.m_effect = CTextureEffectHolder(*GetTextureEffectRegistry().CreateByName("Wood"));
    CPixelBuffer& pixels = target();
    for (auto _ : state) {
        FillWithMaterial(material, pixels, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(pixels.Data());
    }
    setBytes(state);
}
// The same gradient without the effect, to show the effect's share.
void BM_GradientFill(benchmark::State& state)
{
    CMaterial material;
    material.m_kind = kMaterialGradient;
    material.SetVaryColor(CVaryColor());
    CPixelBuffer& pixels = target();
    for (auto _ : state) {
        FillWithMaterial(material, pixels, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(pixels.Data());
    }
    setBytes(state);
}
BENCHMARK(BM_GradientFill)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_GradientEffectFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QM_BENCH_RATIO("material.image_tiled4000x3000.vs_plain_fill", "BM_ImageFillTiled/1", "BM_PlainFill");
