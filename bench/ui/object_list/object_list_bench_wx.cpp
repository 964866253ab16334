// Repainting the object tree of 500, 1,000 and 10,000 objects after an attribute change: one
// object's selection flips and its pixels are rendered again (untimed), then the tree
// lays out, measures and paints into a memory bitmap of its client size
// (what a repaint copies to the window). Thumbnails are cached per object,
// so only the changed one is rebuilt. Needs a display (xvfb-run).
#include "bench/support/wx_bench_app.h"
#include "bench/ui/object_list/demo_scene.h"
#include "scene/scene.h"
#include "ui/object_list/object_list_dlg_wx.h"
#include "ui/object_list/object_tree_wnd_wx.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

namespace {

struct ListFixture
{
    explicit ListFixture(int count)
    {
        qm::bench::fillDemoScene(scene, count);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(300, 700));
        list = new CObjectListDlg;
        list->AttachScene(&scene);
        list->Create(frame);
        list->SetSize(frame->GetClientSize());
        frame->Show();
        wxTheApp->Yield();
    }
    ~ListFixture()
    {
        frame->Destroy();
        wxTheApp->Yield();
    }
    // What a notification and the repaint that follows it do.
    void repaint(wxBitmap& target)
    {
        CObjectTreeWnd* tree = list->GetTree();
        tree->LayoutAndMeasure();
        wxMemoryDC dc(target);
        tree->PaintRows(dc);
    }

    CScene scene;
    wxFrame* frame = nullptr;
    CObjectListDlg* list = nullptr;
};

void BM_TreeRepaintAfterAttributeChange(benchmark::State& state)
{
    if (!qm::bench::initBenchWx("qm_ui_object_list_bench")) {
        state.SkipWithError("no display");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    ListFixture f(count);
    CObjectTreeWnd* tree = f.list->GetTree();
    const wxSize size = tree->GetClientSize();
    wxBitmap target(size.x, size.y, 24);
    f.repaint(target); // the first paint builds the thumbnails shown
    const uint64_t builtBefore = tree->ThumbnailsBuilt();
    int i = 0;
    for (auto _ : state) {
        // An object in the first window page changes: label colour and pixels.
        // The object's own render is not the tree's work: it is left out.
        state.PauseTiming();
        CGraphObject* object = f.scene.GetObjectAt(i++ % 20);
        object->SetSelected(!object->m_selected);
        f.scene.GetObjectViews().render(*object);
        state.ResumeTiming();
        f.repaint(target);
    }
    state.counters["thumbnails_per_repaint"] =
        static_cast<double>(tree->ThumbnailsBuilt() - builtBefore) / static_cast<double>(state.iterations());
    state.counters["tree_height_px"] = tree->GetContentHeight();
}
BENCHMARK(BM_TreeRepaintAfterAttributeChange)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
