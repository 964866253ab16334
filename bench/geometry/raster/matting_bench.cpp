// The matting solver on a 1000 x 1000 photo-like picture with an object
// whose soft rim lies between two wobbly outlines about 2,500 pixels long and
// 40 pixels apart: the plain nearest-edge search and the grid on one thread,
// and the grid on four threads (the same bytes each way). Then how long a
// stop waits for the workers to put down their rows.
#include "geometry/raster/matting_solver.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/heap_policy.h"
#include "platform/work_progress.h"

#include "bench/support/bench_ratio.h"
#include "bench/support/photo_pixels.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSide = 1000;
constexpr float kCentre = 500.0f;
// Mean radius of the object's rim and of the two outlines: 2 pi 398 is
// about 2,500 pixels.
constexpr float kRim = 398.0f;
constexpr float kGap = 20.0f;
constexpr int kOutlinePoints = 1250;

float wobble(double a) { return float(12.0 * std::sin(7.0 * a) + 5.0 * std::cos(3.0 * a)); }

qm::IntPolygon outline(float radius)
{
    qm::IntPolygon points;
    for (int i = 0; i < kOutlinePoints; ++i) {
        const double a = 2.0 * M_PI * i / kOutlinePoints;
        const float r = radius + wobble(a);
        points.push_back({int(kCentre + r * std::cos(a)), int(kCentre + r * std::sin(a))});
    }
    return points;
}

// The photo, with an object of warmer colours whose rim fades over 6 pixels.
const CPixelBuffer& picture()
{
    static const CPixelBuffer pixels = [] {
        // As in the program: large blocks come back from the heap rather
        // than from fresh pages.
        qm::keepLargeBlocksInHeap();
        CPixelBuffer p(qm::Rect{0, 0, kSide, kSide});
        const std::vector<uint8_t> photo = qm::bench::photoPixels(kSide, kSide);
        std::memcpy(p.Data(), photo.data(), photo.size());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double dx = x - kCentre, dy = y - kCentre;
                const double a = std::atan2(dy, dx);
                const double d = std::hypot(dx, dy) - (kRim + wobble(a));
                const double t = std::clamp(0.5 - d / 6.0, 0.0, 1.0);
                uint32_t& px = p.Data()[size_t(y) * kSide + x];
                const int r = int((px >> 16) & 0xFF), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
                const int nr = int(r + (230 - r) * t), ng = int(g + (120 - g) * t), nb = int(b + (40 - b) * t);
                px = 0xFF000000u | uint32_t(nr) << 16 | uint32_t(ng) << 8 | uint32_t(nb);
            }
        return p;
    }();
    return pixels;
}

const qm::IntPolygon& inner()
{
    static const qm::IntPolygon p = outline(kRim - kGap);
    return p;
}
const qm::IntPolygon& outer()
{
    static const qm::IntPolygon p = outline(kRim + kGap);
    return p;
}

void runMatting(benchmark::State& state, bool grid, int threads)
{
    CPixelBuffer pixels = picture();
    for (auto _ : state) {
        state.PauseTiming();
        pixels = picture();
        state.ResumeTiming();
        qm::MattingOptions options;
        options.edgeGrid = grid;
        options.threads = threads;
        SolveMatting(inner(), outer(), pixels, options);
        benchmark::DoNotOptimize(pixels.Data());
    }
}

void BM_MattingPlain(benchmark::State& state) { runMatting(state, false, 1); }
void BM_MattingGrid(benchmark::State& state) { runMatting(state, true, static_cast<int>(state.range(0))); }

// A progress that asks to stop at its first update a given time after the
// start, as a user's Esc at that time would be answered.
class StopAfter : public qm::WorkProgress
{
public:
    explicit StopAfter(std::chrono::milliseconds after) : m_after(after) {}
    void SetRange(int) override
    {
        m_start = std::chrono::steady_clock::now();
        stopAsked = m_start + m_after;
    }
    bool Update(int) override
    {
        if (m_stopped)
            return false;
        if (std::chrono::steady_clock::now() - m_start < m_after)
            return true;
        m_stopped = true;
        return false;
    }
    std::chrono::steady_clock::time_point stopAsked;

private:
    std::chrono::milliseconds m_after;
    std::chrono::steady_clock::time_point m_start;
    bool m_stopped = false;
};

// Milliseconds from the Esc to the solver's return (the wait for the next
// progress update and for the rows being computed then), the worst of a few
// stops in the middle of a run on four threads (and on one).
double stopWait(int threads)
{
    double worst = 0.0;
    for (int i = 0; i < 5; ++i) {
        CPixelBuffer pixels = picture();
        StopAfter progress(std::chrono::milliseconds(5 + 4 * i));
        qm::MattingOptions options;
        options.threads = threads;
        options.progress = &progress;
        const qm::MattingReport report = SolveMatting(inner(), outer(), pixels, options);
        const auto back = std::chrono::steady_clock::now();
        if (!report.stopped)
            return -1.0;
        worst = std::max(worst, std::chrono::duration<double, std::milli>(back - progress.stopAsked).count());
    }
    return worst;
}

} // namespace

BENCHMARK(BM_MattingPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MattingGrid)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

QM_BENCH_RATIO("matting.1000x1000.grid_vs_plain", "BM_MattingGrid/1", "BM_MattingPlain");
QM_BENCH_RATIO("matting.1000x1000.threads4_vs_one", "BM_MattingGrid/4", "BM_MattingGrid/1");
QM_BENCH_FIGURE("matting.1000x1000.stop_wait_ms.threads4", [] { return stopWait(4); });
QM_BENCH_FIGURE("matting.1000x1000.stop_wait_ms.threads1", [] { return stopWait(1); });
