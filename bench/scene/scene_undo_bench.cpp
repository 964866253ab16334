// Undo of a decorated star (five decorations, 400 pixels across): the bytes
// one object-state step keeps, the time to record it and to undo it, and
// the renders an undone transform change costs on a scene of twenty such
// stars (none: a transform moves a texture, it renders nothing again).
// No peer library keeps this kind of history, so these are plain figures.
#include "bench/scene/decorated_star.h"
#include "bench/support/bench_data_folder.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "bench/support/large_block_heap.h"
#include "render/decorations/decoration.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_command.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class HeadlessCanvas : public qm::CanvasWindow
{
public:
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t background) override
    {
        return qm::MakeSceneGlSide(qm::CreateHeadlessGlSurface(64, 64), background);
    }
    void GetClientSize(int& w, int& h) const override { w = h = 64; }
    void Redraw() override {}
};

// A scene of `count` decorated stars on a headless canvas, with its undo manager.
struct BenchScene
{
    explicit BenchScene(int count)
    {
        scene.AttachCanvasWnd(&canvas);
        for (int i = 0; i < count; ++i)
            scene.AddObject(qm::bench::decoratedStar(200.0f, 100.0f + 50.0f * static_cast<float>(i), 100.0f));
        qm::CommandManagerOf(scene);
    }
    CComandmanger& undo() { return qm::CommandManagerOf(scene); }
    // One repaint's worth of rendering: what changed renders, then uploads.
    void frame()
    {
        for (int i = 0; i < scene.GetObjectCount(); ++i) {
            scene.GetObjectAt(i)->RenderIfChanged(scene.GetObjectViews());
            scene.GetObjectAt(i)->UpdateTexture(scene.GetObjectViews());
        }
    }

    qm::bench::BenchDataFolder folder;
    HeadlessCanvas canvas;
    CScene scene;
};

void recordStateStep(CScene& scene, CGraphObject* object)
{
    CObjectStateCommand before(scene, object, 0);
    object->m_opacity = object->m_opacity == 1.0f ? 0.5f : 1.0f;
    CObjectStateCommand after(scene, object, 1);
}

void BM_PushStateStep(benchmark::State& state)
{
    BenchScene b(1);
    CGraphObject* star = b.scene.GetObjectAt(0);
    for (auto _ : state) {
        recordStateStep(b.scene, star);
        benchmark::ClobberMemory();
    }
    b.undo().Clear();
    recordStateStep(b.scene, star);
    state.counters["bytes_per_step"] = static_cast<double>(b.undo().GetUndoRing().GetByteCount());
}
BENCHMARK(BM_PushStateStep)->Unit(benchmark::kMicrosecond);

void BM_UndoStateStep(benchmark::State& state)
{
    BenchScene b(1);
    recordStateStep(b.scene, b.scene.GetObjectAt(0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int undone = b.undo().Undo();
        const auto end = std::chrono::steady_clock::now();
        if (!undone || !b.undo().Redo()) {
            state.SkipWithError("the step did not replay");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_UndoStateStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Undo and redo of a move of one star, each followed by a repaint's rendering.
void BM_TransformUndoFrame(benchmark::State& state)
{
    BenchScene b(20);
    if (!b.scene.GetGlSide()) {
        state.SkipWithError("no GL");
        return;
    }
    b.frame();
    const std::vector<int> moved{7};
    CTransformObjectsCommand before(b.scene, moved, 0);
    b.scene.GetObjectAt(7)->m_transform.m_position += CPointF(30, 30);
    CTransformObjectsCommand after(b.scene, moved, 1);
    const uint64_t rendersBefore = b.scene.GetObjectViews().renderCount();
    int64_t steps = 0;
    for (auto _ : state) {
        b.undo().Undo();
        b.frame();
        b.undo().Redo();
        b.frame();
        steps += 2;
    }
    state.counters["renders_per_undo"] =
        static_cast<double>(b.scene.GetObjectViews().renderCount() - rendersBefore) / static_cast<double>(steps);
}
BENCHMARK(BM_TransformUndoFrame)->Unit(benchmark::kMicrosecond);

} // namespace
