// The Decoration window's edits on the star a new user makes (bench/
// support/user_star_wx.h), timed the way the user meets them: from the
// input through the window's own handler to the canvas settled (its last
// frame shown), the renders, uploads and repaints of every window that
// follows the edit included. Each edit is the user's first of its kind on
// the star as it stands (a value not drawn before), apart from the shadow's
// switch between "Drop" and "Cast" made again, which finds both drawn.
// Goal: each edit within 150 ms and a third of a fresh whole render of the
// star. No peer library has such a window: the medians print as time
// lines, the slowest edit and its share of a whole render as figures.
// Needs a display (xvfb-run).
#include "bench/support/bench_ratio.h"
#include "bench/support/user_star_wx.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/decorations/decoration.h"
#include "render/shading/effect_params.h"
#include "scene/undo/command_manager.h"
#include "ui/decoration/decor_pages_wx.h"
#include "ui/decoration/decoration_ids.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using qm::bench::Choose;
using qm::bench::TimeEdits;
using qm::bench::TypeValue;
using qm::bench::UserStar;

// The star's decoration list: the shadow behind, the face, the inner edge
// in front.
constexpr int kShadowLine = 0;
constexpr int kFaceLine = 1;
constexpr int kEdgeLine = 2;
constexpr int kAddEdge = 32779;

// The edits the goal covers, by their names in the time table.
const std::vector<std::string> kEdits = {"add",          "delete",     "move back",  "move front",     "type",
                                         "border style", "anti-alias", "page value", "softness popup", "cast drop"};

void BM_DecorationWholeRender(benchmark::State& state)
{
    UserStar* s = qm::bench::TheUserStar();
    if (!s) {
        state.SkipWithError("no display or no GL");
        return;
    }
    s->Restore();
    for (auto _ : state) {
        const double ms = s->WholeRenderMs();
        state.SetIterationTime(ms / 1000.0);
        qm::bench::EditTimes()["whole"].push_back(ms);
    }
    if (const CPixelBuffer* pixels = s->Windows().Scene().GetObjectViews().pixels(s->Star())) {
        state.counters["width"] = pixels->Width();
        state.counters["height"] = pixels->Height();
    }
}
BENCHMARK(BM_DecorationWholeRender)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Add > "Edge" with the face selected: a new outer edge behind it.
void BM_DecorationAdd(benchmark::State& state)
{
    TimeEdits(
        state, "add", [](UserStar& s, int) { s.Dlg().RunCommand(kAddEdge); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
            s.Select(kFaceLine);
        });
}
BENCHMARK(BM_DecorationAdd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The edge just added deleted again.
void BM_DecorationDelete(benchmark::State& state)
{
    TimeEdits(
        state, "delete", [](UserStar& s, int) { s.Dlg().RunCommand(qm::kCmdDecorationDelete); },
        [](UserStar& s, int) {
            s.Restore();
            s.Select(kFaceLine);
            s.Dlg().RunCommand(kAddEdge);
            s.Windows().Settle();
            s.KeepOnlyNow();
        });
}
BENCHMARK(BM_DecorationDelete)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The inner edge moved back in front of the face after it went behind it.
void BM_DecorationMoveBack(benchmark::State& state)
{
    TimeEdits(
        state, "move back", [](UserStar& s, int) { s.Dlg().MoveBack(); },
        [](UserStar& s, int) {
            s.Restore();
            s.Select(kEdgeLine);
            s.Dlg().MoveFront();
        });
}
BENCHMARK(BM_DecorationMoveBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
QM_BENCH_TIME("decoration.move_back.1000_ms", "BM_DecorationMoveBack");

void BM_DecorationMoveFront(benchmark::State& state)
{
    TimeEdits(
        state, "move front", [](UserStar& s, int) { s.Dlg().MoveFront(); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
            s.Select(kEdgeLine);
        });
}
BENCHMARK(BM_DecorationMoveFront)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The edge page's Type: "Inner" to "Border".
void BM_DecorationType(benchmark::State& state)
{
    TimeEdits(
        state, "type", [](UserStar& s, int) { Choose(s.Dlg().GetDecorPage(), qm::kIdPageType, kEdgeBorder); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
            s.Select(kEdgeLine);
        });
}
BENCHMARK(BM_DecorationType)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The face's border style from "None" to "3D Style".
void BM_DecorationBorderStyle(benchmark::State& state)
{
    TimeEdits(
        state, "border style", [](UserStar& s, int) { Choose(&s.Dlg(), qm::kIdBorderStyle, kEffect3DStyle); },
        [](UserStar& s, int) {
            s.Restore();
            s.Select(kFaceLine);
            Choose(&s.Dlg(), qm::kIdBorderStyle, 0);
            s.Windows().Settle();
            s.KeepOnlyNow();
        });
}
BENCHMARK(BM_DecorationBorderStyle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The set's "Anti-Alias" from "Normal Anti-Alias" to "Sharp".
void BM_DecorationAntiAlias(benchmark::State& state)
{
    TimeEdits(
        state, "anti-alias", [](UserStar& s, int) { Choose(&s.Dlg(), qm::kIdAntiAlias, 2); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
        });
}
BENCHMARK(BM_DecorationAntiAlias)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The edge's "Length" typed, a value it has not had.
void BM_DecorationPageEdit(benchmark::State& state)
{
    TimeEdits(
        state, "page value",
        [](UserStar& s, int n) { TypeValue(s.Dlg().GetDecorPage(), qm::kIdPageLength, 4.0 + 0.5 * (n % 8)); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
            s.Select(kEdgeLine);
        });
}
BENCHMARK(BM_DecorationPageEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
QM_BENCH_TIME("decoration.page_edit.1000_ms", "BM_DecorationPageEdit");

// The shadow's "Softness" popup slider let go at 21 (it was 6): one value
// when the button goes up.
void BM_DecorationSoftnessPopup(benchmark::State& state)
{
    TimeEdits(
        state, "softness popup",
        [](UserStar& s, int n) { TypeValue(s.Dlg().GetDecorPage(), qm::kIdPageSoftness, 21 + n % 5); },
        [](UserStar& s, int) {
            s.Restore();
            s.KeepOnlyNow();
            s.Select(kShadowLine);
        });
}
BENCHMARK(BM_DecorationSoftnessPopup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Edit > Undo (Ctrl+Z) of the inner edge moved behind the face: the object
// comes back as a copy of itself, which the canvas draws anew.
void BM_DecorationUndo(benchmark::State& state)
{
    TimeEdits(
        state, "undo", [](UserStar&, int) { GetCommandManager()->Undo(); },
        [](UserStar& s, int) {
            s.Restore();
            s.Select(kEdgeLine);
            s.Dlg().MoveFront();
        });
}
BENCHMARK(BM_DecorationUndo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The shadow's Type between "Cast" and "Drop", both drawn before.
void BM_DecorationCastDrop(benchmark::State& state)
{
    TimeEdits(
        state, "cast drop",
        [](UserStar& s, int n) { Choose(s.Dlg().GetDecorPage(), qm::kIdPageType, n % 2 ? kShadowCast : kShadowDrop); },
        [](UserStar& s, int n) {
            if (n == 0) {
                s.Restore();
                s.Select(kShadowLine);
                Choose(s.Dlg().GetDecorPage(), qm::kIdPageType, kShadowDrop);
                s.Windows().Settle();
                Choose(s.Dlg().GetDecorPage(), qm::kIdPageType, kShadowCast);
            }
        });
}
BENCHMARK(BM_DecorationCastDrop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
QM_BENCH_TIME("decoration.cast_switch.1000_ms", "BM_DecorationCastDrop");

// The slowest edit's median in milliseconds, as the time lines print theirs,
// and as a share of a whole render.
QM_BENCH_TIME_FIGURE("decoration.program_edit_worst.1000_ms", [] { return qm::bench::WorstMedian(kEdits); });
QM_BENCH_TIME_FIGURE("decoration.program_edit_worst_vs_whole", [] {
    const double worst = qm::bench::WorstMedian(kEdits);
    const double whole = qm::bench::WorstMedian({"whole"});
    return worst > 0.0 && whole > 0.0 ? worst / whole : -1.0;
});

} // namespace
