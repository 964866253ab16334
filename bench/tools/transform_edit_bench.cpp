// An edit on the attribute window's transform page of a selected star with
// five decorations, 1000 x 1000 pixels: what the window does with the
// committed value (the undo step, the object invalidated and brought up to
// date) and the canvas redraw that follows (the star rendered again and
// the frame drawn on a 1280 x 1024 headless canvas). Three edits: the
// position (505), the transparency (506) and the skew (100). No peer
// library has such a page: plain figures, goal 50 ms an edit so that
// typing keeps up (the skew, which draws the whole stack again, 100 ms; its
// median of three repetitions prints as a time line).
#include "bench/scene/decorated_star.h"
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_scene.h"
#include "bench/support/large_block_heap.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "tools/object_attribute_edits.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 1024;

struct EditScene
{
    EditScene()
    {
        scene.AttachCanvasWnd(&canvas);
        // 1000 pixels across, selected.
        scene.AddObject(qm::bench::decoratedStar(500.0f, 600.0f, 520.0f));
        scene.GetObjectAt(0)->m_selected = 1;
        qm::CommandManagerOf(scene);
        redraw();
    }
    CGraphObject& star() { return *scene.GetSelectedObject(); }
    void redraw() { scene.RenderToWindow(&canvas); }

    qm::bench::BenchDataFolder folder;
    qm::bench::HeadlessCanvas canvas{kCanvasWidth, kCanvasHeight};
    CScene scene;
};

void runEdits(benchmark::State& state, const std::function<void(EditScene&, int)>& edit)
{
    EditScene b;
    if (!b.scene.GetGlSide()) {
        state.SkipWithError("no GL");
        return;
    }
    const uint64_t rendersBefore = b.scene.GetObjectViews().renderCount();
    int64_t edits = 0;
    for (auto _ : state) {
        edit(b, static_cast<int>(edits & 1));
        b.redraw();
        ++edits;
    }
    state.counters["renders_per_edit"] =
        static_cast<double>(b.scene.GetObjectViews().renderCount() - rendersBefore) / static_cast<double>(edits);
}

void BM_TransformPagePosition(benchmark::State& state)
{
    runEdits(state, [](EditScene& b, int odd) {
        CObjectTransform t = *b.star().GetTransform();
        t.m_position.x = odd ? 620.0f : 600.0f;
        qm::EditObjectTransform(b.scene, b.star(), t);
    });
}
BENCHMARK(BM_TransformPagePosition)->Unit(benchmark::kMillisecond);

void BM_TransformPageTransparency(benchmark::State& state)
{
    runEdits(state, [](EditScene& b, int odd) {
        // One typed value: its own step around the change.
        qm::EditObjectTransparency(b.scene, b.star(), odd ? 128 : 200);
    });
}
BENCHMARK(BM_TransformPageTransparency)->Unit(benchmark::kMillisecond);

// A skew typed: a value not met in the renders just before (the kept stacks
// of the last three would serve one typed back), so the whole stack of the
// new outline is drawn.
void BM_TransformPageSkew(benchmark::State& state)
{
    int typed = 0;
    runEdits(state, [&typed](EditScene& b, int) {
        b.star().m_skew.x = static_cast<float>(5 + typed++ % 30);
        qm::RefreshEditedObject(b.scene, b.star());
    });
}
BENCHMARK(BM_TransformPageSkew)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
QM_BENCH_TIME("transform.skew.1000_ms", "BM_TransformPageSkew");

} // namespace
