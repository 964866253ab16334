#include "geometry/blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Taps are scaled by 256 in each pass, so the two passes leave 16 fraction bits.
constexpr int kTapScale = 256;
constexpr int kFixedShift = 16;
// The kernel's width parameter a = (14 r + 48)^2 / 961.
constexpr int kKernelSlope = 14;
constexpr int kKernelBase = 48;
constexpr int kKernelDivisor = 961;

// ---- Gaussian: horizontal pass -------------------------------------------------

// out[x] = t0 * c[x] + sum over k of t_k * (c[x - k] + c[x + k]), where c has L
// readable zero bytes on either side. Every partial sum is at most the final
// one, so 16 bits hold it when the caller checked the tap sum.
void convolveRow16(const uint8_t* c, uint16_t* out, int width, const uint16_t* taps, int last)
{
    const uint16_t t0 = taps[0];
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint16_t>(t0 * c[x]);
    for (int k = 1; k <= last; ++k) {
        const uint16_t t = taps[k];
        const uint8_t* a = c - k;
        const uint8_t* b = c + k;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uint16_t>(out[x] + t * static_cast<uint16_t>(a[x] + b[x]));
    }
}

// The same in 32 bits (wrapping) for taps whose sums do not fit 16 bits.
void convolveRow32(const uint8_t* c, uint32_t* out, int width, const uint32_t* taps, int last)
{
    const uint32_t t0 = taps[0];
    for (int x = 0; x < width; ++x)
        out[x] = t0 * c[x];
    for (int k = 1; k <= last; ++k) {
        const uint32_t t = taps[k];
        const uint8_t* a = c - k;
        const uint8_t* b = c + k;
        for (int x = 0; x < width; ++x)
            out[x] += t * (static_cast<uint32_t>(a[x]) + b[x]);
    }
}

// ---- Gaussian: vertical pass ---------------------------------------------------

template <class T> void accumulatePair(uint32_t* acc, const T* a, const T* b, uint32_t t, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] += t * (static_cast<uint32_t>(a[x]) + static_cast<uint32_t>(b[x]));
}

template <class T> void accumulateOne(uint32_t* acc, const T* a, uint32_t t, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] += t * static_cast<uint32_t>(a[x]);
}

void storeFixed(uint8_t* out, const uint32_t* acc, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(std::min<uint32_t>(255, acc[x] >> kFixedShift));
}

// Both passes over rows kept in a ring of 2L+1 horizontal results, so the
// column pass reads cache-resident rows and the block can be written in place:
// output row y is stored only after every row it feeds (up to y + L) has
// been read.
template <class T, class Taps>
void convolveSeparable(uint8_t* block, int width, int height, const Taps* taps, int last,
                       void (*rowPass)(const uint8_t*, T*, int, const Taps*, int))
{
    const int ringRows = 2 * last + 1;
    std::vector<T> ring(static_cast<size_t>(ringRows) * width);
    std::vector<uint8_t> padded(static_cast<size_t>(width) + 2 * last, 0);
    std::vector<uint32_t> acc(width);
    auto ringRow = [&](int y) { return ring.data() + static_cast<size_t>(y % ringRows) * width; };
    int nextRow = 0; // next source row to run through the horizontal pass
    for (int y = 0; y < height; ++y) {
        const int need = std::min(height - 1, y + last);
        for (; nextRow <= need; ++nextRow) {
            std::memcpy(padded.data() + last, block + static_cast<size_t>(nextRow) * width, width);
            rowPass(padded.data() + last, ringRow(nextRow), width, taps, last);
        }
        std::fill(acc.begin(), acc.end(), 0);
        accumulateOne(acc.data(), ringRow(y), static_cast<uint32_t>(taps[0]), width);
        for (int k = 1; k <= last; ++k) {
            const bool up = y - k >= 0;
            const bool down = y + k < height;
            const uint32_t t = static_cast<uint32_t>(taps[k]);
            if (up && down)
                accumulatePair(acc.data(), ringRow(y - k), ringRow(y + k), t, width);
            else if (up)
                accumulateOne(acc.data(), ringRow(y - k), t, width);
            else if (down)
                accumulateOne(acc.data(), ringRow(y + k), t, width);
        }
        storeFixed(block + static_cast<size_t>(y) * width, acc.data(), width);
    }
}

// ---- Box blur ------------------------------------------------------------------

// q = floor(n / d) for 0 <= n < 2^24, exact: the float quotient is within one
// of the result and the remainder test corrects it.
struct ExactDivider
{
    explicit ExactDivider(int d) : div(static_cast<float>(d)), inv(1.0f / static_cast<float>(d)) {}
    float div;
    float inv;
};

inline uint8_t divideToByte(uint32_t n, const ExactDivider& d)
{
    const float nf = static_cast<float>(static_cast<int32_t>(n));
    float q = static_cast<float>(static_cast<int32_t>(nf * d.inv));
    const float r = nf - q * d.div;
    q += (r >= d.div ? 1.0f : 0.0f) - (r < 0.0f ? 1.0f : 0.0f);
    return static_cast<uint8_t>(static_cast<int32_t>(q));
}

// Sums beyond what the float divider handles exactly.
constexpr int64_t kMaxExactSum = 1 << 24;

// One row, window j - r ... j + r - 1, zeros outside, as a running sum.
void boxRow(const uint8_t* src, uint8_t* dst, int width, int r, const ExactDivider& d)
{
    uint32_t sum = 0;
    for (int i = 0; i < std::min(r, width); ++i)
        sum += src[i];
    for (int j = 0; j < width; ++j) {
        dst[j] = divideToByte(sum, d);
        if (j + r < width)
            sum += src[j + r];
        if (j - r >= 0)
            sum -= src[j - r];
    }
}

void boxRowSlow(const uint8_t* src, uint8_t* dst, int width, int r)
{
    const uint64_t d = 2 * static_cast<uint64_t>(r);
    uint64_t sum = 0;
    for (int i = 0; i < std::min(r, width); ++i)
        sum += src[i];
    for (int j = 0; j < width; ++j) {
        dst[j] = static_cast<uint8_t>(sum / d);
        if (j + r < width)
            sum += src[j + r];
        if (j - r >= 0)
            sum -= src[j - r];
    }
}

void addRow(uint32_t* acc, const uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] += row[x];
}

void subtractRow(uint32_t* acc, const uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] -= row[x];
}

void divideRow(uint8_t* dst, const uint32_t* acc, int width, const ExactDivider& d)
{
    for (int x = 0; x < width; ++x)
        dst[x] = divideToByte(acc[x], d);
}

void divideRowSlow(uint8_t* dst, const uint32_t* acc, int width, uint32_t d)
{
    for (int x = 0; x < width; ++x)
        dst[x] = static_cast<uint8_t>(acc[x] / d);
}

// Window rows y - r ... y + r - 1 of src, zeros outside, into dst.
void boxColumns(const uint8_t* src, uint8_t* dst, int width, int height, int r)
{
    std::vector<uint32_t> acc(width, 0);
    const bool exact = int64_t(255) * 2 * r < kMaxExactSum;
    const ExactDivider d(2 * r);
    for (int i = 0; i < std::min(r, height); ++i)
        addRow(acc.data(), src + static_cast<size_t>(i) * width, width);
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst + static_cast<size_t>(y) * width;
        if (exact)
            divideRow(out, acc.data(), width, d);
        else
            divideRowSlow(out, acc.data(), width, 2 * static_cast<uint32_t>(r));
        if (y + r < height)
            addRow(acc.data(), src + static_cast<size_t>(y + r) * width, width);
        if (y - r >= 0)
            subtractRow(acc.data(), src + static_cast<size_t>(y - r) * width, width);
    }
}

} // namespace

int MakeGaussianKernel(int taps[kGaussianTapCount], int radius)
{
    // A negative radius could make a = 0 (a division by zero); it blurs as 0.
    const int r = std::max(radius, 0);
    const int a = (kKernelSlope * r + kKernelBase) * (kKernelSlope * r + kKernelBase) / kKernelDivisor;
    double g[kGaussianTapCount];
    double all = 0.0;
    for (int i = 0; i < kGaussianTapCount; ++i) {
        g[i] = std::exp(-static_cast<double>(i * i) / a) / std::sqrt(std::numbers::pi * a);
        all += g[i];
    }
    const double tail = all - g[0];
    const double mass = g[0] * g[0] + 4.0 * tail * all;
    for (int i = 0; i < kGaussianTapCount; ++i) {
        taps[i] = static_cast<int>(g[i] * mass * kTapScale);
        if (taps[i] == 0)
            return i;
    }
    return kGaussianTapCount;
}

void ConvolveMaskSeparable(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    if (width <= 0 || height <= 0)
        return;
    int n = tapCount;
    if (2 * width < n)
        n = width / 2;
    if (n <= 0)
        return;
    const int last = n - 1;
    // The 16-bit row pass is exact when no row sum can pass 65535.
    int64_t symmetricSum = taps[0];
    bool nonNegative = taps[0] >= 0;
    for (int k = 1; k <= last; ++k) {
        symmetricSum += 2 * int64_t(taps[k]);
        nonNegative = nonNegative && taps[k] >= 0;
    }
    if (nonNegative && 255 * symmetricSum <= 0xFFFF) {
        std::vector<uint16_t> t(taps, taps + n);
        convolveSeparable<uint16_t, uint16_t>(block, width, height, t.data(), last, convolveRow16);
    } else {
        std::vector<uint32_t> t(taps, taps + n);
        convolveSeparable<uint32_t, uint32_t>(block, width, height, t.data(), last, convolveRow32);
    }
}

void GaussianBlurMask(uint8_t* block, int width, int height, int radius)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // 64-bit sums: a large mask passes 2^32.
    uint64_t before = 0;
    for (size_t i = 0; i < count; ++i)
        before += block[i];
    int taps[kGaussianTapCount];
    const int n = MakeGaussianKernel(taps, std::clamp(radius, 0, kMaxGaussianRadius));
    ConvolveMaskSeparable(block, width, height, taps, n);
    uint64_t after = 0;
    for (size_t i = 0; i < count; ++i)
        after += block[i];
    uint8_t table[256];
    const double ratio = after ? static_cast<double>(before) / static_cast<double>(after) : 1.0;
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(std::min(255.0, std::trunc(ratio * v)));
    for (size_t i = 0; i < count; ++i)
        block[i] = table[block[i]];
}

void BoxBlurMask(const uint8_t* src, int width, int height, int rx, int ry, uint8_t* dst)
{
    if (width <= 0 || height <= 0)
        return;
    rx = std::max(rx, 0);
    ry = std::max(ry, 0);
    if (rx == 0 && ry == 0) {
        std::memcpy(dst, src, static_cast<size_t>(width) * height);
        return;
    }
    std::vector<uint8_t> temp;
    const uint8_t* columnsFrom = src;
    if (rx > 0) {
        uint8_t* rowsTo = dst;
        if (ry > 0) {
            temp.resize(static_cast<size_t>(width) * height);
            rowsTo = temp.data();
        }
        const bool exact = int64_t(255) * 2 * rx < kMaxExactSum;
        const ExactDivider d(2 * rx);
        for (int y = 0; y < height; ++y) {
            const size_t off = static_cast<size_t>(y) * width;
            if (exact)
                boxRow(src + off, rowsTo + off, width, rx, d);
            else
                boxRowSlow(src + off, rowsTo + off, width, rx);
        }
        columnsFrom = rowsTo;
    }
    if (ry > 0)
        boxColumns(columnsFrom, dst, width, height, ry);
}
