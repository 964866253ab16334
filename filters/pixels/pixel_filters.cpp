#include "filters/pixels/pixel_filters.h"

#include "filters/pixels/color_filters.h"
#include "filters/pixels/convolve.h"
#include "filters/pixels/deriche_blur.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"
#include "render/material/material_fill.h"

#include <algorithm>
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
    dericheGaussianBlur(in, out, request, threads);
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
    prepareResult(source, result, true);
    if (pixelCount(result) > 0)
        flipColumns(result.Data(), result.Width(), result.Height());
}

void processFlip(const CPixelBuffer& source, CPixelBuffer& result)
{
    prepareResult(source, result, true);
    const int w = result.Width(), h = result.Height();
    if (pixelCount(result) == 0)
        return;
    for (int k = 0; k < h / 2; ++k)
        std::swap_ranges(result.Data() + static_cast<size_t>(k) * w, result.Data() + static_cast<size_t>(k + 1) * w,
                         result.Data() + static_cast<size_t>(h - 1 - k) * w);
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
