// The canvas at scale: a 4000 x 3000 picture of one paint object (a
// photo-like picture, at the bottom) under 1,000 or 10,000 decorated vector
// objects (stars, ellipses, curves), shown whole at zoom 0.3 in a 1280 x 1024
// canvas window on the headless EGL context, as the program's canvas draws
// it (the scene's render, then its overlays, then glFinish).
//
//   BM_ProjectSave / BM_ProjectOpen   the ".qmw" file written and read back
//   BM_MoveAllOneStep                 select all, move, as one undo step
//   BM_UndoMoveAll                    that step undone
//   BM_MoveOneRedraw                  one object moved (one undo step) and
//                                     the frame drawn again, the steady
//                                     cost (after warm-up edits)
//   BM_BrushStroke64Redraw            64 events of a brush stroke on the
//                                     paint object, each followed by a frame
//
// An edit of one object must not cost more with more untouched objects:
// `ratio canvas.move_one.10000_vs_1000` (goal 1.2) and the stroke's
// `ratio canvas.stroke64.10000_vs_1000`; open and save grow linearly
// (`ratio project.open.10000_vs_1000`, goal 11). No peer library draws
// this picture: the ratios are ours against ourselves.
#include "bench/support/bench_ratio.h"
#include "bench/support/decorated_objects.h"
#include "bench/support/hard_round_brush.h"
#include "bench/support/headless_scene.h"
#include "bench/support/photo_pixels.h"
#include "platform/data_folder.h"
#include "bench/support/large_block_heap.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"
#include "tools/brush_stroke.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 1024;
constexpr int kStrokeEvents = 64;

// The picture of `count` vector objects over the paint object, attached to
// a headless canvas with its undo history, every object rendered and
// uploaded once; and a second scene without a canvas that opens the file.
struct Picture
{
    explicit Picture(int count) : canvas(kWindowWidth, kWindowHeight)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-canvas-scale-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
        qm::SetAppDirOverride(folder);
        path = folder + "/picture.qmw";
        const int size[2] = {kWidth, kHeight};
        scene.SetCanvasSize(size);
        scene.GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
        scene.AttachCanvasWnd(&canvas);
        qm::CommandManagerOf(scene);
        CPixelBuffer px(qm::Rect{0, 0, kWidth, kHeight});
        const std::vector<uint8_t> photo = qm::bench::photoPixels(kWidth, kHeight);
        std::memcpy(px.Data(), photo.data(), photo.size());
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        p->m_transform.m_position = CPointF(kWidth / 2.0f, kHeight / 2.0f);
        painter = p.get();
        scene.AddObject(std::move(p));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CGraphObject> o = qm::bench::decoratedVectorObject(i, kWidth, kHeight);
            o->Refresh();
            scene.AddObject(std::move(o));
        }
        showWhole();
        if (scene.GetGlSide())
            frame();
    }
    ~Picture()
    {
        if (scene.GetGlSide())
            scene.DetachCanvasWnd();
        qm::SetAppDirOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static void showWhole()
    {
        GetSceneForm()->SetZoom(0.3f);
        GetSceneForm()->SetZoomCenter(CPointF(0.0f, 0.0f));
        GetSceneForm()->SetPanOffset(CPointF(20.0f, 20.0f));
    }
    // One repaint of the canvas window.
    void frame()
    {
        scene.Render(nullptr, 1, 0);
        scene.DrawOverlays(&canvas, nullptr);
        glFinish();
    }
    // One undo step moving the objects at the indices by (dx, dy), as the
    // arrow keys nudge the selection.
    void move(const std::vector<int>& indices, float dx, float dy)
    {
        qm::UndoStep step = qm::UndoStep::Transforms(scene, indices);
        for (int index : indices) {
            CGraphObject* object = scene.GetObjectAt(index);
            object->GetTransform()->m_position += CPointF(dx, dy);
            object->PrepareEditFrame();
        }
        scene.SetModified(1);
    }

    std::string folder;
    std::string path;
    qm::bench::HeadlessCanvas canvas;
    CScene scene;
    CPainterObject* painter = nullptr;
};

Picture& picture(int count)
{
    static std::map<int, std::unique_ptr<Picture>> pictures;
    std::unique_ptr<Picture>& p = pictures[count];
    if (!p)
        p = std::make_unique<Picture>(count);
    Picture::showWhole();
    return *p;
}

bool needGl(benchmark::State& state, Picture& p)
{
    if (p.scene.GetGlSide())
        return true;
    state.SkipWithError("no headless GL context");
    return false;
}

void BM_ProjectSave(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!p.scene.SaveProject(p.path))
            state.SkipWithError("the project could not be saved");
}

void BM_ProjectOpen(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    if (!p.scene.SaveProject(p.path)) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    CScene loader;
    for (auto _ : state)
        if (!loader.OpenFile(p.path))
            state.SkipWithError("the project could not be opened");
    if (loader.GetObjectCount() != p.scene.GetObjectCount())
        state.SkipWithError("the opened picture lost objects");
}

void BM_MoveAllOneStep(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    p.scene.SelectAll();
    const std::vector<int> all = p.scene.SelectedIndices(false);
    const int stepsBefore = qm::CommandManagerOf(p.scene).GetUndoRing().GetCount();
    float d = 2.0f;
    for (auto _ : state) {
        p.move(all, d, d);
        d = -d;
    }
    if (qm::CommandManagerOf(p.scene).GetUndoRing().GetCount() == stepsBefore)
        state.SkipWithError("the move kept no undo step");
    p.scene.ClearSelection();
    p.scene.GetHistory()->Clear();
}

void BM_UndoMoveAll(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    p.scene.SelectAll();
    const std::vector<int> all = p.scene.SelectedIndices(false);
    const CPointF before = p.scene.GetObjectAt(1)->m_transform.m_position;
    for (auto _ : state) {
        state.PauseTiming();
        p.move(all, 2.0f, 2.0f);
        state.ResumeTiming();
        if (!qm::CommandManagerOf(p.scene).Undo())
            state.SkipWithError("the move was not undone");
    }
    if (!(p.scene.GetObjectAt(1)->m_transform.m_position == before))
        state.SkipWithError("the undo did not put the objects back");
    p.scene.ClearSelection();
    p.scene.GetHistory()->Clear();
}

void BM_MoveOneRedraw(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    if (!needGl(state, p))
        return;
    const std::vector<int> one{p.scene.GetObjectCount() / 2};
    // The steady cost of an edit: the first frames after the picture was
    // built or moved as a whole draw everything again, so the object is
    // moved there and back before the clock runs.
    float d = 3.0f;
    for (int i = 0; i < 2; ++i) {
        p.move(one, d, d);
        p.frame();
        d = -d;
    }
    for (auto _ : state) {
        p.move(one, d, d);
        p.frame();
        d = -d;
    }
    p.scene.GetHistory()->Clear();
}

void BM_BrushStroke64Redraw(benchmark::State& state)
{
    Picture& p = picture(static_cast<int>(state.range(0)));
    if (!needGl(state, p))
        return;
    CPaintBrush brush = qm::bench::hardRoundBrush(24.0f, 25.0f);
    p.frame();
    for (auto _ : state) {
        {
            qm::UndoStep step = qm::UndoStep::Pixels(*p.painter, qm::PixelStepMode::Strokes);
            // Client points across the shown picture, about 15 pixels apart.
            qm::BrushStroke stroke(*p.painter, brush, qm::Point{100, 500}, 0, 0);
            for (int i = 1; i <= kStrokeEvents; ++i) {
                const double t = static_cast<double>(i) / kStrokeEvents;
                const qm::Point at{static_cast<int>(100 + 1000 * t), static_cast<int>(500 + 200 * std::sin(t * 6.28))};
                stroke.Step(at, false, qm::PressurePair{});
                p.frame();
            }
        }
        state.PauseTiming();
        qm::CommandManagerOf(p.scene).Undo();
        p.frame();
        state.ResumeTiming();
    }
    p.scene.GetHistory()->Clear();
    state.counters["events"] = kStrokeEvents;
}

BENCHMARK(BM_ProjectSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProjectOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MoveAllOneStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoMoveAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Several runs of a fixed number of edits each, whatever the first one took,
// and the median of the runs taken.
BENCHMARK(BM_MoveOneRedraw)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8)
    ->Repetitions(5);
BENCHMARK(BM_BrushStroke64Redraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QM_BENCH_RATIO("project.save.10000_vs_1000", "BM_ProjectSave/10000", "BM_ProjectSave/1000");
QM_BENCH_RATIO("project.open.10000_vs_1000", "BM_ProjectOpen/10000", "BM_ProjectOpen/1000");
QM_BENCH_RATIO("scene.move_all.10000_vs_1000", "BM_MoveAllOneStep/10000", "BM_MoveAllOneStep/1000");
QM_BENCH_RATIO("canvas.move_one.10000_vs_1000", "BM_MoveOneRedraw/10000", "BM_MoveOneRedraw/1000");
QM_BENCH_RATIO("canvas.stroke64.10000_vs_1000", "BM_BrushStroke64Redraw/10000", "BM_BrushStroke64Redraw/1000");
QM_BENCH_TIME("canvas.move_one.10000 (ms)", "BM_MoveOneRedraw/10000");

} // namespace
