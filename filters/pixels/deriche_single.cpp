#include "filters/pixels/deriche_single.h"

#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"

#include <atomic>
#include <cstring>
#include <memory>

// The vector helpers are always inlined into each clone, so no call passes a
// 64-byte vector across the baseline ABI that this warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

using qm::DericheCoefficients;
using qm::LineLayout;

namespace {

constexpr int kOrder = qm::kDericheOrder;
// Four lines of four channels.
using V16f = float __attribute__((vector_size(64)));
using V16i = int32_t __attribute__((vector_size(64)));
using V16b = uint8_t __attribute__((vector_size(16)));
using V4u = uint32_t __attribute__((vector_size(16)));
constexpr int kLinesPerVector = 4;
// Vectors a group: neighbouring columns fill a whole cache line of each row.
constexpr int kVectors = qm::kSingleGroupLines / kLinesPerVector;
// Slots of the rings that hold the last source values and anticausal sums.
constexpr int kRing = 8;
// Steps ahead that a group's pixels are asked for (see blurGroup).
constexpr int kPrefetchSteps = 48;

struct alignas(64) Slot
{
    V16f v;
};

struct Coefficients
{
    V16f np[5], nm[5], dp[5], dm[5], edgeP[5], edgeM[5];
};

QM_INLINE V16f splat(float v)
{
    return V16f{v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
}

Coefficients singleCoefficients(const DericheCoefficients& c)
{
    Coefficients s;
    for (int i = 0; i <= kOrder; ++i) {
        s.np[i] = splat(static_cast<float>(c.n_p[i]));
        s.nm[i] = splat(static_cast<float>(c.n_m[i]));
        s.dp[i] = splat(static_cast<float>(c.d_p[i]));
        s.dm[i] = splat(static_cast<float>(c.d_m[i]));
        s.edgeP[i] = splat(static_cast<float>(c.n_p[i] - c.bd_p[i]));
        s.edgeM[i] = splat(static_cast<float>(c.n_m[i] - c.bd_m[i]));
    }
    return s;
}

QM_INLINE V16f toFloats(V16b bytes)
{
    return __builtin_convertvector(__builtin_convertvector(bytes, V16i), V16f);
}

// Clamped to 0..255 and truncated, as AddClampRows does.
QM_INLINE V16b toBytes(V16f sum)
{
    const V16f zero = splat(0.0f), top = splat(255.0f);
    V16f v = sum < zero ? zero : sum;
    v = v > top ? top : v;
    V16b bytes = __builtin_convertvector(__builtin_convertvector(v, V16i), V16b);
    // Narrowed in a register, then stored: narrowing straight to memory is a
    // slow instruction on some processors.
    asm("" : "+x"(bytes));
    return bytes;
}

// The pixel of four neighbouring lines: one 16-byte load where the lines
// are neighbouring columns.
template <bool Contiguous> QM_INLINE V16b loadFour(const uint8_t* p, ptrdiff_t lineStep)
{
    V16b bytes;
    if constexpr (Contiguous) {
        std::memcpy(&bytes, p, sizeof bytes);
    } else {
        // Built from four word loads in registers (through memory, the
        // 16-byte load would wait for the four small stores to drain).
        uint32_t w[kLinesPerVector];
        for (int j = 0; j < kLinesPerVector; ++j)
            std::memcpy(&w[j], p + j * lineStep, 4);
        bytes = reinterpret_cast<V16b>(V4u{w[0], w[1], w[2], w[3]});
    }
    return bytes;
}

template <bool Contiguous> QM_INLINE void storeFour(uint8_t* p, ptrdiff_t lineStep, V16b bytes)
{
    if constexpr (Contiguous) {
        std::memcpy(p, &bytes, sizeof bytes);
    } else {
        const V4u words = reinterpret_cast<V4u>(bytes);
        for (int j = 0; j < kLinesPerVector; ++j) {
            const uint32_t w = words[j];
            std::memcpy(p + j * lineStep, &w, 4);
        }
    }
}

// Four words of four rows turned over: row j's word t becomes word j of
// vector t, and back (the turn is its own inverse).
QM_INLINE void turn(V4u (&v)[4])
{
    const V4u lo01 = __builtin_shufflevector(v[0], v[1], 0, 4, 1, 5);
    const V4u hi01 = __builtin_shufflevector(v[0], v[1], 2, 6, 3, 7);
    const V4u lo23 = __builtin_shufflevector(v[2], v[3], 0, 4, 1, 5);
    const V4u hi23 = __builtin_shufflevector(v[2], v[3], 2, 6, 3, 7);
    v[0] = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
    v[2] = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
    v[3] = __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7);
}

// Four steps of four rows at once: 16 bytes (four pixels) from each row,
// turned so that block[t] holds step t of the four rows.
QM_INLINE void loadTurned(const uint8_t* p, ptrdiff_t lineStep, V4u (&block)[4])
{
    for (int j = 0; j < kLinesPerVector; ++j)
        std::memcpy(&block[j], p + j * lineStep, sizeof block[j]);
    turn(block);
}

QM_INLINE void storeTurned(uint8_t* p, ptrdiff_t lineStep, V4u (&block)[4])
{
    turn(block);
    for (int j = 0; j < kLinesPerVector; ++j)
        std::memcpy(p + j * lineStep, &block[j], sizeof block[j]);
}

QM_INLINE int ringSlot(int k)
{
    return k & (kRing - 1);
}

// Asks for the group's pixels kPrefetchSteps ahead: the cache line of
// neighbouring columns each step, or every sixteen steps the next line of
// each row (rows lie a page or more apart, where the hardware prefetchers do
// not follow sixteen at once).
template <bool Contiguous, bool ForWriting> QM_INLINE void prefetchAhead(const uint8_t* p, ptrdiff_t lineStep, int step)
{
    constexpr int hint = ForWriting ? 1 : 0;
    if constexpr (Contiguous) {
        __builtin_prefetch(p, hint);
        __builtin_prefetch(p + 4 * qm::kSingleGroupLines - 1, hint);
    } else if ((step & 15) == 0) {
        for (int line = 0; line < qm::kSingleGroupLines; ++line)
            __builtin_prefetch(p + line * lineStep, hint);
    }
}

// One group of lines of n pixels. causal holds n * kVectors vectors, ring
// 2 * kRing * kVectors. In each step the term of the last sum comes last,
// so that a step waits on the one before for a single multiply-add.
template <bool Contiguous>
QM_INLINE void blurGroup(const LineLayout& at, int n, const Coefficients& c, V16f* causal, V16f* ring)
{
    const V16f zero = splat(0.0f);
    V16f initial[kVectors];
    auto src = [&](int k) QM_LAMBDA_INLINE -> V16f* { return ring + ringSlot(k) * kVectors; };
    auto lineOf = [](auto* base, int g, ptrdiff_t lineStep) QM_LAMBDA_INLINE { return base + g * kLinesPerVector * lineStep; };
    // Rows are read and written four steps at a time in turned blocks; the
    // steps past the last whole block one at a time.
    const int whole = Contiguous ? 0 : n / 4 * 4;
    V4u block[kVectors][4];
    auto readStep = [&](int k, int g) QM_LAMBDA_INLINE -> V16f {
        if (k < whole)
            return toFloats(reinterpret_cast<V16b>(block[g][k & 3]));
        return toFloats(loadFour<Contiguous>(lineOf(at.src + k * at.srcPixel, g, at.srcLine), at.srcLine));
    };
    auto writeStep = [&](int m, int g, V16f sum) QM_LAMBDA_INLINE {
        if (m < whole) {
            block[g][m & 3] = reinterpret_cast<V4u>(toBytes(sum));
            return;
        }
        storeFour<Contiguous>(lineOf(at.dst + m * at.dstPixel, g, at.dstLine), at.dstLine, toBytes(sum));
    };
    for (int g = 0; g < kVectors; ++g)
        initial[g] = toFloats(loadFour<Contiguous>(lineOf(at.src, g, at.srcLine), at.srcLine));
    for (int k = 0; k < n; ++k) {
        const uint8_t* from = at.src + k * at.srcPixel;
        if (k + kPrefetchSteps < n)
            prefetchAhead<Contiguous, false>(from + kPrefetchSteps * at.srcPixel, at.srcLine, k);
        if (k < whole && (k & 3) == 0)
            for (int g = 0; g < kVectors; ++g)
                loadTurned(lineOf(from, g, at.srcLine), at.srcLine, block[g]);
        V16f* vk = causal + static_cast<size_t>(k) * kVectors;
        V16f* s0 = src(k);
        if (k >= kOrder) {
            const V16f *s1 = src(k - 1), *s2 = src(k - 2), *s3 = src(k - 3);
            for (int g = 0; g < kVectors; ++g) {
                const V16f s = readStep(k, g);
                s0[g] = s;
                V16f acc = c.np[0] * s + c.np[1] * s1[g];
                acc = acc + c.np[2] * s2[g];
                acc = acc + c.np[3] * s3[g];
                acc = acc - c.dp[4] * vk[g - 4 * kVectors];
                acc = acc - c.dp[3] * vk[g - 3 * kVectors];
                acc = acc - c.dp[2] * vk[g - 2 * kVectors];
                vk[g] = acc - c.dp[1] * vk[g - kVectors];
            }
        } else {
            for (int g = 0; g < kVectors; ++g) {
                s0[g] = readStep(k, g);
                V16f acc = zero;
                for (int i = 0; i <= k; ++i)
                    acc = acc + c.np[i] * src(k - i)[g] - c.dp[i] * (i == 0 ? zero : vk[g - i * kVectors]);
                for (int e = k + 1; e <= kOrder; ++e)
                    acc = acc + c.edgeP[e] * initial[g];
                vk[g] = acc;
            }
        }
    }
    // Anticausal, back to front; each source pixel is read again before its
    // place is written, so the lines may be written in place.
    V16f* sums = ring + kRing * kVectors;
    auto anti = [&](int m) QM_LAMBDA_INLINE -> V16f* { return sums + ringSlot(m) * kVectors; };
    const uint8_t* last = at.src + (n - 1) * at.srcPixel;
    for (int g = 0; g < kVectors; ++g)
        initial[g] = toFloats(loadFour<Contiguous>(lineOf(last, g, at.srcLine), at.srcLine));
    for (int m = n - 1; m >= 0; --m) {
        const int k = n - 1 - m;
        uint8_t* to = at.dst + m * at.dstPixel;
        if (m >= kPrefetchSteps)
            prefetchAhead<Contiguous, true>(to - kPrefetchSteps * at.dstPixel, at.dstLine, k);
        if (m < whole && (m & 3) == 3)
            for (int g = 0; g < kVectors; ++g)
                loadTurned(lineOf(at.src + (m - 3) * at.srcPixel, g, at.srcLine), at.srcLine, block[g]);
        const V16f* vm = causal + static_cast<size_t>(m) * kVectors;
        V16f* s0 = src(m);
        V16f* a0 = anti(m);
        if (k >= kOrder) {
            const V16f *s1 = src(m + 1), *s2 = src(m + 2), *s3 = src(m + 3), *s4 = src(m + 4);
            const V16f *a1 = anti(m + 1), *a2 = anti(m + 2), *a3 = anti(m + 3), *a4 = anti(m + 4);
            for (int g = 0; g < kVectors; ++g) {
                s0[g] = readStep(m, g);
                V16f acc = c.nm[1] * s1[g] + c.nm[2] * s2[g];
                acc = acc + c.nm[3] * s3[g];
                acc = acc + c.nm[4] * s4[g];
                acc = acc - c.dm[4] * a4[g];
                acc = acc - c.dm[3] * a3[g];
                acc = acc - c.dm[2] * a2[g];
                acc = acc - c.dm[1] * a1[g];
                a0[g] = acc;
                writeStep(m, g, vm[g] + acc);
            }
        } else {
            for (int g = 0; g < kVectors; ++g) {
                s0[g] = readStep(m, g);
                V16f acc = zero;
                for (int i = 0; i <= k; ++i)
                    acc = acc + c.nm[i] * src(m + i)[g] - c.dm[i] * (i == 0 ? zero : anti(m + i)[g]);
                for (int e = k + 1; e <= kOrder; ++e)
                    acc = acc + c.edgeM[e] * initial[g];
                a0[g] = acc;
                writeStep(m, g, vm[g] + acc);
            }
        }
        if (m < whole && (m & 3) == 0)
            for (int g = 0; g < kVectors; ++g)
                storeTurned(lineOf(to, g, at.dstLine), at.dstLine, block[g]);
    }
}

QM_SIMD_CLONES_WIDE void blurGroups(const LineLayout& layout, int n, int first, int last,
                                    const DericheCoefficients& coefficients)
{
    const Coefficients c = singleCoefficients(coefficients);
    // Every slot is written before it is read.
    const auto causal = std::make_unique_for_overwrite<Slot[]>(static_cast<size_t>(n) * kVectors);
    const auto rings = std::make_unique_for_overwrite<Slot[]>(2 * kRing * kVectors);
    const bool contiguous = layout.srcLine == 4 && layout.dstLine == 4;
    for (int line = first; line < last; line += qm::kSingleGroupLines) {
        const LineLayout at{layout.src + line * layout.srcLine, layout.srcLine, layout.srcPixel,
                            layout.dst + line * layout.dstLine, layout.dstLine, layout.dstPixel};
        if (contiguous)
            blurGroup<true>(at, n, c, &causal[0].v, &rings[0].v);
        else
            blurGroup<false>(at, n, c, &causal[0].v, &rings[0].v);
    }
}

// Whether count pixels all have alpha 255.
QM_SIMD_CLONES_WIDE bool rowIsOpaque(const uint8_t* row, int count)
{
    uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < count; ++x) {
        uint32_t p;
        std::memcpy(&p, row + 4 * static_cast<size_t>(x), 4);
        all &= p;
    }
    return (all >> 24) == 0xFF;
}

} // namespace

namespace qm {

void blurLinesSingle(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients)
{
    if (n <= 0 || first >= last)
        return;
    blurGroups(layout, n, first, last, coefficients);
}

bool blockIsOpaque(const PixelBlock& block, int threads)
{
    std::atomic<bool> opaque{true};
    const size_t rowBytes = static_cast<size_t>(block.rowLength) * 4;
    parallelRows(block.height, threads, [&](int y0, int y1) {
        for (int y = y0; y < y1 && opaque.load(std::memory_order_relaxed); ++y)
            if (!rowIsOpaque(block.pixels + static_cast<size_t>(y) * rowBytes, block.width))
                opaque = false;
    });
    return opaque;
}

} // namespace qm
