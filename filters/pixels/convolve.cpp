#include "filters/pixels/convolve.h"

#include "filters/pixels/pixel_math.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

// The vector helpers below are always inlined, so no call passes a 32-byte
// vector across the baseline ABI that this warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using qm::clampByte;

constexpr uint32_t kAlphaMask = 0xFF000000u;

inline int channelOf(uint32_t p, int c)
{
    return static_cast<int>((p >> (8 * c)) & 0xFF);
}

inline uint32_t packColors(uint32_t alphaFrom, const int v[3])
{
    return (alphaFrom & kAlphaMask) | (static_cast<uint32_t>(v[2]) << 16) | (static_cast<uint32_t>(v[1]) << 8) |
           static_cast<uint32_t>(v[0]);
}

inline int scaleSum(int sum, int divisor, int offset)
{
    return clampByte(divisor != 0 ? sum / divisor + offset : sum + offset);
}

// ---- Causal 3 x 3 -----------------------------------------------------------
//
// Everything a pixel needs except its left neighbour is known before its row
// starts: the row above is finished, the row below and the pixel with its
// right neighbour are still unfiltered. Those sums are taken for the whole
// row first; the walk along the row then only adds the filtered left
// neighbour. Divisor 0 in the template means "the runtime divisor".

template <int Divisor, bool NonNegative> QM_INLINE int divideSum(int sum, int runtimeDivisor)
{
    // Sums of a kernel without negative weights are never negative: the
    // division is then a plain one (a shift for 16).
    if constexpr (NonNegative && Divisor > 0)
        return static_cast<int>(static_cast<unsigned>(sum) / static_cast<unsigned>(Divisor));
    if constexpr (Divisor != 0)
        return sum / Divisor;
    return sum / runtimeDivisor;
}

// The sums of one row without the left neighbour, one per byte (the alpha
// bytes' sums are taken along and never used). Rows outside the block are
// null.
QM_SIMD_CLONES void partialRowSums(const uint8_t* above, const uint8_t* row, const uint8_t* below, int width,
                                   const int k[9], int* partial)
{
    const int bytes = 4 * width;
    for (int j = 0; j < bytes; ++j)
        partial[j] = k[4] * row[j];
    for (int j = 0; j + 4 < bytes; ++j)
        partial[j] += k[5] * row[j + 4];
    // The rows above and below: left, middle and right neighbours.
    const uint8_t* rows[2] = {above, below};
    const int* weights[2] = {k, k + 6};
    for (int r = 0; r < 2; ++r) {
        const uint8_t* q = rows[r];
        if (!q)
            continue;
        const int wl = weights[r][0], wm = weights[r][1], wr = weights[r][2];
        for (int j = 0; j < bytes; ++j)
            partial[j] += wm * q[j];
        for (int j = 4; j < bytes; ++j)
            partial[j] += wl * q[j - 4];
        for (int j = 0; j + 4 < bytes; ++j)
            partial[j] += wr * q[j + 4];
    }
}

// LeftWeight 0 means "the kernel's own weight"; the two kernels of the
// filters get theirs as constants, which keeps a multiplication off the chain
// from pixel to pixel.
template <int Divisor, int LeftWeight, bool NonNegative>
void causal3x3(uint32_t* pixels, int width, int height, const int k[9], int divisor, int offset)
{
    std::vector<int> partial(4 * static_cast<size_t>(width));
    const int leftWeight = LeftWeight != 0 ? LeftWeight : k[3];
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        const auto* bytes = reinterpret_cast<const uint8_t*>(row);
        partialRowSums(y > 0 ? bytes - 4 * width : nullptr, bytes, y + 1 < height ? bytes + 4 * width : nullptr, width,
                       k, partial.data());
        int b = 0, g = 0, r = 0; // the filtered left neighbour (black left of the row)
        const int* s = partial.data();
        for (int x = 0; x < width; ++x, s += 4) {
            b = clampByte(divideSum<Divisor, NonNegative>(s[0] + leftWeight * b, divisor) + offset);
            g = clampByte(divideSum<Divisor, NonNegative>(s[1] + leftWeight * g, divisor) + offset);
            r = clampByte(divideSum<Divisor, NonNegative>(s[2] + leftWeight * r, divisor) + offset);
            row[x] = (row[x] & kAlphaMask) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                     static_cast<uint32_t>(b);
        }
    }
}

// ---- Non-causal 3 x 3 -----------------------------------------------------
//
// Inner pixels four at a time in 16-bit lanes (one lane per byte); the sums
// of the kernels used here stay far inside 16 bits. The border pixels and
// kernels that could leave that range take the per-pixel path.

using V16s = int16_t __attribute__((vector_size(32)));
using V16b = uint8_t __attribute__((vector_size(16)));
using V4u = uint32_t __attribute__((vector_size(16)));

QM_INLINE V16s loadLanes(const uint32_t* p)
{
    V16b b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, V16s);
}

uint32_t convolvedPixel(const uint32_t* src, int width, int height, int x, int y, const int k[9], int factor,
                        int offset)
{
    int sum[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        const int sy = y + dy;
        if (sy < 0 || sy >= height)
            continue;
        for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx;
            if (sx < 0 || sx >= width)
                continue;
            const uint32_t p = src[static_cast<size_t>(sy) * width + sx];
            const int w = k[(dy + 1) * 3 + dx + 1];
            for (int c = 0; c < 3; ++c)
                sum[c] += w * channelOf(p, c);
        }
    }
    int v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = scaleSum(sum[c], factor, offset);
    return packColors(src[static_cast<size_t>(y) * width + x], v);
}

QM_SIMD_CLONES void convolveInnerRow(const uint32_t* src, uint32_t* dst, int width, int height, int y, const int k[9],
                                     int offset)
{
    // Only the kernel's non-zero weights are visited (Emboss has two).
    const uint32_t* taps[9];
    V16s weights[9];
    int count = 0;
    for (int i = 0; i < 9; ++i)
        if (k[i] != 0) {
            taps[count] = src + static_cast<ptrdiff_t>(y + i / 3 - 1) * width + (i % 3 - 1);
            weights[count] = V16s{} + static_cast<int16_t>(k[i]);
            ++count;
        }
    const V16s lowest = V16s{};
    const V16s highest = V16s{} + static_cast<int16_t>(255);
    const V16s base = V16s{} + static_cast<int16_t>(offset);
    const uint32_t* row = src + static_cast<size_t>(y) * width;
    uint32_t* out = dst + static_cast<size_t>(y) * width;
    int x = 1;
    for (; x + 4 <= width - 1; x += 4) {
        V16s sum = base;
        for (int t = 0; t < count; ++t)
            sum += weights[t] * loadLanes(taps[t] + x);
        sum = sum < lowest ? lowest : sum;
        sum = sum > highest ? highest : sum;
        const V16b bytes = __builtin_convertvector(sum, V16b);
        V4u colors;
        std::memcpy(&colors, &bytes, sizeof colors);
        V4u alpha;
        std::memcpy(&alpha, row + x, sizeof alpha);
        const V4u result = (colors & ~kAlphaMask) | (alpha & kAlphaMask);
        std::memcpy(out + x, &result, sizeof result);
    }
    for (; x < width - 1; ++x)
        out[x] = convolvedPixel(src, width, height, x, y, k, 0, offset);
}

} // namespace

namespace qm {

void convolveCausalPlain(uint32_t* pixels, int width, int height, const int* kernel, int size, int divisor, int offset)
{
    const int half = size / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = -half; dy <= size - half - 1; ++dy) {
                for (int dx = -half; dx <= size - half - 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                        continue;
                    const uint32_t p = pixels[static_cast<size_t>(sy) * width + sx];
                    const int w = kernel[(dy + half) * size + dx + half];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * channelOf(p, c);
                }
            }
            int v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = scaleSum(sum[c], divisor, offset);
            uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
            p = packColors(p, v);
        }
    }
}

void convolveCausal(uint32_t* pixels, int width, int height, const int* kernel, int size, int divisor, int offset)
{
    if (!pixels || width <= 0 || height <= 0 || !kernel || size < 1)
        return;
    if (size != 3 || divisor == 0) {
        convolveCausalPlain(pixels, width, height, kernel, size, divisor, offset);
        return;
    }
    bool nonNegative = offset >= 0;
    for (int i = 0; i < 9; ++i)
        nonNegative = nonNegative && kernel[i] >= 0;
    // The Soften and Sharpen kernels get their own builds.
    if (divisor == 16 && kernel[3] == 1 && nonNegative)
        causal3x3<16, 1, true>(pixels, width, height, kernel, divisor, offset);
    else if (divisor == 7 && kernel[3] == -1)
        causal3x3<7, -1, false>(pixels, width, height, kernel, divisor, offset);
    else
        causal3x3<0, 0, false>(pixels, width, height, kernel, divisor, offset);
}

void convolve3x3(const uint32_t* src, uint32_t* dst, int width, int height, const int kernel[9], int factor, int offset)
{
    if (!src || !dst || width <= 0 || height <= 0)
        return;
    int weight = 0;
    for (int i = 0; i < 9; ++i)
        weight += std::abs(kernel[i]);
    // 16-bit lanes hold every sum when the kernel's weight times 255 plus the
    // offset stays below 2^15, and no division is asked for.
    const bool lanes = factor == 0 && static_cast<long>(weight) * 255 + std::abs(static_cast<long>(offset)) < 32768;
    for (int y = 0; y < height; ++y) {
        const bool inner = lanes && y > 0 && y + 1 < height && width > 2;
        if (inner) {
            dst[static_cast<size_t>(y) * width] = convolvedPixel(src, width, height, 0, y, kernel, factor, offset);
            convolveInnerRow(src, dst, width, height, y, kernel, offset);
            dst[static_cast<size_t>(y) * width + width - 1] =
                convolvedPixel(src, width, height, width - 1, y, kernel, factor, offset);
        } else {
            for (int x = 0; x < width; ++x)
                dst[static_cast<size_t>(y) * width + x] =
                    convolvedPixel(src, width, height, x, y, kernel, factor, offset);
        }
    }
}

void kitKernelToBufferRows(const int kitKernel[9], int bufferKernel[9])
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            bufferKernel[row * 3 + col] = kitKernel[(2 - row) * 3 + col];
}

} // namespace qm

int ConvolveKernel(uint32_t* pixels, int height, int width, const int* kernel, int size, int divisor, int offset)
{
    qm::convolveCausal(pixels, width, height, kernel, size, divisor, offset);
    return 1;
}
