// The brush library window's two slow paths, on a display (xvfb-run):
// importing a generated Photoshop brush file of 100 sampled tips (about
// 20 MB) with the thumbnails drawn as the brushes come (goal < 5000 ms), and
// switching to a set of 100 such brushes (goal < 1000 ms). No peer library:
// the medians print after the table as time lines (milliseconds).
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/wx_bench_app.h"
#include "platform/profile.h"
#include "render/images/image_file_reader.h"
#include "tests/support/abr_fixture.h"
#include "ui/brush/brush_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/brush/brush_style_dlg_wx.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <fstream>

namespace {

constexpr int kTips = 100;
// 447 x 447 raw grey bytes a tip: 100 of them make a 20 MB file.
constexpr int kTipSide = 447;

// A program folder of the run's own, the image reader, a main window and
// the "Brush Style" window over it, shown.
struct Library
{
    qm::bench::BenchDataFolder folder;
    qm::ImageFileReader reader;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(600, 500));
    CBrushStyleDlg* window = new CBrushStyleDlg;
    qm::MemoryProfile profile;
    std::string abrPath;

    Library()
    {
        qm::setImageReader(&reader);
        std::vector<qm::test::AbrTipSpec> specs;
        for (int n = 0; n < kTips; ++n)
            specs.push_back({.width = kTipSide, .height = kTipSide, .seed = static_cast<uint8_t>(n)});
        const qm::test::AbrFile file = qm::test::makeAbrV6(2, specs);
        abrPath = GetAppDir() + "/bench.abr";
        std::ofstream(abrPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        qm::BrushStyleServices quiet;
        quiet.tell = [](wxWindow*, const std::string&) {};
        window->SetServices(quiet);
        window->Create(frame, &profile);
        frame->Show();
        window->Show();
        wxTheApp->Yield();
    }
    ~Library()
    {
        window->Destroy();
        frame->Destroy();
        wxTheApp->Yield();
        qm::setImageReader(nullptr);
    }
};

void BM_ImportAbr100Tips20MB(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_brush_bench")) {
        state.SkipWithError("no display");
        return;
    }
    Library lib;
    for (auto _ : state)
        lib.window->ImportFile(lib.abrPath);
    state.counters["brushes"] = lib.window->GetList()->GetImageCount();
}
BENCHMARK(BM_ImportAbr100Tips20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
QM_BENCH_TIME("brush.import100x20MB_ms", "BM_ImportAbr100Tips20MB");

void BM_SwitchTo100BrushSet(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_brush_bench")) {
        state.SkipWithError("no display");
        return;
    }
    Library lib;
    lib.window->ImportFile(lib.abrPath);
    for (auto _ : state) {
        state.PauseTiming();
        lib.window->RunCommand(qm::kCmdBrushSetDefault);
        state.ResumeTiming();
        lib.window->RunCommand(qm::kCmdBrushSetPhotoshop);
    }
    state.counters["brushes"] = lib.window->GetList()->GetImageCount();
}
BENCHMARK(BM_SwitchTo100BrushSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
QM_BENCH_TIME("brush.switch100_ms", "BM_SwitchTo100BrushSet");

} // namespace
