// The fill tool's scanline flood fill and the magic wand's region grow
// against OpenCV's cv::floodFill (fixed range to the seed, 4-connected) on
// the same 4000 x 3000 picture, single-threaded: a noisy background within
// the tolerance with blobs of other colours in it, filled from a corner.
#include "bench/support/bench_ratio.h"
#include "geometry/raster/flood_fill.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Measured per channel from the seed (190, 180, 160). Background channels differ from it by at
// most 19 and are taken in; blob channels stay below 100, at least 61 away, and are left out.
constexpr int kTolerance = 36;
// Not in the picture and beyond the tolerance of the background.
constexpr uint32_t kFillColor = 0xFF10E040u;

// One picture in two layouts, packed 32-bit words for our code and three bytes per pixel for
// OpenCV, so both sides fill the same data.
struct Input
{
    std::vector<uint32_t> argb;
    cv::Mat bgr;
};

// Opaque: OpenCV fills three channels, so alpha plays no part here.
const Input& input()
{
    // Built on the first call and shared by all the benchmarks here, which fetch it before their
    // timed loops. It has to stay unchanged, so each fill that writes pixels works on a copy.
    static const Input in = [] {
        Input made;
        made.argb.resize(static_cast<size_t>(kWidth) * kHeight);
        std::mt19937 rng(11);
        for (uint32_t& p : made.argb) {
            const uint32_t r = 180 + rng() % 30, g = 170 + rng() % 30, b = 150 + rng() % 30;
            p = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        for (int i = 0; i < 3000; ++i) {
            const int cx = static_cast<int>(rng() % kWidth), cy = static_cast<int>(rng() % kHeight);
            const int rad = 4 + static_cast<int>(rng() % 40);
            const uint32_t color = 0xFF000000u | (rng() % 100) << 16 | (rng() % 100) << 8 | (rng() % 100);
            for (int y = std::max(0, cy - rad); y < std::min(kHeight, cy + rad); ++y)
                for (int x = std::max(0, cx - rad); x < std::min(kWidth, cx + rad); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < rad * rad)
                        made.argb[static_cast<size_t>(y) * kWidth + x] = color;
        }
        // Set after the blobs, since one of them may have covered the corner. This pixel is the
        // seed the tolerance is measured from, so a blob colour here would make the fill spread
        // through the wrong pixels.
        made.argb[0] = 0xFF000000u | (190u << 16) | (180u << 8) | 160u;
        made.bgr.create(kHeight, kWidth, CV_8UC3);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = made.bgr.ptr<uint8_t>(y);
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = made.argb[static_cast<size_t>(y) * kWidth + x];
                // OpenCV's channel order is blue, green, red, and the low byte of the word is
                // blue: 0xFFBEB4A0 is stored as A0, B4, BE.
                row[3 * x] = static_cast<uint8_t>(p);
                row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
            }
        }
        return made;
    }();
    return in;
}

// Repaints the image in place and returns the number of pixels filled. The caller must restore the
// image before another call, or the fill would start from a seed that already has the fill colour.
// The colour is passed as blue 64, green 224, red 16.
int cvFill(cv::Mat& image)
{
    return cv::floodFill(image, cv::Point(0, 0),
                         cv::Scalar(kFillColor & 0xFF, (kFillColor >> 8) & 0xFF, (kFillColor >> 16) & 0xFF), nullptr,
                         cv::Scalar::all(kTolerance), cv::Scalar::all(kTolerance), 4 | cv::FLOODFILL_FIXED_RANGE);
}

// The pixels each side changed must be the same ones.
bool sameRegion(const std::vector<uint32_t>& ours, const cv::Mat& theirs)
{
    const Input& in = input();
    size_t changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = theirs.ptr<uint8_t>(y);
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            const uint32_t t =
                0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
            // Comparing against the fill colour is enough to tell the regions apart: its green is
            // 224, while no green in the picture goes above 199.
            if ((ours[i] == kFillColor) != (t == kFillColor))
                return false;
            changed += ours[i] != in.argb[i];
        }
    }
    // A fill that reached almost nothing would prove little.
    return changed > static_cast<size_t>(kWidth) * kHeight / 2;
}

void BM_ScanlineFloodFill(benchmark::State& state)
{
    const Input& in = input();
    std::vector<uint32_t> work = in.argb;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration left the seed in the fill colour, so the picture is restored, off
        // the clock, before each fill.
        std::copy(in.argb.begin(), in.argb.end(), work.begin());
        state.ResumeTiming();
        // The paint object's own pixels are filled in place.
        benchmark::DoNotOptimize(
            ScanlineFloodFill(work.data(), work.data(), nullptr, kWidth, kHeight, 0, 0, kFillColor, kTolerance));
        benchmark::ClobberMemory();
    }
    // Checks the last iteration's result once, after timing, so a fast fill of the wrong region
    // shows up as an error.
    cv::Mat theirs = in.bgr.clone();
    cvFill(theirs);
    if (!sameRegion(work, theirs))
        state.SkipWithError("the regions differ");
}
BENCHMARK(BM_ScanlineFloodFill)->Unit(benchmark::kMillisecond);

void BM_OpenCvFloodFill(benchmark::State& state)
{
    const Input& in = input();
    // A clone, because plainly copying a cv::Mat shares its pixels and the fill would then write
    // into the common input.
    cv::Mat work = in.bgr.clone();
    for (auto _ : state) {
        state.PauseTiming();
        in.bgr.copyTo(work);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cvFill(work));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenCvFloodFill)->Unit(benchmark::kMillisecond);

// The wand: the region into a byte mask, the pixels only read.
void BM_RegionGrowMask(benchmark::State& state)
{
    const Input& in = input();
    std::vector<uint8_t> region(in.argb.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(region.begin(), region.end(), 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RegionGrowMask(in.argb.data(), kWidth, kHeight, region.data(), 0, 0, kTolerance));
        benchmark::ClobberMemory();
    }
    // OpenCV wants a mask one pixel larger on each side, so picture pixel (x, y) is found at (x +
    // 1, y + 1) below.
    cv::Mat mask = cv::Mat::zeros(kHeight + 2, kWidth + 2, CV_8UC1);
    cv::Mat image = in.bgr.clone();
    // With FLOODFILL_MASK_ONLY the image stays as it is and the new colour is ignored, hence the
    // empty Scalar. The 255 << 8 in the flags is the value written to the mask, so region must
    // hold exactly 255 inside and 0 outside to match.
    cv::floodFill(image, mask, cv::Point(0, 0), cv::Scalar(), nullptr, cv::Scalar::all(kTolerance),
                  cv::Scalar::all(kTolerance), 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (region[static_cast<size_t>(y) * kWidth + x] != mask.at<uint8_t>(y + 1, x + 1)) {
                state.SkipWithError("the regions differ");
                return;
            }
}
BENCHMARK(BM_RegionGrowMask)->Unit(benchmark::kMillisecond);

void BM_OpenCvFloodFillMask(benchmark::State& state)
{
    const Input& in = input();
    cv::Mat mask(kHeight + 2, kWidth + 2, CV_8UC1);
    cv::Mat image = in.bgr.clone();
    for (auto _ : state) {
        state.PauseTiming();
        // Non-zero mask pixels are barriers to cv::floodFill, so marks from the previous iteration
        // would block the next one. The image needs no restoring, as only the mask is written.
        mask.setTo(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cv::floodFill(image, mask, cv::Point(0, 0), cv::Scalar(), nullptr,
                                               cv::Scalar::all(kTolerance), cv::Scalar::all(kTolerance),
                                               4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenCvFloodFillMask)->Unit(benchmark::kMillisecond);

} // namespace

// The last two strings are registered benchmark names; renaming a benchmark function means
// changing them here too.
QM_BENCH_RATIO("fill.flood4000x3000.vs_opencv", "BM_ScanlineFloodFill", "BM_OpenCvFloodFill");
QM_BENCH_RATIO("wand.region4000x3000.vs_opencv_mask", "BM_RegionGrowMask", "BM_OpenCvFloodFillMask");
