// The Decoration window's edits as the canvas shows them: what a page or
// the list does with a committed value (the undo step of the selected
// object, the field or the list changed, the object invalidated) and the
// canvas redraw that follows (the object rendered again and the frame drawn
// on a 1280 x 1024 headless canvas).
//   - an edit of a 1000 x 1000 star with five decorations, a "Concave
//     Convex" bevel and a Cast shadow: the face's softness typed, and the
//     list's Move Back (goal 100 ms each);
//   - one light preview of a 500 x 500 "3D Style" star: the Eye & Light
//     dialog's lights into the record, sent to the decoration in its own
//     undo step (goal 100 ms).
// No peer library has such a window: the medians print as time lines.
#include "bench/scene/decorated_star.h"
#include "bench/support/bench_data_folder.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_scene.h"
#include "bench/support/large_block_heap.h"
#include "render/decorations/decoration_set.h"
#include "render/shading/effect_params.h"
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

void runEdits(benchmark::State& state, EditScene& b, const std::function<void(EditScene&, int)>& edit)
{
    if (!b.scene.GetGlSide()) {
        state.SkipWithError("no GL");
        return;
    }
    int64_t edits = 0;
    for (auto _ : state) {
        // The window follows the scene before every edit, as it does.
        b.editor.FollowSelection();
        edit(b, static_cast<int>(edits & 1));
        b.redraw();
        ++edits;
    }
}

void BM_DecorationPageEdit1000(benchmark::State& state)
{
    EditScene b(500.0f, bevelAndCast);
    runEdits(state, b, [](EditScene& s, int odd) {
        qm::UndoStep step = s.editor.ObjectStep();
        s.star().GetDecorationSet().GetAt(2)->m_softness = odd ? 4 : 8;
        s.star().Invalidate(1);
    });
}
BENCHMARK(BM_DecorationPageEdit1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
QM_BENCH_TIME("decoration.page_edit.1000_ms", "BM_DecorationPageEdit1000");

void BM_DecorationMoveBack1000(benchmark::State& state)
{
    EditScene b(500.0f, bevelAndCast);
    runEdits(state, b, [](EditScene& s, int odd) {
        // The face and the lit face change places and back.
        s.editor.Select(odd ? 3 : 2);
        if (odd)
            s.editor.MoveFront();
        else
            s.editor.MoveBack();
        s.star().Invalidate(1);
    });
}
BENCHMARK(BM_DecorationMoveBack1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
QM_BENCH_TIME("decoration.move_back.1000_ms", "BM_DecorationMoveBack1000");

void BM_DecorationLightPreview500(benchmark::State& state)
{
    EditScene b(250.0f, [](CDecorationSet& set) {
        // A plain "3D Style" star: the lit face (index 3) only.
        set.RemoveAt(4);
        while (set.GetCount() > 1)
            set.RemoveAt(0);
    });
    runEdits(state, b, [](EditScene& s, int odd) {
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
