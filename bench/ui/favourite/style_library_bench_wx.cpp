// The favourite-style library's thumbnails and the histogram's repaint, on
// a display (xvfb-run; the thumbnails render on the headless GL back-end):
// one favourite's "T" (goal < 30 ms), the start-up pass over 50 favourites
// into the window's grid (goal < 1500 ms), and one repaint of the
// histogram of a 4000 x 3000 paint object (goal < 2 ms). No peer library:
// the medians print after the table as time lines (milliseconds).
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/demo_look.h"
#include "bench/support/headless_scene.h"
#include "bench/support/wx_bench_app.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/data_folder.h"
#include "scene/objects/star_object.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/histogram_ctrl_wx.h"
#include "ui/favourite/favorate_style_dlg_wx.h"
#include "ui/favourite/favourite_ids.h"
#include "ui/favourite/favourite_styles.h"
#include "ui/favourite/favourite_thumbnail.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <memory>

namespace {

// A scene on a headless canvas in a data folder of its own.
struct GlScene
{
    qm::bench::BenchDataFolder folder;
    qm::bench::HeadlessCanvas canvas{320, 240};
    CScene scene;
    GlScene() { scene.AttachCanvasWnd(&canvas); }
};

// A shadow, an outer edge and a face, each favourite in its own colour.
CDecorationSet favourite(int i)
{
    CStarObject carrier;
    qm::bench::DecorateDemoObject(carrier, 0xFF000000u | (0x3060C0u * static_cast<uint32_t>(i + 1) & 0xFFFFFFu),
                                  0xFF202020u);
    return carrier.GetDecorationSet();
}

void BM_FavouriteThumbnail(benchmark::State& state)
{
    GlScene gl;
    if (!gl.scene.GetGlSide()) {
        state.SkipWithError("no headless GL");
        return;
    }
    const CDecorationSet style = favourite(0);
    CPixelBuffer out;
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::RenderStyleThumbnail(gl.scene.GetGlSide(), style, 0xFFD4D0C8u, out));
}
BENCHMARK(BM_FavouriteThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
QM_BENCH_TIME("favourite.thumbnail_ms", "BM_FavouriteThumbnail");

void BM_Favourite50AtStartUp(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_style_library_bench")) {
        state.SkipWithError("no display");
        return;
    }
    GlScene gl;
    if (!gl.scene.GetGlSide()) {
        state.SkipWithError("no headless GL");
        return;
    }
    const std::string path = GetDataDir() + qm::kFavouriteStyleFile;
    {
        qm::FavouriteStyles styles;
        for (int i = 0; i < 50; ++i)
            styles.Add(favourite(i));
        styles.Save(path);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(480, 420));
    auto* library = new CFavorateStyleDlg;
    library->Create(frame, &gl.scene, path);
    frame->Show();
    wxTheApp->Yield();
    for (auto _ : state)
        library->RebuildThumbnails();
    state.counters["thumbnails"] = library->GetGrid()->GetImageCount();
    frame->Destroy();
    wxTheApp->Yield();
}
BENCHMARK(BM_Favourite50AtStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
QM_BENCH_TIME("favourite.startup50_ms", "BM_Favourite50AtStartUp");

void BM_HistogramRepaint4000x3000(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_style_library_bench")) {
        state.SkipWithError("no display");
        return;
    }
    CPixelBuffer pixels(qm::Rect{0, 0, 4000, 3000});
    uint32_t* p = pixels.Data();
    for (size_t i = 0; i < pixels.PixelCount(); ++i)
        p[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8 & 0xFFFFFFu);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 200));
    auto* histogram = new CHistogramCtrl;
    histogram->Create(frame, 1, wxRect(10, 10, 300, 120), 0);
    histogram->SetPixels(pixels);
    frame->Show();
    wxTheApp->Yield();
    for (auto _ : state)
        benchmark::DoNotOptimize(histogram->RenderToBitmap());
    frame->Destroy();
    wxTheApp->Yield();
}
BENCHMARK(BM_HistogramRepaint4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
QM_BENCH_TIME("histogram.repaint4000x3000_ms", "BM_HistogramRepaint4000x3000");

} // namespace
