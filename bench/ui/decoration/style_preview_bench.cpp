// Two previews of the style editors on a 1000 x 1000 decorated star and a
// 500 x 500 "3D Style" star through the Decoration window's editor, each
// with its undo step and the canvas redraw on a 1280 x 1024 headless canvas:
//   - "Shadow cast point modify" cancelled after a drag (goal 200 ms);
//   - one light preview of the Eye & Light dialog: the lights into the
//     record, sent to the decoration in its own undo step (about 20 ms
//     before the walks were kept).
// The Decoration window's own edits on the star a user makes are timed
// through the program's windows in qm_decoration_edit_bench. No peer
// library has such a window: the medians print as time lines.
#include "bench/scene/decorated_star.h"
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_scene.h"
#include "bench/support/large_block_heap.h"
#include "render/decorations/decoration_set.h"
#include "render/decorations/render_memo.h"
#include "render/shading/effect_params.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "ui/decoration/decoration_editor.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 1024;

struct EditScene
{
    // A star of that outer radius, selected, with the window's editor on it.
    explicit EditScene(float radius, const std::function<void(CDecorationSet&)>& decorate)
    {
        scene.AttachCanvasWnd(&canvas);
        auto star = qm::bench::decoratedStar(radius, 620.0f, 520.0f);
        decorate(star->GetDecorationSet());
        star->Refresh();
        scene.AddObject(std::move(star));
        scene.GetObjectAt(0)->m_selected = 1;
        qm::CommandManagerOf(scene);
        editor.FollowSelection();
        redraw();
    }
    CGraphObject& star() { return *scene.GetSelectedObject(); }
    void redraw() { scene.RenderToWindow(&canvas); }

    qm::bench::BenchDataFolder folder;
    qm::bench::HeadlessCanvas canvas{kCanvasWidth, kCanvasHeight};
    CScene scene;
    qm::DecorationEditor editor{&scene};
};

// Five decorations, the inner edge bevelled, the shadow cast.
void bevelAndCast(CDecorationSet& set)
{
    for (int i = 0; i < set.GetCount(); ++i) {
        CDecoration& d = *set.GetAt(i);
        if (auto* shadow = qm::decorationAs<CShadowDecoration>(d)) {
            shadow->m_shadowType = kShadowCast;
            shadow->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
        }
    }
    set.GetAt(set.GetCount() - 1)->m_effect = qm::DefaultBorderRecord(kEffectConcaveConvex);
}

// Runs edit(scene, n) and the redraw for the n-th iteration, after
// prepare(scene, n) when given (outside the time: what the user did before
// the edit measured). The counter kept_stack_MB is what a render's kept stack
// holds on average.
void runEdits(benchmark::State& state, EditScene& b, const std::function<void(EditScene&, int)>& edit,
              const std::function<void(EditScene&, int)>& prepare = nullptr)
{
    if (!b.scene.GetGlSide()) {
        state.SkipWithError("no GL");
        return;
    }
    int edits = 0;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            b.editor.FollowSelection();
            prepare(b, edits);
            b.redraw();
            state.ResumeTiming();
        }
        // The window follows the scene before every edit, as it does.
        b.editor.FollowSelection();
        edit(b, edits);
        b.redraw();
        ++edits;
    }
    const qm::KeptStacks& kept = b.scene.GetObjectViews().memo().stacks;
    if (kept.Size() > 0)
        state.counters["kept_stack_MB"] = static_cast<double>(kept.Bytes()) / 1e6 / static_cast<double>(kept.Size());
}

// The cast shadow of the set (bevelAndCast's) as the Decoration window's
// shadow page holds it.
CShadowDecoration* castShadowOf(EditScene& s)
{
    CDecorationSet& set = s.star().GetDecorationSet();
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto* shadow = qm::decorationAs<CShadowDecoration>(*set.GetAt(i)))
            return shadow;
    return nullptr;
}

// A cast point not met in the renders just before (the kept stacks are of
// the last three).
CVector3 freshCastPoint(int n)
{
    return CVector3(1.5f + 0.05f * static_cast<float>(n % 40), 3.0f, 10.0f);
}

// "Shadow cast point modify" cancelled after a drag: four cast points
// previewed (new ones each time), then the old one back, as the dialog's
// Cancel does. The old point's walk is no longer kept by then.
void BM_DecorationCastCancel1000(benchmark::State& state)
{
    EditScene b(500.0f, bevelAndCast);
    const CVector3 old = castShadowOf(b)->m_castPoint;
    runEdits(
        state, b,
        [old](EditScene& s, int) {
            castShadowOf(s)->m_castPoint = old;
            s.star().Invalidate(1);
        },
        [](EditScene& s, int n) {
            for (int k = 0; k < 4; ++k) {
                castShadowOf(s)->m_castPoint = freshCastPoint(4 * n + k);
                s.star().Invalidate(1);
                s.redraw();
            }
        });
}
BENCHMARK(BM_DecorationCastCancel1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
QM_BENCH_TIME("decoration.cast_cancel.1000_ms", "BM_DecorationCastCancel1000");

void BM_DecorationLightPreview500(benchmark::State& state)
{
    EditScene b(250.0f, [](CDecorationSet& set) {
        // A plain "3D Style" star: the lit face (index 3) only.
        set.RemoveAt(4);
        while (set.GetCount() > 1)
            set.RemoveAt(0);
    });
    runEdits(state, b, [](EditScene& s, int n) {
        const bool odd = n % 2;
        const auto* current = dynamic_cast<const CLightSetup*>(s.editor.Selected()->m_effect.get());
        if (!current)
            return;
        CLightSetup record = *current;
        CLight lights[kLightCount];
        CVector3 eye;
        qm::LightsToEditor(record, lights, eye);
        lights[0].m_vector.x = odd ? -6.0f : 6.0f; // a handle dragged
        qm::LightsFromEditor(lights, eye, record);
        qm::UndoStep step = s.editor.ObjectStep();
        s.editor.ReplaceEffect(record);
        s.star().Invalidate(1);
    });
}
BENCHMARK(BM_DecorationLightPreview500)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
QM_BENCH_TIME("decoration.light_preview.500_ms", "BM_DecorationLightPreview500");

} // namespace
