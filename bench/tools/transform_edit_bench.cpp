// The attribute window's transform page on the star a new user makes
// (bench/support/user_star_wx.h), timed the way the user meets each value:
// from the value committed in its field (Return) through the page's own
// handler to the canvas settled (its last frame shown), the undo step, the
// render, upload and every window that follows the edit included.
//   - the position and the transparency (the placement only: the pixels
//     stay as rendered);
//   - the skew, a value not drawn before (the new outline drawn whole);
//   - every field's values across its range as a user types them one after
//     another (trapezium and skew -100 to 100 and -200 to 200, rotate,
//     scale); a value whose render would be too large is refused with the
//     warp message, and its time is the refusal's. Goal 300 ms each.
// No peer library has such a page: the medians print as time lines, the
// slowest value as a figure. Needs a display (xvfb-run).
#include "bench/support/bench_ratio.h"
#include "bench/support/user_star_wx.h"
#include "tools/attribute_ids.h"
#include "tools/transform_page_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using qm::bench::TimeEdits;
using qm::bench::TypeValue;
using qm::bench::UserStar;

void BM_TransformPagePosition(benchmark::State& state)
{
    TimeEdits(state, "position",
              [](UserStar& s, int n) { TypeValue(s.TransformPage(), qm::kIdPositionX, n % 2 ? 820.0 : 800.0); });
}
BENCHMARK(BM_TransformPagePosition)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// A value typed into the transparency slider's field.
void BM_TransformPageTransparency(benchmark::State& state)
{
    TimeEdits(state, "transparency", [](UserStar& s, int n) {
        CTransformPage* page = s.TransformPage();
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(page->FindWindow(qm::kIdTransparency));
        if (!slider)
            return;
        slider->SetValueAndEdit(n % 2 ? 128.0f : 200.0f);
        for (int code : {CCN_CHANGING, CCN_END}) {
            wxCommandEvent event(qm::CommandNotifyEventType(code), qm::kIdTransparency);
            event.SetEventObject(slider);
            page->ProcessWindowEvent(event);
        }
    });
}
BENCHMARK(BM_TransformPageTransparency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// A skew typed: a value not met in the renders just before (the kept stacks
// of the last three would serve one typed back), so the whole stack of the
// new outline is drawn.
void BM_TransformPageSkew(benchmark::State& state)
{
    TimeEdits(state, "skew", [](UserStar& s, int n) { TypeValue(s.TransformPage(), qm::kIdSkewX, 5 + n % 30); });
}
BENCHMARK(BM_TransformPageSkew)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
QM_BENCH_TIME("transform.skew.1000_ms", "BM_TransformPageSkew");

struct FieldValues
{
    const char* name;
    int id;
    std::vector<double> values;
};

const FieldValues kFields[] = {
    {"trapezium top", qm::kIdTrapeziumT, {-100, -50, -10, 10, 50, 100}},
    {"trapezium bottom", qm::kIdTrapeziumB, {-100, -50, -10, 10, 50, 100}},
    {"skew x", qm::kIdSkewX, {-200, -100, -50, 50, 100, 200}},
    {"skew y", qm::kIdSkewY, {-200, -100, -50, 50, 100, 200}},
    {"rotate", qm::kIdRotate, {15, 90, 200}},
    {"scale x", qm::kIdScaleX, {0.5, 2, 4}},
};

std::vector<std::string>& valueNames()
{
    static std::vector<std::string> names;
    return names;
}

// One field's values typed one after another, then the field back at its
// first value (untimed); each value's time is kept under its own name.
void BM_TransformPageValues(benchmark::State& state)
{
    const FieldValues& field = kFields[state.range(0)];
    state.SetLabel(field.name);
    UserStar* s = qm::bench::TheUserStar();
    if (!s) {
        state.SkipWithError("no display or no GL");
        return;
    }
    for (auto _ : state) {
        // What the last iteration's values left kept goes: each iteration
        // meets every value as a user's first of it, not as drawn before.
        s->Restore();
        s->KeepOnlyNow();
        const double before = field.id == qm::kIdScaleX ? 1.0 : 0.0;
        double total = 0.0;
        for (double value : field.values) {
            const std::string name = std::string(field.name) + " " + std::to_string(value);
            const auto start = std::chrono::steady_clock::now();
            TypeValue(s->TransformPage(), field.id, value);
            const double ms = s->Windows().Settle(start);
            qm::bench::EditTimes()[name].push_back(ms);
            valueNames().push_back(name);
            total += ms;
        }
        TypeValue(s->TransformPage(), field.id, before);
        s->Windows().Settle();
        state.SetIterationTime(total / 1000.0 / static_cast<double>(field.values.size()));
    }
}
BENCHMARK(BM_TransformPageValues)
    ->DenseRange(0, static_cast<int>(std::size(kFields)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The slowest value's median in milliseconds, as the time lines print theirs.
QM_BENCH_TIME_FIGURE("transform.program_value_worst.1000_ms", [] { return qm::bench::WorstMedian(valueNames()); });

} // namespace
