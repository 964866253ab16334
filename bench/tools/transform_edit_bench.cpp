// An edit on the attribute window's transform page of a selected star with
// five decorations, 1000 x 1000 pixels: what the window does with the
// committed value (the undo step, the object invalidated and brought up to
// date) and the canvas redraw that follows (the star rendered again and
// the frame drawn on a 1280 x 1024 headless canvas). Three edits: the
// position (505), the transparency (506) and the skew (100). No peer
// library has such a page: plain figures, goal 50 ms an edit so that
// typing keeps up.
#include "bench/render/decorations/decoration_scene.h"
#include "bench/support/bench_data_folder.h"
#include "platform/gl/gl_surface.h"
#include "platform/heap_policy.h"
#include "render/decorations/decoration.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "tools/object_attribute_edits.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

const bool g_heapPolicy = [] {
    qm::keepLargeBlocksInHeap();
    return true;
}();

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 1024;

class HeadlessCanvas : public qm::CanvasWindow
{
public:
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t background) override
    {
        return qm::MakeSceneGlSide(qm::CreateHeadlessGlSurface(kCanvasWidth, kCanvasHeight), background);
    }
    void GetClientSize(int& w, int& h) const override
    {
        w = kCanvasWidth;
        h = kCanvasHeight;
    }
    void Redraw() override {}
};

// The star: 1000 pixels across, a shadow, faces, an edge and a bevel (the
// showcase) and an inner edge: five decorations.
std::unique_ptr<CStarObject> decoratedStar()
{
    auto star = std::make_unique<CStarObject>();
    star->SetSize(500.0f);
    star->SetParameters(0.5f, 5, 0.1f, 0.0f, 1);
    star->m_transform.m_position = CPointF(600.0f, 520.0f);
    CDecorationSet& set = star->GetDecorationSet();
    set.RemoveAll();
    qm::bench::addShowcaseDecorations(set, 10, true, 1.0f);
    auto inner = std::make_unique<CEdgeDecoration>();
    inner->m_edgeType = kEdgeInner;
    inner->m_width = 4.0f;
    inner->m_softness = 10;
    set.Add(std::move(inner));
    star->Refresh();
    star->m_selected = 1;
    return star;
}

struct EditScene
{
    EditScene()
    {
        scene.AttachCanvasWnd(&canvas);
        scene.AddObject(decoratedStar());
        qm::CommandManagerOf(scene);
        redraw();
    }
    CGraphObject& star() { return *scene.GetSelectedObject(); }
    void redraw() { scene.RenderToWindow(&canvas); }

    qm::bench::BenchDataFolder folder;
    HeadlessCanvas canvas;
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

void BM_TransformPageSkew(benchmark::State& state)
{
    runEdits(state, [](EditScene& b, int odd) {
        b.star().m_skew.x = odd ? 20.0f : 0.0f;
        qm::RefreshEditedObject(b.scene, b.star());
    });
}
BENCHMARK(BM_TransformPageSkew)->Unit(benchmark::kMillisecond);

} // namespace
