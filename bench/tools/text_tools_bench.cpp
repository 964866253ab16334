// The text tools' hot steps, no peer library (plain figures):
// - one keystroke's Apply of the text attribute page on a selected text of
//   100 characters at 144 pixels: the style file written, the undo step,
//   the layout and the canvas redraw on a 1280 x 1024 headless canvas
//   (goal 50 ms, so that typing keeps up);
// - one mouse step of the figure-edit tool on a figure text of 5,000
//   contour points with 200 of them selected: the hit test (a miss, which
//   walks every point) and the move of the selected points (goal 1 ms).
#include "bench/support/bench_data_folder.h"
#include "bench/support/headless_scene.h"
#include "bench/support/large_block_heap.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/contour_path.h"
#include "scene/undo/command_manager.h"
#include "tools/text_page_rules.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 1024;

std::string hundredCharacters()
{
    // Ten lines of ten: a paragraph as a user types it.
    std::string text;
    for (int line = 0; line < 10; ++line) {
        if (line)
            text += '\n';
        text += "Quillmarr" + std::string(1, static_cast<char>('a' + line));
    }
    return text;
}

void BM_TextKeystrokeApply(benchmark::State& state)
{
    qm::bench::BenchDataFolder folder;
    qm::bench::HeadlessCanvas canvas{kCanvasWidth, kCanvasHeight};
    CScene scene;
    scene.AttachCanvasWnd(&canvas);
    qm::CommandManagerOf(scene);
    if (!scene.GetGlSide()) {
        state.SkipWithError("no GL");
        return;
    }
    CTextStyle page;
    page.m_text = hundredCharacters();
    page.m_font.m_width = 144;
    page.m_font.m_height = 144;
    auto text = std::make_unique<CTextObject>();
    text->SetTextStyle(page);
    text->m_transform.m_position = CPointF(640.0f, 512.0f);
    scene.AddObject(std::move(text));
    scene.GetObjectAt(0)->m_selected = 1;
    scene.RenderToWindow(&canvas);
    const std::string base = page.m_text;
    int64_t keys = 0;
    for (auto _ : state) {
        // A character typed, then taken back.
        page.m_text = base.substr(0, base.size() - (keys & 1));
        qm::SaveTextAttrib(page);
        qm::ApplyPageStyleToSelection(scene, page);
        scene.RenderToWindow(&canvas);
        ++keys;
    }
    state.counters["chars"] = static_cast<double>(base.size());
}
BENCHMARK(BM_TextKeystrokeApply)->Unit(benchmark::kMillisecond);

// 50 contours of 100 points on circles over the canvas; the first 200
// points selected.
CContourPath bigFigure()
{
    CContourList list;
    for (int c = 0; c < 50; ++c) {
        CContour contour;
        const float cx = 60.0f + static_cast<float>(c % 10) * 120.0f, cy = 100.0f + static_cast<float>(c / 10) * 180.0f;
        for (int i = 0; i < 100; ++i) {
            const float a = static_cast<float>(i) * 0.0628318f;
            contour.Add(CContourPoint(c < 2 ? 1 : 0, i & 1, CPointF(cx + 50.0f * std::cos(a), cy + 50.0f * std::sin(a))));
        }
        list.Add(contour);
    }
    CContourPath path;
    path.SetContours(list);
    return path;
}

void BM_FigureDragStep(benchmark::State& state)
{
    CContourPath path = bigFigure();
    path.SetRecordCallback([](int32_t) {}, 0);
    CMatrix3 toWindow, view;
    toWindow.SetTranslation(CPointF(10.0f, 10.0f));
    if (path.CountSelected() != 200) {
        state.SkipWithError("fixture");
        return;
    }
    int64_t steps = 0;
    for (auto _ : state) {
        int index = -1;
        // The pointer where no point lies: every point is tested.
        const int hit = path.HitTestContourPoint(qm::Point{2000, 2000}, index, toWindow, view);
        benchmark::DoNotOptimize(hit);
        path.MoveSelected(CPointF((steps & 1) ? -1.0f : 1.0f, 0.5f));
        path.NotifyChanged();
        ++steps;
    }
    state.counters["points"] = 5000;
    state.counters["selected"] = 200;
}
BENCHMARK(BM_FigureDragStep)->Unit(benchmark::kMicrosecond);

} // namespace
