// The filter framework on a 4000 x 3000 paint object: Mirror and Flip beside
// a plain memcpy of the same buffer, and the time from a parameter change in
// a dialog to its preview written into the object (the worker's pass, the
// post to the UI side and the write with its undo bookkeeping).
#include "bench/support/bench_ratio.h"
#include "filters/framework/filter_run.h"
#include "filters/list/paint_filters.h"
#include "filters/pixels/pixel_filters.h"
#include "bench/support/large_block_heap.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

CPixelBuffer randomPixels()
{
    CPixelBuffer b(qm::Rect{0, 0, kWidth, kHeight});
    std::mt19937 rng(7);
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Data()[i] = rng();
    return b;
}

void runPlain(benchmark::State& state, qm::PlainFilter::Routine routine)
{
    qm::PlainFilter filter("", 0, routine);
    filter.m_source = randomPixels();
    filter.Process({});
    for (auto _ : state) {
        filter.Process({});
        benchmark::DoNotOptimize(filter.m_result.Data());
        benchmark::ClobberMemory();
    }
}

void BM_Mirror(benchmark::State& state)
{
    runPlain(state, qm::processMirror);
}
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Flip(benchmark::State& state)
{
    runPlain(state, qm::processFlip);
}
BENCHMARK(BM_Flip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const CPixelBuffer source = randomPixels();
    CPixelBuffer copy = source;
    for (auto _ : state) {
        std::memcpy(copy.Data(), source.Data(), source.PixelCount() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.Data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worker's share of a preview: one Process of Gamma and of Blur 10.
void BM_PreviewPass(benchmark::State& state)
{
    const bool blur = state.range(0) == 1;
    qm::DegreeFilter filter(blur ? "Blur" : "Gamma", 0, blur ? qm::kBlurDegree : qm::kGammaDegree,
                            blur ? [](const CPixelBuffer& s, CPixelBuffer& r, int d) { qm::processBlur(s, r, d); }
                                 : qm::processGamma);
    filter.m_source = randomPixels();
    filter.StoreRequested(blur ? 10 : 90);
    filter.TakeRequestedParameters();
    for (auto _ : state) {
        filter.Process({});
        benchmark::DoNotOptimize(filter.m_result.Data());
    }
}
BENCHMARK(BM_PreviewPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worker's posts, handed over as the UI thread's queue would.
struct Posts
{
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::pair<uint64_t, uint64_t>> queue;

    std::pair<uint64_t, uint64_t> wait()
    {
        std::unique_lock<std::mutex> l(lock);
        ready.wait(l, [this] { return !queue.empty(); });
        auto post = queue.front();
        queue.pop_front();
        return post;
    }
};

// Arg 0: Gamma (a table per channel), 1: Blur with Degree 10.
void BM_PreviewLatency(benchmark::State& state)
{
    CScene scene;
    auto object = std::make_unique<CPainterObject>();
    object->CreateFromPixels(randomPixels());
    object->SetSelected(1);
    CPainterObject* painter = object.get();
    scene.AddObject(std::move(object));

    Posts posts;
    qm::FilterRunContext context;
    context.scene = &scene;
    context.postPreview = [&posts](uint64_t serial, uint64_t generation) {
        std::lock_guard<std::mutex> l(posts.lock);
        posts.queue.emplace_back(serial, generation);
        posts.ready.notify_one();
    };
    const bool blur = state.range(0) == 1;
    qm::DegreeFilter filter(blur ? "Blur" : "Gamma", 0, blur ? qm::kBlurDegree : qm::kGammaDegree,
                            blur ? [](const CPixelBuffer& s, CPixelBuffer& r, int d) { qm::processBlur(s, r, d); }
                                 : qm::processGamma);
    // Captures as the run keeps them, so each preview pays its undo bookkeeping.
    qm::PixelCapture after(painter, 0, 1, 1);
    qm::PixelCapture before(painter, 1, 1, 1);
    qm::FilterRun run(context, *painter, filter);
    run.StartPreview();
    auto post = posts.wait();
    context.activeRun = &run;
    run.OnPreviewPosted(post.second);
    int degree = 0;
    for (auto _ : state) {
        degree = blur ? 10 + (degree + 1) % 2 : 90 + (degree + 1) % 20;
        run.RequestParameters(degree);
        do
            post = posts.wait();
        while (!context.DeliverPreview(post.first, post.second));
    }
    run.StopPreview();
    context.activeRun = nullptr;
}
BENCHMARK(BM_PreviewLatency)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QM_BENCH_RATIO("filter.mirror4000x3000.vs_memcpy", "BM_Mirror", "BM_Memcpy");
QM_BENCH_RATIO("filter.flip4000x3000.vs_memcpy", "BM_Flip", "BM_Memcpy");
