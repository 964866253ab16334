// The paint filters' pixel routines on a 4000 x 3000 picture, and the median
// cut on a 1000 x 1000 one, each beside its peer: OpenCV for the blur, the
// tables, the HSV round trip and the 3 x 3 kernels; libimagequant for the
// quantisation. Both sides run on one thread unless the case says
// "threads". The peers are built in only when they were found.
#include "bench/support/bench_ratio.h"
#include "filters/pixels/color_filters.h"
#include "filters/pixels/deriche_blur.h"
#include "filters/pixels/pixel_filters.h"
#include "filters/quantize/quantize_image.h"
#include "geometry/raster/pixel_buffer.h"
#include "bench/support/large_block_heap.h"

#include <benchmark/benchmark.h>

#if defined(QM_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(QM_BENCH_HAVE_LIQ)
#include <libimagequant.h>
#include <omp.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kQuantizeSize = 1000;
constexpr int kBlurDegree = 10;
constexpr int kBrightness = 20;
constexpr int kContrast = 30;
constexpr float kHue = 30.0f;
constexpr float kSaturation = 40.0f;

// The heap policy the program sets at start.
// An opaque photograph-like picture: soft waves, a few discs and grain.
CPixelBuffer makePhoto(int w, int h, unsigned seed)
{
    CPixelBuffer b(qm::Rect{0, 0, w, h});
    std::mt19937 rng(seed);
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = x / static_cast<double>(w), fy = y / static_cast<double>(h);
            const int grain = static_cast<int>(rng() % 9) - 4;
            int r = static_cast<int>(128 + 100 * std::sin(fx * 6 + fy * 2)) + grain;
            int g = static_cast<int>(128 + 90 * std::cos(fy * 5 - fx * 3)) - grain;
            int bl = static_cast<int>(128 + 110 * std::sin((fx + fy) * 4)) + grain;
            const double dx = fx - 0.3, dy = fy - 0.6;
            if (dx * dx + dy * dy < 0.02) {
                r = 230 + grain;
                g = 40;
                bl = 60 - grain;
            }
            b.Data()[static_cast<size_t>(y) * w + x] =
                0xFF000000u | (clamp(r) << 16) | (clamp(g) << 8) | static_cast<uint32_t>(clamp(bl));
        }
    return b;
}

const CPixelBuffer& photo()
{
    static const CPixelBuffer p = makePhoto(kWidth, kHeight, 1);
    return p;
}

const CPixelBuffer& smallPhoto()
{
    static const CPixelBuffer p = makePhoto(kQuantizeSize, kQuantizeSize, 2);
    return p;
}

int channelOf(uint32_t p, int c)
{
    return static_cast<int>((p >> (8 * c)) & 0xFF);
}

// Mean over the colour channels of |a - b|.
double meanDifference(const uint32_t* a, const uint32_t* b, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(channelOf(a[i], c) - channelOf(b[i], c));
    return sum / (3.0 * static_cast<double>(count));
}

// Mean RGB distance per pixel.
double meanRgbDistance(const uint32_t* a, const uint32_t* b, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = channelOf(a[i], c) - channelOf(b[i], c);
            d2 += d * d;
        }
        sum += std::sqrt(d2);
    }
    return sum / static_cast<double>(count);
}

// ---- Ours ------------------------------------------------------------------

void BM_Blur(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    const int threads = static_cast<int>(state.range(0));
    CPixelBuffer result;
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    qm::processBlur(src, result, kBlurDegree, threads);
    for (auto _ : state) {
        qm::processBlur(src, result, kBlurDegree, threads);
        benchmark::ClobberMemory();
    }
    const double moved = meanDifference(result.Data(), src.Data(), result.PixelCount());
    if (moved < 0.5 || moved > 20)
        state.SkipWithError("blur did not blur");
}
BENCHMARK(BM_Blur)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrightnessContrast(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    CPixelBuffer result;
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    qm::processBrightnessContrast(src, result, {kBrightness, kContrast});
    for (auto _ : state) {
        qm::processBrightnessContrast(src, result, {kBrightness, kContrast});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaturationHue(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    CPixelBuffer result;
    qm::SaturationHueParams params;
    params.hue = kHue;
    params.saturation = kSaturation;
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    qm::processSaturationHue(src, result, params);
    for (auto _ : state) {
        qm::processSaturationHue(src, result, params);
        benchmark::ClobberMemory();
    }
    if (meanDifference(result.Data(), src.Data(), result.PixelCount()) < 1)
        state.SkipWithError("saturation/hue changed nothing");
}
BENCHMARK(BM_SaturationHue)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same adjustment with the AVX2 kernel, what processors without AVX-512
// run (the record's percentages as the fractions the filter passes on).
void BM_SaturationHueAvx2(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    CPixelBuffer result(qm::Rect{0, 0, src.Width(), src.Height()});
    const qm::HsvAdjustment adjustment{0, kHue * 0.01f, kSaturation * 0.01f, 0};
    // Once before the clock runs, as above.
    qm::adjustSaturationHue(src.Data(), result.Data(), src.PixelCount(), adjustment, qm::HsvKernel::Avx2);
    for (auto _ : state) {
        qm::adjustSaturationHue(src.Data(), result.Data(), src.PixelCount(), adjustment, qm::HsvKernel::Avx2);
        benchmark::ClobberMemory();
    }
    if (meanDifference(result.Data(), src.Data(), result.PixelCount()) < 1)
        state.SkipWithError("saturation/hue changed nothing");
}
BENCHMARK(BM_SaturationHueAvx2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of "Soften" (argument 0) or "Sharpen" (1).
void BM_SoftenSharpen(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    const auto process = state.range(0) == 0 ? qm::processSoften : qm::processSharpen;
    CPixelBuffer result;
    process(src, result, 1);
    for (auto _ : state) {
        process(src, result, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoftenSharpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Emboss" (argument 0) or "Edge" (1).
void BM_KitKernel(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    const auto process = state.range(0) == 0 ? qm::processEmboss : qm::processEdge;
    CPixelBuffer result;
    process(src, result);
    for (auto _ : state) {
        process(src, result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KitKernel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Quantize(benchmark::State& state)
{
    const CPixelBuffer& p = smallPhoto();
    std::unique_ptr<CxImage> image;
    for (auto _ : state) {
        image = QuantizeImage(100, 256, p.Data(), kQuantizeSize, kQuantizeSize);
        benchmark::DoNotOptimize(image.get());
    }
    if (!image) {
        state.SkipWithError("no image");
        return;
    }
    std::vector<uint32_t> mapped(p.PixelCount());
    for (int r = 0; r < kQuantizeSize; ++r)
        for (int x = 0; x < kQuantizeSize; ++x) {
            const qm::RgbQuad c = image->GetPixelColor(x, kQuantizeSize - 1 - r);
            mapped[static_cast<size_t>(r) * kQuantizeSize + x] = (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
        }
    state.counters["mean_error"] = meanRgbDistance(mapped.data(), p.Data(), mapped.size());
}
BENCHMARK(BM_Quantize)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- OpenCV ----------------------------------------------------------------

#if defined(QM_BENCH_HAVE_OPENCV)

cv::Mat matOf(const CPixelBuffer& b)
{
    return cv::Mat(b.Height(), b.Width(), CV_8UC4, const_cast<uint32_t*>(b.Data()));
}

void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    const int threads = static_cast<int>(state.range(0));
    cv::setNumThreads(threads == 1 ? 0 : static_cast<int>(std::thread::hardware_concurrency()));
    const double sigma = qm::dericheSigmaForRadius(kBlurDegree);
    cv::Mat dst(kHeight, kWidth, CV_8UC4);
    // The recursion starts from the edge pixels: the replicated border. Once
    // before the clock runs: the output's pages are touched and the steady
    // state is timed.
    cv::GaussianBlur(matOf(src), dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    for (auto _ : state) {
        cv::GaussianBlur(matOf(src), dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
    CPixelBuffer ours;
    qm::processBlur(src, ours, kBlurDegree);
    state.counters["mean_diff_to_ours"] =
        meanDifference(reinterpret_cast<const uint32_t*>(dst.data), ours.Data(), ours.PixelCount());
    cv::setNumThreads(-1);
}
BENCHMARK(BM_OpenCvGaussianBlur)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvLut(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    cv::setNumThreads(0);
    cv::Mat lut(1, 256, CV_8UC4);
    for (int c = 0; c < 256; ++c) {
        const uint8_t v = qm::brightnessContrastChannel(c, kBrightness, kContrast);
        lut.at<cv::Vec4b>(0, c) = cv::Vec4b(v, v, v, static_cast<uint8_t>(c));
    }
    cv::Mat dst(kHeight, kWidth, CV_8UC4);
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    cv::LUT(matOf(src), lut, dst);
    for (auto _ : state) {
        cv::LUT(matOf(src), lut, dst);
        benchmark::ClobberMemory();
    }
    CPixelBuffer ours;
    qm::processBrightnessContrast(src, ours, {kBrightness, kContrast});
    if (std::memcmp(dst.data, ours.Data(), ours.PixelCount() * 4) != 0)
        state.SkipWithError("the table differs from ours");
    cv::setNumThreads(-1);
}
BENCHMARK(BM_OpenCvLut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvHsvRoundTrip(benchmark::State& state)
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    cv::setNumThreads(0);
    cv::Mat hsv, dst;
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    cv::cvtColor(matOf(src), hsv, cv::COLOR_BGR2HSV_FULL);
    cv::cvtColor(hsv, dst, cv::COLOR_HSV2BGR_FULL, 4);
    for (auto _ : state) {
        cv::cvtColor(matOf(src), hsv, cv::COLOR_BGR2HSV_FULL);
        cv::cvtColor(hsv, dst, cv::COLOR_HSV2BGR_FULL, 4);
        benchmark::ClobberMemory();
    }
    if (meanDifference(reinterpret_cast<const uint32_t*>(dst.data), src.Data(), src.PixelCount()) > 3)
        state.SkipWithError("the round trip lost the picture");
    cv::setNumThreads(-1);
}
BENCHMARK(BM_OpenCvHsvRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kit kernels in top-down rows, as OpenCV applies them (correlation).
void runFilter2D(benchmark::State& state, const int kitKernel[9], int offset,
                 void (*ours)(const CPixelBuffer&, CPixelBuffer&))
{
    const CPixelBuffer& src = photo(); // made before the clock runs
    cv::setNumThreads(0);
    cv::Mat kernel(3, 3, CV_32F);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            kernel.at<float>(row, col) = static_cast<float>(kitKernel[(2 - row) * 3 + col]);
    cv::Mat dst(kHeight, kWidth, CV_8UC4);
    // Once before the clock runs: the output's pages are touched and the
    // steady state is timed.
    cv::filter2D(matOf(src), dst, -1, kernel, cv::Point(-1, -1), offset, cv::BORDER_CONSTANT);
    for (auto _ : state) {
        cv::filter2D(matOf(src), dst, -1, kernel, cv::Point(-1, -1), offset, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    CPixelBuffer mine;
    ours(src, mine);
    if (meanDifference(reinterpret_cast<const uint32_t*>(dst.data), mine.Data(), mine.PixelCount()) != 0)
        state.SkipWithError("filter2D differs from ours");
    cv::setNumThreads(-1);
}

void BM_OpenCvFilter2DEmboss(benchmark::State& state)
{
    runFilter2D(state, qm::kEmbossKernel, qm::kEmbossOffset, qm::processEmboss);
}
BENCHMARK(BM_OpenCvFilter2DEmboss)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvFilter2DEdge(benchmark::State& state)
{
    runFilter2D(state, qm::kEdgeKernel, 0, qm::processEdge);
}
BENCHMARK(BM_OpenCvFilter2DEdge)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

// ---- libimagequant ---------------------------------------------------------

#if defined(QM_BENCH_HAVE_LIQ)

void BM_LibImageQuant(benchmark::State& state)
{
    // The library spreads its work with OpenMP; one thread like ours.
    omp_set_num_threads(1);
    const CPixelBuffer& p = smallPhoto();
    std::vector<uint8_t> rgba(p.PixelCount() * 4);
    for (size_t i = 0; i < p.PixelCount(); ++i) {
        const uint32_t v = p.Data()[i];
        rgba[4 * i] = static_cast<uint8_t>(v >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(v >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(v);
        rgba[4 * i + 3] = static_cast<uint8_t>(v >> 24);
    }
    std::vector<uint8_t> indices(p.PixelCount());
    std::vector<uint32_t> mapped(p.PixelCount());
    bool ok = true;
    for (auto _ : state) {
        liq_attr* attr = liq_attr_create();
        liq_image* image = liq_image_create_rgba(attr, rgba.data(), kQuantizeSize, kQuantizeSize, 0);
        liq_result* result = nullptr;
        ok = liq_image_quantize(image, attr, &result) == LIQ_OK && result;
        if (ok) {
            liq_set_dithering_level(result, 1.0f);
            ok = liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK;
            const liq_palette* palette = liq_get_palette(result);
            state.PauseTiming();
            for (size_t i = 0; ok && i < indices.size(); ++i) {
                const liq_color& c = palette->entries[indices[i]];
                mapped[i] = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            }
            state.ResumeTiming();
            liq_result_destroy(result);
        }
        liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    if (!ok) {
        state.SkipWithError("libimagequant failed");
        return;
    }
    state.counters["mean_error"] = meanRgbDistance(mapped.data(), p.Data(), mapped.size());
}
BENCHMARK(BM_LibImageQuant)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

} // namespace

#if defined(QM_BENCH_HAVE_OPENCV)
QM_BENCH_RATIO("filter.blur4000x3000.vs_opencv", "BM_Blur/1", "BM_OpenCvGaussianBlur/1");
QM_BENCH_RATIO("filter.blur4000x3000.threads.vs_opencv", "BM_Blur/0", "BM_OpenCvGaussianBlur/0");
QM_BENCH_RATIO("filter.brightness4000x3000.vs_opencv_lut", "BM_BrightnessContrast", "BM_OpenCvLut");
QM_BENCH_RATIO("filter.saturation4000x3000.vs_opencv_hsv", "BM_SaturationHue", "BM_OpenCvHsvRoundTrip");
QM_BENCH_RATIO("filter.saturation4000x3000.avx2.vs_opencv_hsv", "BM_SaturationHueAvx2", "BM_OpenCvHsvRoundTrip");
QM_BENCH_RATIO("filter.emboss4000x3000.vs_opencv_filter2d", "BM_KitKernel/0", "BM_OpenCvFilter2DEmboss");
QM_BENCH_RATIO("filter.edge4000x3000.vs_opencv_filter2d", "BM_KitKernel/1", "BM_OpenCvFilter2DEdge");
#endif
#if defined(QM_BENCH_HAVE_LIQ)
QM_BENCH_RATIO("quantize.1000x1000.vs_libimagequant", "BM_Quantize", "BM_LibImageQuant");
#endif
