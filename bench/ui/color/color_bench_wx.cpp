// The fill styles' windows:
// - a swatch preview (40 x 20) of an image fill, its picture served from the
//   picture cache and read from its file, for a 2 MP and a 12 MP JPEG;
// - the preview a texture effect gives after one of its sliders moved: the
//   effect over a filled 500 x 500 object;
// - the "Color And Texture" window made with 150 colour, 30 gradient and
//   20 image favourites (pictures of 2 to 12 MP), and the time until the
//   image thumbnails, drawn while the window is idle, are all there.
// No peer library builds these windows: the `ratio` lines report our
// median times in milliseconds. Needs a display (xvfb-run) for the window.
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/photo_pixels.h"
#include "bench/support/wx_bench_app.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/error_report.h"
#include "platform/file_watcher.h"
#include "platform/image/ximage.h"
#include "render/effects/texture_effect_registry.h"
#include "render/images/image_file_reader.h"
#include "render/images/picture_cache.h"
#include "render/material/material.h"
#include "render/material/material_fill.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/favourite_list.h"
#include "ui/color/image_texture_page_wx.h"
#include "ui/color/swatch_model.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The program's image reader, as installed at start-up.
const bool g_imageReader = [] {
    static qm::ImageFileReader reader;
    qm::setImageReader(&reader);
    return true;
}();

// A photo-like JPEG of about `megapixels` million pixels, written once.
std::string photo(int megapixels, int variant = 0)
{
    const int width = megapixels >= 12 ? 4000 : static_cast<int>(1000 * std::sqrt(megapixels * 4.0 / 3.0));
    const int height = width * 3 / 4;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qm_bench_photo_" + std::to_string(megapixels) + "_" + std::to_string(variant) + ".jpg"))
                                 .string();
    if (!std::filesystem::exists(path)) {
        std::vector<uint8_t> pixels = qm::bench::photoPixels(width, height);
        // Each variant a little different, so the files are not one picture.
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i] = static_cast<uint8_t>(pixels[i] + variant * 7);
        CxImage image;
        image.CreateFromBgra32(width, height, pixels.data());
        image.Save(path.c_str(), qm::kImageFormatJpg);
    }
    return path;
}

CMaterial imageMaterial(const std::string& path)
{
    CMaterial m;
    m.m_kind = kMaterialImage;
    m.SetImagePath(path);
    return m;
}

void BM_SwatchPreviewImage(benchmark::State& state)
{
    const bool cached = state.range(1) != 0;
    if (cached)
        EnableFileWatch(); // the picture cache keeps what the image file reads
    const CMaterial material = imageMaterial(photo(static_cast<int>(state.range(0))));
    GetPictureCache().clear();
    std::vector<uint32_t> preview = qm::RenderSwatchPreview(material, 0, false, 40, 20);
    if (preview[0] == qm::kCheckerDark) {
        state.SkipWithError("the picture did not show");
        return;
    }
    for (auto _ : state) {
        if (!cached)
            GetPictureCache().clear();
        preview = qm::RenderSwatchPreview(material, 0, false, 40, 20);
        benchmark::DoNotOptimize(preview.data());
    }
}
BENCHMARK(BM_SwatchPreviewImage)
    ->ArgsProduct({{2, 12}, {1, 0}})
    ->ArgNames({"MP", "cached"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
QM_BENCH_TIME("swatch_preview40x20.image2mp.cached_ms", "BM_SwatchPreviewImage/MP:2/cached:1");
QM_BENCH_TIME("swatch_preview40x20.image12mp.cached_ms", "BM_SwatchPreviewImage/MP:12/cached:1");
QM_BENCH_TIME("swatch_preview40x20.image2mp.file_ms", "BM_SwatchPreviewImage/MP:2/cached:0");
QM_BENCH_TIME("swatch_preview40x20.image12mp.file_ms", "BM_SwatchPreviewImage/MP:12/cached:0");

void BM_EffectPreview500(benchmark::State& state)
{
    const CTextureEffectRegistry& registry = GetTextureEffectRegistry();
    CMaterial material;
    material.m_color = 0xFFA0703C;
    material.m_effect = CTextureEffectHolder(*registry.CreateByIndex(static_cast<int>(state.range(0))));
    state.SetLabel(registry.GetName(static_cast<int>(state.range(0))));
    CPixelBuffer pixels(qm::Rect{0, 0, 500, 500});
    for (auto _ : state) {
        FillPixelsWithMaterial(material, pixels);
        benchmark::DoNotOptimize(pixels.Data());
    }
}
BENCHMARK(BM_EffectPreview500)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();
QM_BENCH_TIME("effect_preview500x500.cellular_ms", "BM_EffectPreview500/1");
QM_BENCH_TIME("effect_preview500x500.marble_ms", "BM_EffectPreview500/2");
QM_BENCH_TIME("effect_preview500x500.metal_ms", "BM_EffectPreview500/3");
QM_BENCH_TIME("effect_preview500x500.scaratch_ms", "BM_EffectPreview500/4");
QM_BENCH_TIME("effect_preview500x500.stone_ms", "BM_EffectPreview500/5");
QM_BENCH_TIME("effect_preview500x500.wood_ms", "BM_EffectPreview500/6");

// The favourites files of the window, in the run's own data folder.
void writeFavourites()
{
    qm::FavouriteList colors;
    std::vector<uint32_t> argb;
    for (int i = 0; i < 150; ++i)
        argb.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
    colors.SetColors(argb);
    colors.Save(qm::kColorFavouritesFile);
    qm::FavouriteList gradients;
    for (int i = 0; i < 30; ++i) {
        CMaterial g;
        g.m_kind = kMaterialGradient;
        CVaryColor stops;
        stops.m_type = i % 7;
        g.SetVaryColor(stops);
        gradients.Add(g);
    }
    gradients.Save(qm::kGradientFavouritesFile);
    qm::FavouriteList images;
    const int sizes[] = {2, 4, 8, 12};
    for (int i = 0; i < 20; ++i)
        images.Add(imageMaterial(photo(sizes[i % 4], i / 4)));
    images.Save(qm::kImageFavouritesFile);
}

void BM_ColorWindowCreation(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_color_bench")) {
        state.SkipWithError("no display");
        return;
    }
    qm::bench::BenchDataFolder data;
    // The run's data folder has no button pictures: say nothing of them.
    qm::SetErrorSink([](const std::string&) {});
    writeFavourites();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->Show();
    double thumbnails = 0;
    for (auto _ : state) {
        GetPictureCache().clear();
        auto* window = new CColorAndTextureDlg;
        window->Create(frame);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        window->GetImagePage()->DrawPendingThumbnails();
        thumbnails += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        window->Destroy();
        wxTheApp->Yield();
        state.ResumeTiming();
    }
    state.counters["thumbnails_ms"] = 1000.0 * thumbnails / static_cast<double>(state.iterations());
    frame->Destroy();
    wxTheApp->Yield();
    qm::SetErrorSink({});
}
BENCHMARK(BM_ColorWindowCreation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QM_BENCH_TIME("color_window.create_150_30_20_ms", "BM_ColorWindowCreation");

} // namespace
