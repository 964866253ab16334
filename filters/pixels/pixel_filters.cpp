#include "filters/pixels/pixel_filters.h"

#include "filters/pixels/color_filters.h"
#include "filters/pixels/convolve.h"
#include "filters/pixels/deriche_blur.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"
#include "platform/parallel_rows.h"
#include "render/material/material_fill.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <utility>

namespace qm {

const int kEmbossKernel[9] = {0, 0, -1, 0, 0, 0, 1, 0, 0};
const int kEdgeKernel[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
const int kSoftenKernel[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
const int kSharpenKernel[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};

namespace {

// The result with the source's rectangle; its pixels a copy of the source's
// when asked, else whatever the buffer held (the caller writes all of them).
void prepareResult(const CPixelBuffer& source, CPixelBuffer& result, bool copyPixels)
{
    if (&source == &result)
        return;
    // A result of the right size is reused: a fresh block costs its pages
    // again on every preview.
    if (!result.Data() || result.m_rect.width() != source.m_rect.width() ||
        result.m_rect.height() != source.m_rect.height())
        result = CPixelBuffer(source.m_rect);
    result.m_rect = source.m_rect;
    if (copyPixels && source.Data())
        std::memcpy(result.Data(), source.Data(), source.PixelCount() * sizeof(uint32_t));
    if (!source.Data())
        result.Free();
}

size_t pixelCount(const CPixelBuffer& buffer)
{
    return buffer.Data() ? buffer.PixelCount() : 0;
}

// The kit-filter steps: the result as a kit image, the kit operation on it,
// and blue, green and red read back (kit rows bottom-up); alpha stays.
template <class Operation> void throughKit(CPixelBuffer& result, Operation&& operation)
{
    const int w = result.Width(), h = result.Height();
    if (pixelCount(result) == 0)
        return;
    CxImage image;
    if (!image.CreateFromBgra32(w, h, reinterpret_cast<const uint8_t*>(result.Data())) || !operation(image))
        return;
    for (int r = 0; r < h; ++r) {
        uint32_t* row = result.Data() + static_cast<size_t>(r) * w;
        for (int x = 0; x < w; ++x) {
            const RgbQuad c = image.GetPixelColor(x, h - 1 - r);
            row[x] = (row[x] & 0xFF000000u) | (static_cast<uint32_t>(c.rgbRed) << 16) |
                     (static_cast<uint32_t>(c.rgbGreen) << 8) | c.rgbBlue;
        }
    }
}

// A kit convolution, run directly on the buffer with the kernel's rows
// turned top-down; the same bytes as the kit gives.
void kitConvolution(const CPixelBuffer& source, CPixelBuffer& result, const int kitKernel[9], int offset)
{
    if (&source == &result) {
        const CPixelBuffer unchanged(source);
        kitConvolution(unchanged, result, kitKernel, offset);
        return;
    }
    prepareResult(source, result, false);
    if (pixelCount(result) == 0)
        return;
    int kernel[9];
    kitKernelToBufferRows(kitKernel, kernel);
    convolve3x3(source.Data(), result.Data(), source.Width(), source.Height(), kernel, 0, offset);
}

void causalPasses(const CPixelBuffer& source, CPixelBuffer& result, int passes, const int kernel[9], int divisor)
{
    prepareResult(source, result, true);
    if (pixelCount(result) == 0)
        return;
    for (int i = 0; i < passes; ++i)
        ConvolveKernel(result.Data(), result.Height(), result.Width(), kernel, 3, divisor, 0);
}

// Above this many bytes a result does not stay in the cache anyway: its
// rows are written past it (non-temporal), sparing the read of each line
// before it is overwritten.
constexpr size_t kStreamBytes = size_t{8} << 20;

// dst[i] = src[n - 1 - i] (reversed) or src[i]: four pixels at a time
// through a register. stream: dst is 16-byte aligned and written past the cache.
template <bool Reverse> void copyRow(const uint32_t* src, uint32_t* dst, size_t n, bool stream)
{
    size_t i = 0;
#if defined(__SSE2__)
    auto load = [&](size_t at) {
        if constexpr (Reverse)
            return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + n - at - 4)),
                                     _MM_SHUFFLE(0, 1, 2, 3));
        else
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
    };
    if (stream) {
        for (; i + 8 <= n; i += 8) {
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), load(i));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 4), load(i + 4));
        }
    } else {
        for (; i + 8 <= n; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), load(i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), load(i + 4));
        }
    }
#else
    (void)stream;
#endif
    for (; i < n; ++i)
        dst[i] = Reverse ? src[n - 1 - i] : src[i];
}

// Whether every row of a w-pixel-wide result can be streamed.
bool streamRows(const CPixelBuffer& result)
{
#if defined(__SSE2__)
    const size_t bytes = result.PixelCount() * sizeof(uint32_t);
    return bytes >= kStreamBytes && reinterpret_cast<uintptr_t>(result.Data()) % 16 == 0 && result.Width() % 4 == 0;
#else
    (void)result;
    return false;
#endif
}

// A large copy is bound by memory, which one core alone cannot keep busy:
// a few threads take bands of rows.
constexpr int kCopyThreads = 4;

int copyThreads(const CPixelBuffer& result)
{
    if (result.PixelCount() * sizeof(uint32_t) < kStreamBytes)
        return 1;
    return std::min(kCopyThreads, rowThreadCount(static_cast<long>(result.PixelCount())));
}

void finishStreaming(bool streamed)
{
#if defined(__SSE2__)
    if (streamed)
        _mm_sfence();
#else
    (void)streamed;
#endif
}

} // namespace

void processBlur(const CPixelBuffer& source, CPixelBuffer& result, int degree, int threads)
{
    const BlurRequest request{static_cast<double>(degree), 1, 1};
    if (degree < 1 || pixelCount(source) == 0) {
        prepareResult(source, result, true);
        return;
    }
    // Blurring the source straight into the result gives what blurring a
    // copy of it in place gives, without the copy (the blur also runs in
    // place when they are the same buffer).
    prepareResult(source, result, false);
    const PixelBlock in{source.Width(), source.Height(), source.Width(),
                        reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(source.Data()))};
    const PixelBlock out{result.Width(), result.Height(), result.Width(), reinterpret_cast<uint8_t*>(result.Data())};
    // Single precision where the picture is opaque: each byte within 1 of
    // the double-precision form, at twice the speed.
    dericheGaussianBlur(in, out, request, threads, BlurKernel::Single);
}

void processFill(const CPixelBuffer& source, CPixelBuffer& result, CMaterial& material)
{
    prepareResult(source, result, true);
    if (pixelCount(result) > 0)
        FillWithMaterial(material, result, 1, nullptr, nullptr);
}

void processSaturationHue(const CPixelBuffer& source, CPixelBuffer& result, const SaturationHueParams& params)
{
    // The record's values as the fractions the colour adjustment takes.
    const HsvAdjustment adjustment{static_cast<float>(params.brightness * 0.01), static_cast<float>(params.hue * 0.01),
                                   static_cast<float>(params.saturation * 0.01),
                                   static_cast<float>(params.contrast * 0.01)};
    prepareResult(source, result, false);
    if (pixelCount(result) > 0)
        adjustSaturationHue(source.Data(), result.Data(), pixelCount(result), adjustment);
}

void processCurveAdjust(const CPixelBuffer& source, CPixelBuffer& result, CurveAdjustParams& params)
{
    prepareResult(source, result, true);
    if (pixelCount(result) > 0)
        applyChannelTables(result.Data(), pixelCount(result), curveAdjustTables(params));
}

void processBrightnessContrast(const CPixelBuffer& source, CPixelBuffer& result, const BrightnessContrastParams& params)
{
    prepareResult(source, result, true);
    adjustBrightnessContrast(result.Data(), pixelCount(result), params.brightness, params.contrast);
}

void processMirror(const CPixelBuffer& source, CPixelBuffer& result)
{
    if (&source == &result) {
        if (pixelCount(result) > 0)
            flipColumns(result.Data(), result.Width(), result.Height());
        return;
    }
    // Straight from the source, each row read backwards: one pass over the
    // pixels instead of a copy and an exchange.
    prepareResult(source, result, false);
    const size_t w = static_cast<size_t>(result.Width());
    if (pixelCount(result) == 0)
        return;
    const bool stream = streamRows(result);
    parallelRows(result.Height(), copyThreads(result), [&](int begin, int end) {
        for (size_t y = static_cast<size_t>(begin); y < static_cast<size_t>(end); ++y)
            copyRow<true>(source.Data() + y * w, result.Data() + y * w, w, stream);
        finishStreaming(stream);
    });
}

void processFlip(const CPixelBuffer& source, CPixelBuffer& result)
{
    const int w = source.Width(), h = source.Height();
    if (&source == &result) {
        for (int k = 0; k < h / 2; ++k)
            std::swap_ranges(result.Data() + static_cast<size_t>(k) * w, result.Data() + static_cast<size_t>(k + 1) * w,
                             result.Data() + static_cast<size_t>(h - 1 - k) * w);
        return;
    }
    // Row k of the result is row h - 1 - k of the source.
    prepareResult(source, result, false);
    if (pixelCount(result) == 0)
        return;
    const bool stream = streamRows(result);
    parallelRows(h, copyThreads(result), [&](int begin, int end) {
        for (int k = begin; k < end; ++k)
            copyRow<false>(source.Data() + static_cast<size_t>(h - 1 - k) * w,
                           result.Data() + static_cast<size_t>(k) * w, static_cast<size_t>(w), stream);
        finishStreaming(stream);
    });
}

void processThreshold(const CPixelBuffer& source, CPixelBuffer& result, int degree)
{
    prepareResult(source, result, true);
    applyThreshold(result.Data(), pixelCount(result), degree);
}

void processGamma(const CPixelBuffer& source, CPixelBuffer& result, int degree)
{
    prepareResult(source, result, true);
    applyGamma(result.Data(), pixelCount(result), degree);
}

void processSoften(const CPixelBuffer& source, CPixelBuffer& result, int degree)
{
    causalPasses(source, result, degree, kSoftenKernel, kSoftenDivisor);
}

void processSharpen(const CPixelBuffer& source, CPixelBuffer& result, int degree)
{
    causalPasses(source, result, degree, kSharpenKernel, kSharpenDivisor);
}

void processReverseAlpha(const CPixelBuffer& source, CPixelBuffer& result)
{
    prepareResult(source, result, true);
    reverseAlpha(result.Data(), pixelCount(result));
}

void processNegative(const CPixelBuffer& source, CPixelBuffer& result)
{
    prepareResult(source, result, true);
    throughKit(result, [](CxImage& image) { return image.Negative(); });
}

void processPseudoColor(const CPixelBuffer& source, CPixelBuffer& result)
{
    prepareResult(source, result, true);
    throughKit(result, [](CxImage& image) {
        if (!image.IsGrayScale() && !image.GrayScale())
            return false;
        return image.HuePalette(1.0f);
    });
}

void processEmboss(const CPixelBuffer& source, CPixelBuffer& result)
{
    kitConvolution(source, result, kEmbossKernel, kEmbossOffset);
}

void processGray(const CPixelBuffer& source, CPixelBuffer& result)
{
    prepareResult(source, result, true);
    throughKit(result, [](CxImage& image) { return image.GrayScale(); });
}

void processEdge(const CPixelBuffer& source, CPixelBuffer& result)
{
    kitConvolution(source, result, kEdgeKernel, 0);
}

} // namespace qm
