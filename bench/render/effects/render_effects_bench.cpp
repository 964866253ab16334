// The texture generators on a 2000 x 2000 buffer, single-threaded and across
// all cores (the result is the same for any thread count).
#include "platform/classic_rand.h"
#include "render/effects/texture_effects.h"
#include "render/effects/texture_generators.h"

#include "bench/support/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 2000;

// One buffer of 4,000,000 pixels (16 MB), allocated on the first call and shared by all the
// benchmarks here. It still holds the last generator's output, so runGenerator refills it before
// each run.
std::vector<uint32_t>& buffer()
{
    static std::vector<uint32_t> pixels(static_cast<size_t>(kSize) * kSize);
    return pixels;
}

// The benchmark's argument is the thread count; run gets it together with the pixels and works on
// them in place.
template <class Run> void runGenerator(benchmark::State& state, Run run)
{
    const int threads = static_cast<int>(state.range(0));
    auto& pixels = buffer();
    for (auto _ : state) {
        // The refill gives each iteration the same starting pixels, and the pause keeps its 16 MB
        // of writes out of the result.
        state.PauseTiming();
        std::fill(pixels.begin(), pixels.end(), 0xFF806040u);
        state.ResumeTiming();
        run(pixels.data(), threads);
        benchmark::DoNotOptimize(pixels.data());
    }
    // The product is 64-bit from its first factor on. In plain int it would overflow at 537
    // iterations of 4,000,000 pixels.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_Wood(benchmark::State& state)
{
    runGenerator(state, [](uint32_t* p, int t) { qm::ApplyWood(CWoodEffect(), p, kSize, kSize, kSize, t); });
}
void BM_Marble(benchmark::State& state)
{
    runGenerator(state, [](uint32_t* p, int t) { qm::ApplyMarble(CMarbleEffect(), p, kSize, kSize, kSize, t); });
}
void BM_Stone(benchmark::State& state)
{
    runGenerator(state, [](uint32_t* p, int t) { qm::ApplyStone(CStoneEffect(), p, kSize, kSize, kSize, t); });
}
void BM_Cellular(benchmark::State& state)
{
    CCellularEffect effect;
    // The effect is built once, outside the loop, and captured by reference, so its constructor is
    // not timed.
    runGenerator(state, [&](uint32_t* p, int t) { qm::ApplyCellular(effect, p, kSize, kSize, kSize, t); });
}
void BM_CellularRandom(benchmark::State& state)
{
    CCellularEffect effect;
    effect.m_shape = qm::kCellShapeRandom;
    runGenerator(state, [&](uint32_t* p, int t) { qm::ApplyCellular(effect, p, kSize, kSize, kSize, t); });
}
void BM_Metal(benchmark::State& state)
{
    runGenerator(state, [](uint32_t* p, int t) {
        // A new generator with the same seed in each iteration, so that iterations and thread
        // counts all start from the same random sequence.
        qm::ClassicRand rand(1);
        qm::ApplyMetal(CMetalEffect(), rand, p, kSize, kSize, kSize, t);
    });
}
void BM_Scaratch(benchmark::State& state)
{
    runGenerator(state, [](uint32_t* p, int t) {
        qm::ClassicRand rand(1);
        qm::ApplyScaratch(CScaratchEffect(), rand, p, kSize, kSize, kSize, t);
    });
}

// hardware_concurrency may return 0 when the count is unknown; the maximum turns that into 1. The
// constant must stay above the registrations, which read it during static initialisation in file
// order.
const int kAllCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

} // namespace

// Real time is needed because the default CPU time covers the main thread only and would miss the
// work of the others.
BENCHMARK(BM_Wood)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Marble)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stone)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cellular)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CellularRandom)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Metal)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scaratch)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// Threads against one thread on the same generator (below 1: the threads help).
#define QM_EFFECT_THREADS_RATIO(name)                                                                                  \
    QM_BENCH_RATIO("effects." name ".threads_vs_one", "BM_" name "/" + std::to_string(kAllCores), "BM_" name "/1")
// The argument must be a string literal, since the macro joins it to its neighbours: on 8 cores
// this line compares "BM_Wood/8" with "BM_Wood/1".
QM_EFFECT_THREADS_RATIO("Wood");
QM_EFFECT_THREADS_RATIO("Marble");
QM_EFFECT_THREADS_RATIO("Stone");
QM_EFFECT_THREADS_RATIO("Cellular");
QM_EFFECT_THREADS_RATIO("CellularRandom");
QM_EFFECT_THREADS_RATIO("Metal");
QM_EFFECT_THREADS_RATIO("Scaratch");
