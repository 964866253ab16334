// Our mask blurs against OpenCV's on the same 8-bit image, single-threaded:
// the kernels the program picks here, and those of each narrower level.
#include "bench/support/bench_ratio.h"
#include "geometry/raster/blur.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGaussSize = 2000;
constexpr int kBoxWidth = 4000;
constexpr int kBoxHeight = 3000;
constexpr int kBoxRadius = 10;

// Kernel levels as benchmark arguments.
const int kWidest = static_cast<int>(qm::widestSimdLevel());
// The ratio lines at the end spell the AVX2 and baseline levels as 1 and 0 inside benchmark names,
// so a change to the enum's values must be carried over there.
constexpr int kAvx2 = static_cast<int>(qm::SimdLevel::Avx2);
constexpr int kBaseline = static_cast<int>(qm::SimdLevel::Baseline);
constexpr int kAvx512 = static_cast<int>(qm::SimdLevel::Avx512);

// Soft blobs on black, like a selection mask about to be feathered.
std::vector<uint8_t> makeMask(int w, int h)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h, 0);
    std::mt19937 rng(42);
    for (int i = 0; i < 400; ++i) {
        const int cx = static_cast<int>(rng() % w), cy = static_cast<int>(rng() % h);
        const int r = 10 + static_cast<int>(rng() % 80);
        // The value depends on the position alone, from 128 to 255: x = 100, y = 60 gives 128 +
        // 160 % 128 = 160. Overlapping discs therefore write the same value, whichever comes last.
        for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                    v[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(128 + (x + y) % 128);
    }
    return v;
}

const std::vector<uint8_t>& gaussInput()
{
    // Made on the first call and then shared, so the benchmarks must only read it.
    static const std::vector<uint8_t> v = makeMask(kGaussSize, kGaussSize);
    return v;
}

const std::vector<uint8_t>& boxInput()
{
    static const std::vector<uint8_t> v = makeMask(kBoxWidth, kBoxHeight);
    return v;
}

uint64_t sumOf(const uint8_t* p, size_t n)
{
    // The start value sets the type std::accumulate adds in. A plain 0 would add in int, which the
    // box image could overflow: 12 million pixels of 255 come to 3.06 billion.
    return std::accumulate(p, p + n, uint64_t(0));
}

// The kernel's one-sided tap count and its sigma (g_i = exp(-i^2 / a)).
void matchingKernel(int radius, int& ksize, double& sigma)
{
    int taps[kGaussianTapCount];
    const int n = MakeGaussianKernel(taps, radius);
    // The one-sided count includes the centre tap, so 5 taps reach from -4 to 4 and make a width
    // of 9. The result is always odd, as cv::GaussianBlur requires.
    ksize = 2 * n - 1;
    // Setting i^2 / a equal to i^2 / (2 sigma^2) gives sigma = sqrt(a / 2). Radius 32 gives 496 *
    // 496 / 961 = 256 and sigma 11.3; radius 5 gives 13924 / 961, cut to 14 by integer division,
    // and sigma 2.65.
    const int a = (14 * radius + 48) * (14 * radius + 48) / 961;
    sigma = std::sqrt(a / 2.0);
}

// The kernels of a level, when this processor has them: the program runs
// the widest; the narrower ones show what a processor without the wider
// instructions gets (OpenCV picks its own, AVX2 at most, whatever we ask).
bool levelRuns(benchmark::State& state, int level)
{
    // Relies on wider levels having larger values. On false the caller must return before its
    // timed loop, or it would run instructions the processor doesn't have.
    if (level <= static_cast<int>(qm::widestSimdLevel()))
        return true;
    state.SkipWithError("this processor lacks the level's instructions");
    return false;
}

void BM_GaussianBlurMask(benchmark::State& state)
{
    const int radius = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    if (!levelRuns(state, level))
        return;
    const auto& input = gaussInput();
    std::vector<uint8_t> work(input.size());
    const uint64_t before = sumOf(input.data(), input.size());
    for (auto _ : state) {
        // The copy is timed here, and the OpenCV benchmark makes the same copy inside its own
        // loop, so the ratio compares like with like.
        std::copy(input.begin(), input.end(), work.begin());
        GaussianBlurMask(work.data(), kGaussSize, kGaussSize, radius, static_cast<qm::SimdLevel>(level), 1);
        benchmark::ClobberMemory();
    }
    // A blur whose weights add up to one keeps the image's total, apart from rounding and what
    // happens at the edges. A change of more than 1% marks the run as failed.
    const double kept = double(sumOf(work.data(), work.size())) / double(before);
    if (std::fabs(kept - 1.0) > 0.01)
        state.SkipWithError("mass not kept");
}
BENCHMARK(BM_GaussianBlurMask)->ArgsProduct({{32, 5}, {kBaseline, kAvx2, kAvx512}})->Unit(benchmark::kMillisecond);

void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    // Zero makes OpenCV run its loops without worker threads. The setting is global to the
    // process, so it outlasts this benchmark.
    cv::setNumThreads(0);
    const int radius = static_cast<int>(state.range(0));
    int ksize = 0;
    double sigma = 0;
    matchingKernel(radius, ksize, sigma);
    const auto& input = gaussInput();
    // This cv::Mat wraps the shared input without copying it. The constructor takes a non-const
    // pointer, hence the cast; src is only read from.
    cv::Mat src(kGaussSize, kGaussSize, CV_8UC1, const_cast<uint8_t*>(input.data()));
    cv::Mat work(kGaussSize, kGaussSize, CV_8UC1);
    cv::Mat dst(kGaussSize, kGaussSize, CV_8UC1);
    for (auto _ : state) {
        src.copyTo(work);
        cv::GaussianBlur(work, dst, cv::Size(ksize, ksize), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    // With BORDER_CONSTANT the pixels outside count as zero, so blobs near an edge lose some of
    // their total; the check allows 10% either way.
    const double kept = double(cv::sum(dst)[0]) / double(sumOf(input.data(), input.size()));
    if (kept < 0.9 || kept > 1.1)
        state.SkipWithError("OpenCV blur lost the image");
}
BENCHMARK(BM_OpenCvGaussianBlur)->Arg(32)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_BoxBlurMask(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    if (!levelRuns(state, level))
        return;
    const auto& input = boxInput();
    std::vector<uint8_t> dst(input.size());
    for (auto _ : state) {
        // Reads the shared input and writes to a separate buffer, so no copy is needed in the
        // loop.
        BoxBlurMask(input.data(), kBoxWidth, kBoxHeight, kBoxRadius, kBoxRadius, dst.data(),
                    static_cast<qm::SimdLevel>(level));
        benchmark::ClobberMemory();
    }
    const double kept = double(sumOf(dst.data(), dst.size())) / double(sumOf(input.data(), input.size()));
    if (kept < 0.95 || kept > 1.01)
        state.SkipWithError("box blur lost the image");
}
// Runs each level from baseline to AVX-512 in steps of one, which needs the enum values to be
// consecutive.
BENCHMARK(BM_BoxBlurMask)->DenseRange(kBaseline, kAvx512)->Unit(benchmark::kMillisecond);

void BM_OpenCvBlur(benchmark::State& state)
{
    cv::setNumThreads(0);
    const auto& input = boxInput();
    cv::Mat src(kBoxHeight, kBoxWidth, CV_8UC1, const_cast<uint8_t*>(input.data()));
    cv::Mat dst(kBoxHeight, kBoxWidth, CV_8UC1);
    // Window j - r ... j + r - 1 is a 2r kernel anchored at r; zeros outside.
    for (auto _ : state) {
        // The anchor (-1, -1) means the kernel's centre, which for width 20 is index 10, so the
        // window covers j - 10 to j + 9.
        cv::blur(src, dst, cv::Size(2 * kBoxRadius, 2 * kBoxRadius), cv::Point(-1, -1), cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    const double kept = double(cv::sum(dst)[0]) / double(sumOf(input.data(), input.size()));
    if (kept < 0.95 || kept > 1.05)
        state.SkipWithError("OpenCV blur lost the image");
}
BENCHMARK(BM_OpenCvBlur)->Unit(benchmark::kMillisecond);

} // namespace

// The level is appended at startup, so these three ratios follow the widest kernels of the
// processor in use, while the ones after them name a fixed level.
QM_BENCH_RATIO("gauss.mask2000x2000.r32.vs_opencv", "BM_GaussianBlurMask/32/" + std::to_string(kWidest),
               "BM_OpenCvGaussianBlur/32");
QM_BENCH_RATIO("gauss.mask2000x2000.r5.vs_opencv", "BM_GaussianBlurMask/5/" + std::to_string(kWidest),
               "BM_OpenCvGaussianBlur/5");
QM_BENCH_RATIO("box.mask4000x3000.r10.vs_opencv", "BM_BoxBlurMask/" + std::to_string(kWidest), "BM_OpenCvBlur");
QM_BENCH_RATIO("gauss.mask2000x2000.r32.avx2.vs_opencv", "BM_GaussianBlurMask/32/1", "BM_OpenCvGaussianBlur/32");
QM_BENCH_RATIO("gauss.mask2000x2000.r5.avx2.vs_opencv", "BM_GaussianBlurMask/5/1", "BM_OpenCvGaussianBlur/5");
QM_BENCH_RATIO("box.mask4000x3000.r10.avx2.vs_opencv", "BM_BoxBlurMask/1", "BM_OpenCvBlur");
QM_BENCH_RATIO("gauss.mask2000x2000.r32.baseline.vs_opencv", "BM_GaussianBlurMask/32/0", "BM_OpenCvGaussianBlur/32");
QM_BENCH_RATIO("gauss.mask2000x2000.r5.baseline.vs_opencv", "BM_GaussianBlurMask/5/0", "BM_OpenCvGaussianBlur/5");
QM_BENCH_RATIO("box.mask4000x3000.r10.baseline.vs_opencv", "BM_BoxBlurMask/0", "BM_OpenCvBlur");
