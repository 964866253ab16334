#include "geometry/raster/blur.h"

#include "geometry/raster/mask_buffer.h"
#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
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
QM_INLINE void convolveRow16(const uint8_t* c, uint16_t* out, int width, const uint16_t* taps, int last)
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
QM_INLINE void convolveRow32(const uint8_t* c, uint32_t* out, int width, const uint32_t* taps, int last)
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

template <class T> QM_INLINE void accumulatePair(uint32_t* acc, const T* a, const T* b, uint32_t t, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] += t * (static_cast<uint32_t>(a[x]) + static_cast<uint32_t>(b[x]));
}

template <class T> QM_INLINE void accumulateOne(uint32_t* acc, const T* a, uint32_t t, int width)
{
    for (int x = 0; x < width; ++x)
        acc[x] += t * static_cast<uint32_t>(a[x]);
}

QM_INLINE void storeFixed(uint8_t* out, const uint32_t* acc, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(std::min<uint32_t>(255, acc[x] >> kFixedShift));
}

// Both passes over rows kept in a ring of 2L+1 horizontal results, so the
// column pass reads cache-resident rows and the block can be written in place:
// output row y is stored only after every row it feeds (up to y + L) has
// been read.
template <class T, class Taps, class RowPass>
QM_INLINE void convolveSeparable(uint8_t* block, int width, int height, const Taps* taps, int last, RowPass rowPass)
{
    const int ringRows = 2 * last + 1;
    std::vector<T> ring(static_cast<size_t>(ringRows) * width);
    std::vector<uint8_t> padded(static_cast<size_t>(width) + 2 * last, 0);
    std::vector<uint32_t> acc(width);
    auto ringRow = [&](int y) QM_LAMBDA_INLINE { return ring.data() + static_cast<size_t>(y % ringRows) * width; };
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

// ---- Gaussian in float -----------------------------------------------------------
//
// With a tap sum S <= 256 every row sum fits 16 bits, and every product and
// partial sum of the column pass is an integer below 255 * S * S < 2^24,
// which float holds exactly: the result is the 32-bit integer sum bit for
// bit, with twice the lanes and multiply-adds. Both passes keep a strip of
// outputs in registers across all taps.
//
// The passes are written once over the vectors of one register width and
// built for each instruction set (the baseline's 16 bytes, AVX2's 32 and
// AVX-512's 64): a strip of wider vectors than the registers would hold
// spills to memory on every tap. Exact integers in float make every build
// give the same bytes.

constexpr int kRowStrip = 64;
constexpr int kColumnStrip = 64;
constexpr int kCacheLineFloats = 16;

// The vectors of one register width.
template <int Bytes> struct Lanes;
#define QM_BLUR_LANES(BYTES)                                                                                           \
    template <> struct Lanes<BYTES>                                                                                    \
    {                                                                                                                  \
        typedef float F __attribute__((vector_size(BYTES)));                                                           \
        typedef uint16_t U16 __attribute__((vector_size(BYTES)));                                                      \
        typedef uint8_t U8 __attribute__((vector_size(BYTES)));                                                        \
        typedef int32_t I32 __attribute__((vector_size(BYTES)));                                                       \
        typedef uint32_t U32 __attribute__((vector_size(BYTES)));                                                      \
        /* The bytes of one F's lanes. */                                                                              \
        typedef uint8_t U8OfF __attribute__((vector_size((BYTES) / 4)));                                               \
        /* Half a U16's lanes, as many as F has. */                                                                    \
        typedef uint16_t U16Half __attribute__((vector_size((BYTES) / 2)));                                            \
        /* The bytes of one U16's lanes. */                                                                            \
        typedef uint8_t U8OfU16 __attribute__((vector_size((BYTES) / 2)));                                             \
        static constexpr int kFloats = (BYTES) / 4;                                                                    \
        static constexpr int kShorts = (BYTES) / 2;                                                                    \
    }
QM_BLUR_LANES(16);
QM_BLUR_LANES(32);
QM_BLUR_LANES(64);
#undef QM_BLUR_LANES

// Unaligned loads and stores through a vector type that may alias the
// elements: unlike memcpy into a vector, they leave the vectors in registers.
template <class V, class T> QM_INLINE void loadVector(V& v, const T* p)
{
    typedef V Unaligned __attribute__((aligned(alignof(T)), may_alias));
    v = *reinterpret_cast<const Unaligned*>(p);
}

template <class V, class T> QM_INLINE void storeVector(T* p, const V& v)
{
    typedef V Unaligned __attribute__((aligned(alignof(T)), may_alias));
    *reinterpret_cast<Unaligned*>(p) = v;
}

// The lanes of v as floats into out, a register of floats at a time (a
// vector of floats as wide as all of v's lanes would not fit one).
template <class L, size_t... I>
QM_INLINE void storeAsFloats(float* out, const typename L::U16& v, std::index_sequence<I...>)
{
    using Half = typename L::U16Half;
    const Half low = __builtin_shufflevector(v, v, static_cast<int>(I)...);
    const Half high = __builtin_shufflevector(v, v, static_cast<int>(I + sizeof...(I))...);
    storeVector(out, __builtin_convertvector(low, typename L::F));
    storeVector(out + sizeof...(I), __builtin_convertvector(high, typename L::F));
}

// out[x] = t0 c[x] + sum over k of t_k (c[x - k] + c[x + k]) for the strips
// covering width (c, the row widened to 16 bits, readable from L before its
// first entry to L past the last strip). Every partial sum is at most the
// final one, so 16 bits hold it.
template <class L> QM_INLINE void rowPass(const uint16_t* c, float* out, int width, const uint16_t* taps, int last)
{
    constexpr int kVectors = kRowStrip / L::kShorts;
    using U16 = typename L::U16;
    for (int x0 = 0; x0 < width; x0 += kRowStrip) {
        const uint16_t* centre = c + x0;
        U16 acc[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            loadVector(acc[v], centre + L::kShorts * v);
            acc[v] *= taps[0];
        }
        for (int k = 1; k <= last; ++k) {
            const uint16_t t = taps[k];
            for (int v = 0; v < kVectors; ++v) {
                U16 a, b;
                loadVector(a, centre - k + L::kShorts * v);
                loadVector(b, centre + k + L::kShorts * v);
                acc[v] += t * (a + b);
            }
        }
        for (int v = 0; v < kVectors; ++v)
            storeAsFloats<L>(out + x0 + L::kShorts * v, acc[v], std::make_index_sequence<L::kFloats>());
    }
}

// The row widened to 16 bits; returns the sum of its bytes.
QM_INLINE uint32_t widenRow(const uint8_t* in, uint16_t* out, int n)
{
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = in[i];
        sum += in[i];
    }
    return sum;
}

// The low byte of each lane of v (each at most 255) into out: a shuffle of
// v's bytes, which compilers turn into a byte shuffle where a conversion of
// the lanes would go through every lane alone.
template <class L, size_t... I>
QM_INLINE void storeLowBytes(uint8_t* out, const typename L::U32& v, std::index_sequence<I...>)
{
    using U8 = typename L::U8;
    const U8 bytes = reinterpret_cast<const U8&>(v);
    storeVector(out, __builtin_shufflevector(bytes, bytes, static_cast<int>(4 * I)...));
}

// min(255, sum >> 16) of each value into out, the bytes written added to
// laneSums (the blur's mass check needs their sum). Whole strips stay in
// vectors.
template <class L>
QM_INLINE void storeFixed(const typename L::F* acc, int vectors, uint8_t* out, int n, typename L::U32& laneSums)
{
    using U32 = typename L::U32;
    if (n == vectors * L::kFloats) {
        for (int v = 0; v < vectors; ++v) {
            const U32 sum =
                __builtin_convertvector(__builtin_convertvector(acc[v], typename L::I32), U32) >> kFixedShift;
            const U32 byte = sum < 255 ? sum : U32{} + 255;
            laneSums += byte;
            storeLowBytes<L>(out + L::kFloats * v, byte, std::make_index_sequence<L::kFloats>());
        }
        return;
    }
    float sums[kColumnStrip];
    for (int v = 0; v < vectors; ++v)
        storeVector(sums + L::kFloats * v, acc[v]);
    for (int j = 0; j < n; ++j) {
        const uint32_t v = std::min<uint32_t>(255, static_cast<uint32_t>(static_cast<int32_t>(sums[j])) >> kFixedShift);
        out[j] = static_cast<uint8_t>(v);
        laneSums[0] += v;
    }
}

template <class L> QM_INLINE uint64_t sumOfLanes(const typename L::U32& v)
{
    uint64_t sum = 0;
    for (int i = 0; i < L::kFloats; ++i)
        sum += v[i];
    return sum;
}

// Output rows y and y + 1 from the ring rows row[-L] .. row[L + 1] (row[i]
// holding row y + i; rows beyond the block are zero rows): t0 h[y] + sum over
// k of t_k (h[y - k] + h[y + k]), and the same one row down. Going out from
// the middle, each step loads rows y - k and y + 1 + k once and uses each
// for both outputs: h[y + 1 + k] pairs with h[y + 1 - k], loaded the step
// before, and h[y - k] with h[y + k]. Two chains per output (even and odd k)
// keep the multiply-adds apart; the sums are exact, so their order does not
// matter. Rows out0 and out1 get min(255, sum >> 16); returns the byte sum.
// kVectors registers a row and strip: six rows of them stay live.
template <class L, int kVectors>
QM_INLINE uint64_t columnPass2(const float* const* row, const float* t, int last, uint8_t* out0, uint8_t* out1,
                               int width)
{
    using F = typename L::F;
    constexpr int kStrip = L::kFloats * kVectors;
    static_assert(kStrip <= kColumnStrip);
    typename L::U32 laneSums = {};
    for (int x0 = 0; x0 < width; x0 += kStrip) {
        F even0[kVectors], odd0[kVectors], even1[kVectors], odd1[kVectors];
        F inner0[kVectors], inner1[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            loadVector(inner0[v], row[0] + x0 + L::kFloats * v);
            loadVector(inner1[v], row[1] + x0 + L::kFloats * v);
            even0[v] = t[0] * inner0[v];
            even1[v] = t[0] * inner1[v];
            odd0[v] = F{};
            odd1[v] = F{};
        }
        // inner0 holds h[y + 1 - k] (for output y + 1), inner1 h[y + k]
        // (for output y) as k starts at 1. Steps go two at a time, the odd
        // one into the second chains.
        auto step = [&](int k, F* acc0, F* acc1) QM_LAMBDA_INLINE {
            const float tk = t[k];
            const float* up = row[-k] + x0;
            const float* down = row[1 + k] + x0;
            for (int v = 0; v < kVectors; ++v) {
                F a, b;
                loadVector(a, up + L::kFloats * v);
                loadVector(b, down + L::kFloats * v);
                acc0[v] += tk * (a + inner1[v]);
                acc1[v] += tk * (inner0[v] + b);
                inner0[v] = a;
                inner1[v] = b;
            }
        };
        int k = 1;
        for (; k + 1 <= last; k += 2) {
            step(k, odd0, odd1);
            step(k + 1, even0, even1);
        }
        if (k <= last)
            step(k, odd0, odd1);
        for (int v = 0; v < kVectors; ++v) {
            even0[v] += odd0[v];
            even1[v] += odd1[v];
        }
        const int n = std::min(kStrip, width - x0);
        storeFixed<L>(even0, kVectors, out0 + x0, n, laneSums);
        storeFixed<L>(even1, kVectors, out1 + x0, n, laneSums);
    }
    return sumOfLanes<L>(laneSums);
}

// One output row alone (the last one of an odd height), as above.
template <class L, int kVectors>
QM_INLINE uint64_t columnPass1(const float* const* row, const float* t, int last, uint8_t* out, int width)
{
    using F = typename L::F;
    constexpr int kStrip = L::kFloats * kVectors;
    static_assert(kStrip <= kColumnStrip);
    typename L::U32 laneSums = {};
    for (int x0 = 0; x0 < width; x0 += kStrip) {
        F acc[kVectors];
        for (int v = 0; v < kVectors; ++v) {
            loadVector(acc[v], row[0] + x0 + L::kFloats * v);
            acc[v] *= t[0];
        }
        for (int k = 1; k <= last; ++k) {
            const float tk = t[k];
            for (int v = 0; v < kVectors; ++v) {
                F a, b;
                loadVector(a, row[-k] + x0 + L::kFloats * v);
                loadVector(b, row[k] + x0 + L::kFloats * v);
                acc[v] += tk * (a + b);
            }
        }
        storeFixed<L>(acc, kVectors, out + x0, std::min(kStrip, width - x0), laneSums);
    }
    return sumOfLanes<L>(laneSums);
}

// The sums of a block's bytes before and after a convolution (the blur
// keeps its mass by their ratio).
struct ByteSums
{
    uint64_t before = 0;
    uint64_t after = 0;
};

// Both passes over rows kept in a ring of 2L + 1 row results, so the column
// pass reads cache-resident rows and the block is written in place: output
// row y is stored only after every row it reads (up to y + L) has been
// through the row pass. The byte sums are counted on the way. Output rows
// y0 .. y1 only (y0 even, so that the rows pair as in a run over the whole
// block), input row r read from source(r); the sums are of those rows.
template <class L, int kPairVectors, int kSingleVectors, class Source>
QM_INLINE ByteSums convolveRowsFloat(uint8_t* block, int width, int height, int y0, int y1, const uint16_t* taps,
                                     int last, Source&& source)
{
    const int ringRows = 2 * last + 2;
    // Rows a cache line more apart than whole strips: with a stride of a
    // power of two (a block 1000 or 2000 wide) the column pass's rows would
    // all fall in the same few cache sets and evict each other.
    const size_t stride =
        (static_cast<size_t>(width) + kColumnStrip - 1) / kColumnStrip * kColumnStrip + kCacheLineFloats;
    std::vector<float> ring(static_cast<size_t>(ringRows) * stride);
    const std::vector<float> zero(stride, 0.0f);
    std::vector<uint16_t> padded(stride + kRowStrip + 2 * static_cast<size_t>(last), 0);
    std::vector<float> t(taps, taps + last + 1);
    // Ring rows around the output row: rows[i + last + 1] is row y + i.
    std::vector<const float*> rows(static_cast<size_t>(2 * last + 3));
    auto ringRow = [&](int y) QM_LAMBDA_INLINE { return ring.data() + static_cast<size_t>(y % ringRows) * stride; };
    ByteSums sums;
    int nextRow = std::max(0, y0 - last);
    for (int y = y0; y < y1; y += 2) {
        const int pair = std::min(2, height - y);
        const int need = std::min(height - 1, y + pair - 1 + last);
        for (; nextRow <= need; ++nextRow) {
            const uint32_t rowSum = widenRow(source(nextRow), padded.data() + last, width);
            if (nextRow >= y0 && nextRow < y1)
                sums.before += rowSum;
            rowPass<L>(padded.data() + last, ringRow(nextRow), width, taps, last);
        }
        for (int i = -last; i <= last + 1; ++i)
            rows[static_cast<size_t>(i + last + 1)] = y + i >= 0 && y + i < height ? ringRow(y + i) : zero.data();
        const float* const* around = rows.data() + last + 1;
        uint8_t* out = block + static_cast<size_t>(y) * width;
        sums.after += pair == 2 ? columnPass2<L, kPairVectors>(around, t.data(), last, out, out + width, width)
                                : columnPass1<L, kSingleVectors>(around, t.data(), last, out, width);
    }
    return sums;
}

template <class L, int kPairVectors, int kSingleVectors>
QM_INLINE ByteSums convolveSeparableFloat(uint8_t* block, int width, int height, const uint16_t* taps, int last)
{
    return convolveRowsFloat<L, kPairVectors, kSingleVectors>(
        block, width, height, 0, height, taps, last,
        [&](int r) QM_LAMBDA_INLINE { return block + static_cast<size_t>(r) * width; });
}

// A block convolved in bands of output rows that threads run side by side,
// in place: the input rows round each band that its neighbours overwrite
// are copied first (halos), 2L rows round each inner boundary.
struct Bands
{
    uint8_t* block = nullptr;
    int width = 0;
    int height = 0;
    int last = 0;
    int rows = 0; // per band, even
    int count = 0;
    std::vector<uint8_t> halos;

    int top(int band) const { return band * rows; }
    int bottom(int band) const { return std::min(height, (band + 1) * rows); }
    // Where in halos the 2L rows round the boundary below band boundary
    // start.
    size_t haloAt(int boundary) const { return static_cast<size_t>(boundary) * 2 * last * width; }
    const uint8_t* row(int band, int r) const
    {
        if (r < top(band))
            return halos.data() + haloAt(band - 1) + static_cast<size_t>(r - (top(band) - last)) * width;
        if (r >= bottom(band))
            return halos.data() + haloAt(band) + static_cast<size_t>(r - (bottom(band) - last)) * width;
        return block + static_cast<size_t>(r) * width;
    }
};

template <class L> QM_INLINE ByteSums convolveBand(const Bands& bands, int band, const uint16_t* taps)
{
    return convolveRowsFloat<L, 2, 4>(bands.block, bands.width, bands.height, bands.top(band), bands.bottom(band), taps,
                                      bands.last, [&](int r) QM_LAMBDA_INLINE { return bands.row(band, r); });
}

// Blocks small enough that a 32-bit lane sum cannot wrap.
QM_INLINE uint64_t sumBytes(const uint8_t* p, size_t n)
{
    constexpr size_t kBlock = size_t(1) << 24;
    uint64_t total = 0;
    for (size_t start = 0; start < n; start += kBlock) {
        const size_t end = std::min(n, start + kBlock);
        uint32_t s = 0;
        for (size_t i = start; i < end; ++i)
            s += p[i];
        total += s;
    }
    return total;
}

void convolveSeparable32(uint8_t* block, int width, int height, const uint32_t* taps, int last)
{
    convolveSeparable<uint32_t>(
        block, width, height, taps, last,
        [](const uint8_t* c, uint32_t* out, int w, const uint32_t* t, int l) { convolveRow32(c, out, w, t, l); });
}

// ---- Box blur ------------------------------------------------------------------

// q = floor(n / d) for 0 <= n < 2^24, exact: the float quotient is within one
// of the result and the remainder test corrects it.
QM_INLINE uint8_t divideToByte(int32_t n, float div, float inv)
{
    const float nf = static_cast<float>(n);
    float q = static_cast<float>(static_cast<int32_t>(nf * inv));
    const float r = nf - q * div;
    q += (r >= div ? 1.0f : 0.0f) - (r < 0.0f ? 1.0f : 0.0f);
    return static_cast<uint8_t>(static_cast<int32_t>(q));
}

// Sums beyond what the float divider handles exactly.
constexpr int64_t kMaxExactSum = 1 << 24;

// Rows through prefix sums: window j - r ... j + r - 1 (zeros outside) is
// P[min(j + r, w)] - P[max(j - r, 0)]; the middle, where neither end is
// clipped, runs as one vector loop.
// Prefix sums of a row: p[0] = 0, p[i + 1] = in[0] + ... + in[i].
QM_INLINE void prefixRow(const uint8_t* in, int32_t* p, int width)
{
    int32_t s = 0;
    p[0] = 0;
    for (int i = 0; i < width; ++i) {
        s += in[i];
        p[i + 1] = s;
    }
}

// Four rows' prefix sums side by side: four independent add chains instead
// of one, which is what bounds the single-row loop.
QM_INLINE void prefixRows4(const uint8_t* const in[4], int32_t* const p[4], int width)
{
    int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    p[0][0] = p[1][0] = p[2][0] = p[3][0] = 0;
    for (int i = 0; i < width; ++i) {
        s0 += in[0][i];
        s1 += in[1][i];
        s2 += in[2][i];
        s3 += in[3][i];
        p[0][i + 1] = s0;
        p[1][i + 1] = s1;
        p[2][i + 1] = s2;
        p[3][i + 1] = s3;
    }
}

// Window j - r ... j + r - 1 (zeros outside) is P[min(j + r, w)] - P[max(j - r, 0)];
// the middle, where neither end is clipped, runs as one vector loop.
QM_INLINE void boxFromPrefix(const int32_t* p, uint8_t* out, int width, int r, float div, float inv)
{
    const int headEnd = std::min(r, width);
    const int tailBegin = std::max(r, width - r);
    for (int j = 0; j < headEnd; ++j)
        out[j] = divideToByte(p[std::min(j + r, width)] - p[std::max(j - r, 0)], div, inv);
    const int32_t* hi = p + r;
    const int32_t* lo = p - r;
    for (int j = r; j < width - r; ++j)
        out[j] = divideToByte(hi[j] - lo[j], div, inv);
    for (int j = tailBegin; j < width; ++j)
        out[j] = divideToByte(p[width] - p[std::max(j - r, 0)], div, inv);
}

QM_INLINE void boxRowFast(const uint8_t* in, uint8_t* out, int32_t* p, int width, int r, float div, float inv)
{
    prefixRow(in, p, width);
    boxFromPrefix(p, out, width, r, div, inv);
}

QM_SIMD_CLONES void boxRowsFast(const uint8_t* src, uint8_t* dst, int width, int height, int r)
{
    const float div = static_cast<float>(2 * r);
    const float inv = 1.0f / div;
    std::vector<int32_t> prefix(static_cast<size_t>(width) + 1);
    for (int y = 0; y < height; ++y)
        boxRowFast(src + static_cast<size_t>(y) * width, dst + static_cast<size_t>(y) * width, prefix.data(), width, r,
                   div, inv);
}

// Both passes at once: the row results live in a ring of 2 ry + 4 rows that
// stays in cache instead of a whole intermediate block; rows are made four
// at a time.
QM_SIMD_CLONES void boxBothFast(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry)
{
    constexpr int kBatch = 4;
    const float divX = static_cast<float>(2 * rx);
    const float invX = 1.0f / divX;
    const float divY = static_cast<float>(2 * ry);
    const float invY = 1.0f / divY;
    const int ringRows = 2 * ry + kBatch;
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<uint8_t> ring(static_cast<size_t>(ringRows) * width);
    std::vector<int32_t> prefix(stride * kBatch);
    std::vector<int32_t> acc(width, 0);
    const std::vector<uint8_t> zero(width, 0);
    int32_t* a = acc.data();
    auto ringRow = [&](int y) QM_LAMBDA_INLINE { return ring.data() + static_cast<size_t>(y % ringRows) * width; };
    int made = 0; // rows [0, made) have been through the row pass
    auto rowUpTo = [&](int y) QM_LAMBDA_INLINE {
        while (made <= y) {
            if (made + kBatch <= height) {
                const uint8_t* in[kBatch];
                int32_t* p[kBatch];
                for (int k = 0; k < kBatch; ++k) {
                    in[k] = src + static_cast<size_t>(made + k) * width;
                    p[k] = prefix.data() + stride * k;
                }
                prefixRows4(in, p, width);
                for (int k = 0; k < kBatch; ++k)
                    boxFromPrefix(p[k], ringRow(made + k), width, rx, divX, invX);
                made += kBatch;
            } else {
                boxRowFast(src + static_cast<size_t>(made) * width, ringRow(made), prefix.data(), width, rx, divX,
                           invX);
                ++made;
            }
        }
        return ringRow(y);
    };
    for (int i = 0; i < std::min(ry, height); ++i) {
        const uint8_t* row = rowUpTo(i);
        for (int x = 0; x < width; ++x)
            a[x] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst + static_cast<size_t>(y) * width;
        const uint8_t* add = y + ry < height ? rowUpTo(y + ry) : zero.data();
        const uint8_t* sub = y - ry >= 0 ? ringRow(y - ry) : zero.data();
        for (int x = 0; x < width; ++x) {
            out[x] = divideToByte(a[x], divY, invY);
            a[x] += static_cast<int32_t>(add[x]) - static_cast<int32_t>(sub[x]);
        }
    }
}

// ---- Box blur in 16-bit lanes -----------------------------------------------------
//
// A window of up to 256 bytes sums to at most 65280: the sums, and the prefix
// sums they are differences of (taken modulo 2^16), fit 16-bit lanes, and the
// division by the window size is a multiply-high and a shift.

constexpr int kMaxNarrowWindow = 256;

// floor(n / d) = ((n * m) >> 16) >> shift for every n up to 255 d.
struct Divider16
{
    uint16_t m;
    int shift;
};

// With m = ceil(2^k / d) = (2^k + e) / d, n m / 2^k = n / d + n e / (d 2^k);
// while n e < 2^k the excess stays below 1 / d, which never reaches the next
// integer. A few divisors near 256 have no 16-bit m that way (false).
bool makeDivider(int d, Divider16& out)
{
    const uint64_t top = 255u * static_cast<uint64_t>(d);
    for (int shift = 0; shift <= 16; ++shift) {
        const uint64_t scale = uint64_t{1} << (16 + shift);
        const uint64_t m = (scale + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
        if (m > 0xFFFF)
            break;
        if (top * (m * static_cast<uint64_t>(d) - scale) < scale) {
            out = {static_cast<uint16_t>(m), shift};
            return true;
        }
    }
    return false;
}

// v plus itself moved up by S lanes (zeros coming in at the bottom).
template <int S, class V, size_t... I> QM_INLINE void addLanesMovedUp(V& v, std::index_sequence<I...>)
{
    v += __builtin_shufflevector(V{}, v, (I < S ? static_cast<int>(I) : static_cast<int>(sizeof...(I) + I - S))...);
}

// v plus v moved up by 1, 2, 4 ... lanes: each lane the sum of those up to it.
template <int S, class V, int N> QM_INLINE void sumLanesFrom(V& v)
{
    if constexpr (S < N) {
        addLanesMovedUp<S>(v, std::make_index_sequence<N>());
        sumLanesFrom<2 * S, V, N>(v);
    }
}

// p[i + 1] = p[i] + in[i] modulo 2^16 for i < n, from p[0] as it is. Each
// block of a vector's lanes is summed in its lanes by doubling; the running
// total goes from block to block as a scalar, so the blocks do not wait on
// each other's vectors. The bytes past n in the last block are not read.
template <class L> QM_INLINE void prefixSums16(const uint8_t* in, uint16_t* p, size_t n)
{
    using U16 = typename L::U16;
    using Bytes = typename L::U8OfU16;
    constexpr size_t kLanes = L::kShorts;
    uint16_t carry = p[0];
    uint8_t tail[kLanes] = {};
    for (size_t i = 0; i < n; i += kLanes) {
        Bytes bytes;
        const bool whole = i + kLanes <= n;
        if (whole) {
            loadVector(bytes, in + i);
        } else {
            std::memcpy(tail, in + i, n - i);
            loadVector(bytes, tail);
        }
        U16 v = __builtin_convertvector(bytes, U16);
        sumLanesFrom<1, U16, kLanes>(v);
        const U16 out = v + carry;
        if (whole) {
            storeVector(p + i + 1, out);
        } else {
            uint16_t last[kLanes];
            storeVector(last, out);
            std::memcpy(p + i + 1, last, (n - i) * sizeof(uint16_t));
        }
        carry = static_cast<uint16_t>(carry + v[kLanes - 1]);
    }
}

// out[j] = (hi[j] - lo[j]) / d for j < n, the differences taken modulo 2^16.
QM_INLINE void divideDifferences(const uint16_t* hi, const uint16_t* lo, uint8_t* out, int n, Divider16 dv)
{
    const uint16_t m = dv.m;
    const int shift = dv.shift;
    for (int j = 0; j < n; ++j) {
        const auto sum = static_cast<uint16_t>(hi[j] - lo[j]);
        const auto high = static_cast<uint16_t>((static_cast<uint32_t>(sum) * m) >> 16);
        out[j] = static_cast<uint8_t>(high >> shift);
    }
}

// One output row of the column pass: out = acc / d, then the window moves
// down (add comes in, sub leaves).
QM_INLINE void columnStep16(uint16_t* acc, const uint8_t* add, const uint8_t* sub, uint8_t* out, int n, Divider16 dv)
{
    const uint16_t m = dv.m;
    const int shift = dv.shift;
    for (int x = 0; x < n; ++x) {
        const uint16_t a = acc[x];
        const auto high = static_cast<uint16_t>((static_cast<uint32_t>(a) * m) >> 16);
        out[x] = static_cast<uint8_t>(high >> shift);
        acc[x] = static_cast<uint16_t>(a + add[x] - sub[x]);
    }
}

QM_INLINE void addBytes16(uint16_t* acc, const uint8_t* row, int n)
{
    for (int x = 0; x < n; ++x)
        acc[x] = static_cast<uint16_t>(acc[x] + row[x]);
}

// The row pass of one row: prefix sums P of the row as if r zero bytes
// stood on either side (0 before it, its total after it), and window
// j - r .. j + r - 1 as P[j + 2r] - P[j].
template <class L> class NarrowRows
{
public:
    NarrowRows(int width, int r, Divider16 dv)
        : m_width(width), m_r(r), m_dv(dv), m_prefix(static_cast<size_t>(width) + 2 * r + 1 + L::kShorts, 0)
    {}

    QM_INLINE void run(const uint8_t* in, uint8_t* out)
    {
        uint16_t* const p = m_prefix.data();
        const size_t w = static_cast<size_t>(m_width), r = static_cast<size_t>(m_r);
        prefixSums16<L>(in, p + r, w);
        std::fill(p + r + w + 1, p + 2 * r + w + 1, p[r + w]);
        divideDifferences(p + 2 * r, p, out, m_width, m_dv);
    }

private:
    int m_width;
    int m_r;
    Divider16 m_dv;
    std::vector<uint16_t> m_prefix;
};

// Both passes (either radius may be 0: that pass copies): the row results
// live in a ring of 2 ry + 1 rows that stays in cache; the columns keep one
// running 16-bit sum each.
template <class L>
QM_INLINE void boxNarrow(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry, Divider16 dx,
                         Divider16 dy)
{
    NarrowRows<L> rows(width, rx, dx);
    if (ry == 0) {
        for (int y = 0; y < height; ++y)
            rows.run(src + static_cast<size_t>(y) * width, dst + static_cast<size_t>(y) * width);
        return;
    }
    const int ringRows = 2 * ry + 1;
    std::vector<uint8_t> ring(rx > 0 ? static_cast<size_t>(ringRows) * width : 0);
    std::vector<uint16_t> acc(static_cast<size_t>(width), 0);
    const std::vector<uint8_t> zero(static_cast<size_t>(width), 0);
    int made = 0; // rows [0, made) have been through the row pass
    auto rowAt = [&](int y) QM_LAMBDA_INLINE -> const uint8_t* {
        if (rx == 0)
            return src + static_cast<size_t>(y) * width;
        uint8_t* row = ring.data() + static_cast<size_t>(y % ringRows) * width;
        for (; made <= y; ++made)
            rows.run(src + static_cast<size_t>(made) * width,
                     ring.data() + static_cast<size_t>(made % ringRows) * width);
        return row;
    };
    for (int i = 0; i < std::min(ry, height); ++i)
        addBytes16(acc.data(), rowAt(i), width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* add = y + ry < height ? rowAt(y + ry) : zero.data();
        const uint8_t* sub = y - ry >= 0 ? rowAt(y - ry) : zero.data();
        columnStep16(acc.data(), add, sub, dst + static_cast<size_t>(y) * width, width, dy);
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

// Columns with one running sum per column: each output row divides the sums,
// then moves the window down by one row (an all-zero row stands in beyond the
// edges).
QM_SIMD_CLONES void boxColumnsFast(const uint8_t* src, uint8_t* dst, int width, int height, int r)
{
    const float div = static_cast<float>(2 * r);
    const float inv = 1.0f / div;
    std::vector<int32_t> acc(width, 0);
    const std::vector<uint8_t> zero(width, 0);
    int32_t* a = acc.data();
    for (int i = 0; i < std::min(r, height); ++i) {
        const uint8_t* row = src + static_cast<size_t>(i) * width;
        for (int x = 0; x < width; ++x)
            a[x] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* out = dst + static_cast<size_t>(y) * width;
        const uint8_t* add = y + r < height ? src + static_cast<size_t>(y + r) * width : zero.data();
        const uint8_t* sub = y - r >= 0 ? src + static_cast<size_t>(y - r) * width : zero.data();
        for (int x = 0; x < width; ++x) {
            out[x] = divideToByte(a[x], div, inv);
            a[x] += static_cast<int32_t>(add[x]) - static_cast<int32_t>(sub[x]);
        }
    }
}

void boxColumnsSlow(const uint8_t* src, uint8_t* dst, int width, int height, int r)
{
    std::vector<uint64_t> acc(width, 0);
    const uint64_t d = 2 * static_cast<uint64_t>(r);
    for (int i = 0; i < std::min(r, height); ++i)
        for (int x = 0; x < width; ++x)
            acc[x] += src[static_cast<size_t>(i) * width + x];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            dst[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(acc[x] / d);
        for (int x = 0; x < width; ++x) {
            if (y + r < height)
                acc[x] += src[static_cast<size_t>(y + r) * width + x];
            if (y - r >= 0)
                acc[x] -= src[static_cast<size_t>(y - r) * width + x];
        }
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

namespace {

// The taps of n that a block width wide takes: one narrower than the kernel
// takes fewer.
int tapsWithin(int width, int n)
{
    return 2 * width < n ? width / 2 : n;
}

// Whether the float path convolves with the taps exactly: row sums fit 16
// bits and column sums stay exact in float (255 S^2 < 2^24).
bool floatPathExact(const int* taps, int n)
{
    if (n <= 0)
        return false;
    int64_t symmetricSum = taps[0];
    bool nonNegative = taps[0] >= 0;
    for (int k = 1; k < n; ++k) {
        symmetricSum += 2 * int64_t(taps[k]);
        nonNegative = nonNegative && taps[k] >= 0;
    }
    return nonNegative && symmetricSum <= kTapScale;
}

// The convolution and the byte sums before and after it: the float path
// counts them on the way, the others around it. The float path's strips:
// six rows of them in the column pass fill the 16 registers of SSE2 and
// AVX2 at two vectors a strip (AVX-512 has 32).
template <class L> QM_INLINE ByteSums convolveMask(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int n = tapsWithin(width, tapCount);
    if (n <= 0) {
        const uint64_t sum = sumBytes(block, count);
        return {sum, sum};
    }
    const int last = n - 1;
    if (floatPathExact(taps, n)) {
        std::vector<uint16_t> t(taps, taps + n);
        return convolveSeparableFloat<L, 2, 4>(block, width, height, t.data(), last);
    }
    std::vector<uint32_t> t(taps, taps + n);
    ByteSums sums;
    sums.before = sumBytes(block, count);
    convolveSeparable32(block, width, height, t.data(), last);
    sums.after = sumBytes(block, count);
    return sums;
}

// block[i] = table[block[i]] where the byte lies in low .. low + span, the
// only bytes the table changes. Blurred masks are mostly 0 and 255, which
// the table usually leaves alone: blocks without such a byte are skipped
// after one vector test.
QM_INLINE void remapRange(uint8_t* block, size_t count, const uint8_t* table, uint8_t low, uint8_t span)
{
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint8_t hit = 0;
        for (size_t k = 0; k < kBlock; ++k)
            hit |= static_cast<uint8_t>(static_cast<uint8_t>(block[i + k] - low) <= span);
        if (!hit)
            continue;
        for (size_t k = i; k < i + kBlock; ++k)
            block[k] = table[block[k]];
    }
    for (; i < count; ++i)
        block[i] = table[block[i]];
}

// A table that only raises bytes by whole steps: byte v becomes
// min(255, v + the number of steps at or below v). The mass tables of the
// blur (v scaled by a ratio a little above 1) are of that kind.
constexpr int kMaxSteps = 8;
struct StepTable
{
    uint8_t steps[kMaxSteps];
    int count = 0;
};

bool stepsOf(const uint8_t table[256], StepTable& out)
{
    int raised = 0;
    for (int v = 0; v < 256; ++v) {
        while (std::min(255, v + raised) < table[v]) {
            if (out.count == kMaxSteps)
                return false;
            out.steps[out.count++] = static_cast<uint8_t>(v);
            ++raised;
        }
        if (std::min(255, v + raised) != table[v])
            return false;
    }
    return true;
}

template <class L> QM_INLINE void raiseBySteps(uint8_t* block, size_t count, const StepTable& steps)
{
    using U8 = typename L::U8;
    constexpr size_t kBlock = sizeof(U8);
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        U8 v;
        loadVector(v, block + i);
        U8 raise = {};
        for (int k = 0; k < steps.count; ++k)
            raise -= v >= steps.steps[k];
        const U8 top = U8{} + 255 - raise;
        v = v > top ? U8{} + 255 : v + raise;
        storeVector(block + i, v);
    }
    for (; i < count; ++i) {
        int raise = 0;
        for (int k = 0; k < steps.count; ++k)
            raise += block[i] >= steps.steps[k];
        block[i] = static_cast<uint8_t>(std::min(255, block[i] + raise));
    }
}

// block[i] = min(255, trunc(scale * block[i])), in float lanes.
QM_INLINE void scaleBytes(uint8_t* block, size_t count, float scale)
{
    for (size_t i = 0; i < count; ++i)
        block[i] = static_cast<uint8_t>(std::min(255, static_cast<int>(scale * static_cast<float>(block[i]))));
}

// The table as a float scale, when the float products truncate to it for
// every byte value.
bool scaleOf(const uint8_t table[256], double ratio, float& scale)
{
    scale = static_cast<float>(ratio);
    for (int v = 0; v < 256; ++v)
        if (std::min(255, static_cast<int>(scale * static_cast<float>(v))) != table[v])
            return false;
    return true;
}

template <class L> QM_INLINE void remapBytes(uint8_t* block, size_t count, const uint8_t table[256], double ratio)
{
    StepTable steps;
    if (stepsOf(table, steps)) {
        raiseBySteps<L>(block, count, steps);
        return;
    }
    float scale;
    if (scaleOf(table, ratio, scale)) {
        scaleBytes(block, count, scale);
        return;
    }
    int low = 0;
    while (low < 256 && table[low] == low)
        ++low;
    int high = 255;
    while (high > low && table[high] == high)
        --high;
    if (low > high)
        return;
    remapRange(block, count, table, static_cast<uint8_t>(low), static_cast<uint8_t>(high - low));
}

// The table that scales every byte by the sums' ratio before and after a
// convolution, so the mask keeps its weight. False when it changes nothing.
bool massTable(const ByteSums& sums, uint8_t table[256], double& ratio)
{
    ratio = sums.after ? static_cast<double>(sums.before) / static_cast<double>(sums.after) : 1.0;
    bool identity = true;
    for (int v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>(std::min(255.0, std::trunc(ratio * v)));
        identity = identity && table[v] == v;
    }
    return !identity;
}

// The blur of a block with n taps: the convolution, then every byte scaled
// to keep the mask's weight.
template <class L> QM_INLINE void blurBlock(uint8_t* block, int width, int height, const int* taps, int n)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // 64-bit sums: a large mask passes 2^32.
    const ByteSums sums = convolveMask<L>(block, width, height, taps, n);
    uint8_t table[256];
    double ratio = 1.0;
    if (massTable(sums, table, ratio))
        remapBytes<L>(block, count, table, ratio);
}

// ---- The kernels of each level ------------------------------------------------

struct LevelKernels
{
    void (*convolve)(uint8_t* block, int width, int height, const int* taps, int tapCount);
    void (*blur)(uint8_t* block, int width, int height, const int* taps, int n);
    void (*boxNarrow)(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry, Divider16 dx,
                      Divider16 dy);
    ByteSums (*band)(const Bands& bands, int band, const uint16_t* taps);
    void (*remap)(uint8_t* block, size_t count, const uint8_t table[256], double ratio);
};

void convolveBaseline(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    convolveMask<Lanes<16>>(block, width, height, taps, tapCount);
}

void blurBaseline(uint8_t* block, int width, int height, const int* taps, int n)
{
    blurBlock<Lanes<16>>(block, width, height, taps, n);
}

void boxNarrowBaseline(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry, Divider16 dx,
                       Divider16 dy)
{
    boxNarrow<Lanes<16>>(src, dst, width, height, rx, ry, dx, dy);
}

ByteSums bandBaseline(const Bands& bands, int band, const uint16_t* taps)
{
    return convolveBand<Lanes<16>>(bands, band, taps);
}

void remapBaseline(uint8_t* block, size_t count, const uint8_t table[256], double ratio)
{
    remapBytes<Lanes<16>>(block, count, table, ratio);
}

#if defined(QM_HAVE_TARGET_KERNELS)
QM_TARGET_AVX2 void convolveAvx2(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    convolveMask<Lanes<32>>(block, width, height, taps, tapCount);
}

QM_TARGET_AVX2 void blurAvx2(uint8_t* block, int width, int height, const int* taps, int n)
{
    blurBlock<Lanes<32>>(block, width, height, taps, n);
}

QM_TARGET_AVX2 void boxNarrowAvx2(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry, Divider16 dx,
                                  Divider16 dy)
{
    boxNarrow<Lanes<32>>(src, dst, width, height, rx, ry, dx, dy);
}

QM_TARGET_AVX2 ByteSums bandAvx2(const Bands& bands, int band, const uint16_t* taps)
{
    return convolveBand<Lanes<32>>(bands, band, taps);
}

QM_TARGET_AVX2 void remapAvx2(uint8_t* block, size_t count, const uint8_t table[256], double ratio)
{
    remapBytes<Lanes<32>>(block, count, table, ratio);
}

QM_TARGET_AVX512 void convolveAvx512(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    convolveMask<Lanes<64>>(block, width, height, taps, tapCount);
}

QM_TARGET_AVX512 void blurAvx512(uint8_t* block, int width, int height, const int* taps, int n)
{
    blurBlock<Lanes<64>>(block, width, height, taps, n);
}

QM_TARGET_AVX512 void boxNarrowAvx512(const uint8_t* src, uint8_t* dst, int width, int height, int rx, int ry,
                                      Divider16 dx, Divider16 dy)
{
    boxNarrow<Lanes<64>>(src, dst, width, height, rx, ry, dx, dy);
}

QM_TARGET_AVX512 ByteSums bandAvx512(const Bands& bands, int band, const uint16_t* taps)
{
    return convolveBand<Lanes<64>>(bands, band, taps);
}

QM_TARGET_AVX512 void remapAvx512(uint8_t* block, size_t count, const uint8_t table[256], double ratio)
{
    remapBytes<Lanes<64>>(block, count, table, ratio);
}
#endif

// The kernels of the level, or of the widest one below it that this
// processor has.
const LevelKernels& kernelsOf(qm::SimdLevel level)
{
    static const LevelKernels baseline{convolveBaseline, blurBaseline, boxNarrowBaseline, bandBaseline, remapBaseline};
#if defined(QM_HAVE_TARGET_KERNELS)
    static const LevelKernels avx2{convolveAvx2, blurAvx2, boxNarrowAvx2, bandAvx2, remapAvx2};
    static const LevelKernels avx512{convolveAvx512, blurAvx512, boxNarrowAvx512, bandAvx512, remapAvx512};
    switch (std::min(level, qm::widestSimdLevel())) {
    case qm::SimdLevel::Avx512:
        return avx512;
    case qm::SimdLevel::Avx2:
        return avx2;
    case qm::SimdLevel::Baseline:
        break;
    }
#else
    (void)level;
#endif
    return baseline;
}

// A band's rows and pixels at the least: its halos stay a small share of
// its work, and a thread's start pays.
constexpr int kMinBandRows = 64;
constexpr long kMinBandPixels = 256 * 1024;

// The blur of a block with n taps (blurBlock), in bands of rows on the row
// workers when the block is large: each row's sums and bytes do not depend
// on the split, so the bytes are those of one run.
void blurInBands(const LevelKernels& kernels, uint8_t* block, int width, int height, const int* taps, int n,
                 int threads)
{
    n = tapsWithin(width, n);
    const int last = n - 1;
    const long pixels = static_cast<long>(width) * height;
    const long most = std::min({static_cast<long>(qm::rowThreadCount(pixels, threads)), pixels / kMinBandPixels,
                                static_cast<long>(height / std::max(kMinBandRows, 2 * last + 2))});
    // Taps the float path cannot take exactly run as one, as do small blocks.
    if (!floatPathExact(taps, n) || most <= 1) {
        kernels.blur(block, width, height, taps, n);
        return;
    }
    Bands bands;
    bands.block = block;
    bands.width = width;
    bands.height = height;
    bands.last = last;
    bands.rows = static_cast<int>((height + most - 1) / most + 1) & ~1;
    bands.count = (height + bands.rows - 1) / bands.rows;
    bands.halos.resize(static_cast<size_t>(bands.count - 1) * 2 * last * width);
    for (int boundary = 0; boundary + 1 < bands.count; ++boundary) {
        const int first = bands.bottom(boundary) - last;
        const int rows = std::min(2 * last, height - first);
        std::memcpy(bands.halos.data() + bands.haloAt(boundary), block + static_cast<size_t>(first) * width,
                    static_cast<size_t>(rows) * width);
    }
    const std::vector<uint16_t> t(taps, taps + n);
    std::vector<ByteSums> sums(static_cast<size_t>(bands.count));
    qm::runOnRowWorkers(bands.count,
                        [&](int band) { sums[static_cast<size_t>(band)] = kernels.band(bands, band, t.data()); });
    ByteSums whole;
    for (const ByteSums& part : sums) {
        whole.before += part.before;
        whole.after += part.after;
    }
    uint8_t table[256];
    double ratio = 1.0;
    if (!massTable(whole, table, ratio))
        return;
    const size_t count = static_cast<size_t>(pixels);
    const size_t slice = (count + bands.count - 1) / bands.count;
    qm::runOnRowWorkers(bands.count, [&](int part) {
        const size_t begin = static_cast<size_t>(part) * slice;
        if (begin < count)
            kernels.remap(block + begin, std::min(slice, count - begin), table, ratio);
    });
}

} // namespace

void ConvolveMaskSeparable(uint8_t* block, int width, int height, const int* taps, int tapCount)
{
    if (width <= 0 || height <= 0)
        return;
    kernelsOf(qm::widestSimdLevel()).convolve(block, width, height, taps, tapCount);
}

void GaussianBlurMask(uint8_t* block, int width, int height, int radius)
{
    GaussianBlurMask(block, width, height, radius, qm::widestSimdLevel());
}

void GaussianBlurMask(uint8_t* block, int width, int height, int radius, qm::SimdLevel level, int threads)
{
    if (width <= 0 || height <= 0)
        return;
    int taps[kGaussianTapCount];
    int n = MakeGaussianKernel(taps, std::clamp(radius, 0, kMaxGaussianRadius));
    // A block narrower than the kernel takes fewer taps.
    n = tapsWithin(width, n);
    // Only the part within the kernel's reach of a byte above 0 can change:
    // the rest of the block is 0 before and after, and adds nothing to
    // either sum. A mask that covers little of its block is blurred in that
    // part alone, with the same taps (the same bytes).
    const qm::Rect box = qm::coverageBox(block, width, height, static_cast<size_t>(width));
    if (box.isEmpty())
        return;
    const int reach = std::max(n - 1, 0);
    const qm::Rect window = qm::intersectRect(qm::inflateRect(box, reach, reach), qm::Rect{0, 0, width, height});
    if (window == qm::Rect{0, 0, width, height}) {
        blurInBands(kernelsOf(level), block, width, height, taps, n, threads);
        return;
    }
    const int ww = window.width();
    const int wh = window.height();
    std::vector<uint8_t> part(static_cast<size_t>(ww) * wh);
    for (int y = 0; y < wh; ++y)
        std::memcpy(part.data() + static_cast<size_t>(y) * ww,
                    block + static_cast<size_t>(window.top + y) * width + window.left, static_cast<size_t>(ww));
    blurInBands(kernelsOf(level), part.data(), ww, wh, taps, n, threads);
    for (int y = 0; y < wh; ++y)
        std::memcpy(block + static_cast<size_t>(window.top + y) * width + window.left,
                    part.data() + static_cast<size_t>(y) * ww, static_cast<size_t>(ww));
}

void BoxBlurMask(const uint8_t* src, int width, int height, int rx, int ry, uint8_t* dst)
{
    BoxBlurMask(src, width, height, rx, ry, dst, qm::widestSimdLevel());
}

void BoxBlurMask(const uint8_t* src, int width, int height, int rx, int ry, uint8_t* dst, qm::SimdLevel level)
{
    if (width <= 0 || height <= 0)
        return;
    rx = std::max(rx, 0);
    ry = std::max(ry, 0);
    if (rx == 0 && ry == 0) {
        std::memcpy(dst, src, static_cast<size_t>(width) * height);
        return;
    }
    // Windows of up to 256 bytes (and a radius of 0, which copies) take the
    // 16-bit path.
    Divider16 dx{1, 0}, dy{1, 0};
    if (2 * rx <= kMaxNarrowWindow && 2 * ry <= kMaxNarrowWindow && (rx == 0 || makeDivider(2 * rx, dx)) &&
        (ry == 0 || makeDivider(2 * ry, dy))) {
        kernelsOf(level).boxNarrow(src, dst, width, height, rx, ry, dx, dy);
        return;
    }
    const bool fastRows = int64_t(255) * 2 * rx < kMaxExactSum;
    const bool fastColumns = int64_t(255) * 2 * ry < kMaxExactSum;
    if (rx > 0 && ry > 0 && fastRows && fastColumns) {
        boxBothFast(src, dst, width, height, rx, ry);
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
        if (fastRows) {
            boxRowsFast(src, rowsTo, width, height, rx);
        } else {
            for (int y = 0; y < height; ++y)
                boxRowSlow(src + static_cast<size_t>(y) * width, rowsTo + static_cast<size_t>(y) * width, width, rx);
        }
        columnsFrom = rowsTo;
    }
    if (ry > 0) {
        if (fastColumns)
            boxColumnsFast(columnsFrom, dst, width, height, ry);
        else
            boxColumnsSlow(columnsFrom, dst, width, height, ry);
    }
}
