#include "filters/pixels/deriche_single.h"

#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

// The vector helpers are always inlined into each kernel, so no call passes
// a wide vector across the baseline ABI that this warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

using qm::DericheCoefficients;
using qm::LineLayout;

namespace {

// Blue, green and red run the recursion; alpha is 255 in and out.
constexpr int kChannels = 3;
constexpr uint32_t kOpaque = 0xFF000000u;
// Steps ahead that a group's pixels are asked for (see prefetchAhead).
constexpr int kPrefetchSteps = 48;
// Bytes of the widest vector of sums (sixteen lanes).
constexpr size_t kWidestVector = 64;
// Steps read and written at once from rows (one 16-byte load per row).
constexpr int kBlockSteps = 4;

// The recursion in single precision. Before a line's first pixel the
// recursion sees that pixel repeated, and its sums at their steady state
// for it (the sum's gain times the pixel): the edge terms of the double form.
struct Coefficients
{
    float np[kChannels + 1] = {}; // n_p[0..3]; n_p[4] is zero
    float dp[5] = {};             // d_p[1..4]
    float nm[5] = {};             // n_m[1..4]; n_m[0] is zero
    float dm[5] = {};             // d_m[1..4]
    float gainP = 0.0f;
    float gainM = 0.0f;
};

Coefficients singleCoefficients(const DericheCoefficients& c)
{
    Coefficients s;
    double sumNp = 0.0, sumNm = 0.0, sumD = 0.0;
    for (int i = 0; i <= qm::kDericheOrder; ++i) {
        sumNp += c.n_p[i];
        sumNm += c.n_m[i];
        sumD += c.d_p[i];
    }
    for (int i = 0; i < 4; ++i)
        s.np[i] = static_cast<float>(c.n_p[i]);
    for (int i = 1; i <= 4; ++i) {
        s.dp[i] = static_cast<float>(c.d_p[i]);
        s.nm[i] = static_cast<float>(c.n_m[i]);
        s.dm[i] = static_cast<float>(c.d_m[i]);
    }
    s.gainP = static_cast<float>(sumNp / (1.0 + sumD));
    s.gainM = static_cast<float>(sumNm / (1.0 + sumD));
    return s;
}

// L neighbouring lines side by side: one lane a line.
template <int L> struct Lanes;
#define QM_DERICHE_LANES(L)                                                                                            \
    template <> struct Lanes<L>                                                                                        \
    {                                                                                                                  \
        using F = float __attribute__((vector_size(4 * L)));                                                           \
        using I = int32_t __attribute__((vector_size(4 * L)));                                                         \
        using U = uint32_t __attribute__((vector_size(4 * L)));                                                        \
    };
QM_DERICHE_LANES(4)
QM_DERICHE_LANES(8)
QM_DERICHE_LANES(16)
#undef QM_DERICHE_LANES
using V4u = uint32_t __attribute__((vector_size(16)));

// The causal sum's history: the last three inputs and four sums.
template <class F> struct Causal
{
    F x1, x2, x3, y1, y2, y3, y4;
};

// The anticausal sum's history: the last four inputs and sums.
template <class F> struct Anticausal
{
    F x1, x2, x3, x4, a1, a2, a3, a4;
};

template <class F> QM_INLINE Causal<F> causalStart(F x0, const Coefficients& c)
{
    const F y = c.gainP * x0;
    return {x0, x0, x0, y, y, y, y};
}

template <class F> QM_INLINE Anticausal<F> anticausalStart(F xLast, const Coefficients& c)
{
    const F a = c.gainM * xLast;
    return {xLast, xLast, xLast, xLast, a, a, a, a};
}

// One step; the term of the last sum comes last, so that a step waits on
// the one before for a single multiply-add.
template <class F> QM_INLINE F causalStep(Causal<F>& s, F x, const Coefficients& c)
{
    F acc = c.np[0] * x + c.np[1] * s.x1;
    acc = acc + c.np[2] * s.x2;
    acc = acc + c.np[3] * s.x3;
    acc = acc - c.dp[4] * s.y4;
    acc = acc - c.dp[3] * s.y3;
    acc = acc - c.dp[2] * s.y2;
    const F y = acc - c.dp[1] * s.y1;
    s = {x, s.x1, s.x2, y, s.y1, s.y2, s.y3};
    return y;
}

// One step back; x is the input at this step, which the sum does not use.
template <class F> QM_INLINE F anticausalStep(Anticausal<F>& s, F x, const Coefficients& c)
{
    F acc = c.nm[1] * s.x1 + c.nm[2] * s.x2;
    acc = acc + c.nm[3] * s.x3;
    acc = acc + c.nm[4] * s.x4;
    acc = acc - c.dm[4] * s.a4;
    acc = acc - c.dm[3] * s.a3;
    acc = acc - c.dm[2] * s.a2;
    const F a = acc - c.dm[1] * s.a1;
    s = {x, s.x1, s.x2, s.x3, a, s.a1, s.a2, s.a3};
    return a;
}

// Blue, green and red of L pixels.
template <int L> struct Colour
{
    typename Lanes<L>::F v[kChannels];
};

template <int L> QM_INLINE Colour<L> colourOf(typename Lanes<L>::U p)
{
    using I = typename Lanes<L>::I;
    using F = typename Lanes<L>::F;
    Colour<L> c;
#pragma GCC unroll 4
    for (int ch = 0; ch < kChannels; ++ch)
        c.v[ch] = __builtin_convertvector(reinterpret_cast<I>((p >> (8 * ch)) & 0xFFu), F);
    return c;
}

// The sums as opaque pixels: each channel clamped to 0..255 and truncated,
// as AddClampRows does.
template <int L> QM_INLINE typename Lanes<L>::U pixelsOf(const Colour<L>& c)
{
    using F = typename Lanes<L>::F;
    using I = typename Lanes<L>::I;
    using U = typename Lanes<L>::U;
    const F zero = F{} + 0.0f, top = F{} + 255.0f;
    U p = U{} + kOpaque;
#pragma GCC unroll 4
    for (int ch = 0; ch < kChannels; ++ch) {
        F v = c.v[ch] < zero ? zero : c.v[ch];
        v = v > top ? top : v;
        p |= reinterpret_cast<U>(__builtin_convertvector(v, I)) << (8 * ch);
    }
    return p;
}

// ---- Shuffles of 4-lane blocks --------------------------------------------

// Lane i of the unpack of two vectors of 4-lane blocks: the low (High false)
// or high halves of each block interleaved, by words (Pairs false) or by
// pairs of words.
template <bool High, bool Pairs> constexpr int unpackLane(int i, int lanes)
{
    const int block = i / 4 * 4, w = i % 4;
    const int half = High ? 2 : 0;
    if (Pairs)
        return block + half + w % 2 + (w >= 2 ? lanes : 0);
    return block + half + w / 2 + (w % 2 ? lanes : 0);
}

template <bool High, bool Pairs, class V, size_t... I> QM_INLINE V unpack(V a, V b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, unpackLane<High, Pairs>(static_cast<int>(I), sizeof...(I))...);
}

// Four vectors of 4-word blocks turned over within each block: word t of
// block l of v[j] becomes word j of block l of v[t]. Its own inverse.
template <class V> QM_INLINE void turnBlocks(V (&v)[4])
{
    constexpr auto lanes = std::make_index_sequence<sizeof(V) / 4>{};
    const V lo01 = unpack<false, false>(v[0], v[1], lanes), hi01 = unpack<true, false>(v[0], v[1], lanes);
    const V lo23 = unpack<false, false>(v[2], v[3], lanes), hi23 = unpack<true, false>(v[2], v[3], lanes);
    v[0] = unpack<false, true>(lo01, lo23, lanes);
    v[1] = unpack<true, true>(lo01, lo23, lanes);
    v[2] = unpack<false, true>(hi01, hi23, lanes);
    v[3] = unpack<true, true>(hi01, hi23, lanes);
}

// Blocks of 4 words joined into one vector.
QM_INLINE V4u join(const V4u (&b)[1])
{
    return b[0];
}

QM_INLINE auto join(const V4u (&b)[2])
{
    return __builtin_shufflevector(b[0], b[1], 0, 1, 2, 3, 4, 5, 6, 7);
}

QM_INLINE auto join(const V4u (&b)[4])
{
    using V8u = uint32_t __attribute__((vector_size(32)));
    const V8u lo = __builtin_shufflevector(b[0], b[1], 0, 1, 2, 3, 4, 5, 6, 7);
    const V8u hi = __builtin_shufflevector(b[2], b[3], 0, 1, 2, 3, 4, 5, 6, 7);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// ---- Reading and writing the lines of a group ------------------------------

// Pixels of L neighbouring lines: one load where the lines are neighbouring
// columns; from rows, four steps at a time, kBlockSteps pixels of each row
// turned over so that vector t holds step t of every row.
template <int L, bool Contiguous> struct GroupAccess
{
    using U = typename Lanes<L>::U;

    static QM_INLINE U load(const uint8_t* p, ptrdiff_t lineStep)
    {
        U v;
        if constexpr (Contiguous) {
            std::memcpy(&v, p, sizeof v);
        } else {
            uint32_t w[L];
            for (int j = 0; j < L; ++j)
                std::memcpy(&w[j], p + j * lineStep, 4);
            std::memcpy(&v, w, sizeof v);
        }
        return v;
    }

    static QM_INLINE void store(uint8_t* p, ptrdiff_t lineStep, U v)
    {
        if constexpr (Contiguous) {
            std::memcpy(p, &v, sizeof v);
        } else {
            for (int j = 0; j < L; ++j) {
                const uint32_t w = v[j];
                std::memcpy(p + j * lineStep, &w, 4);
            }
        }
    }

    // Steps 0..3 from p: row 4l + j's four pixels are block l of v[j]
    // before the turn.
    static QM_INLINE void loadBlock(const uint8_t* p, ptrdiff_t lineStep, U (&v)[kBlockSteps])
    {
        for (int j = 0; j < 4; ++j) {
            V4u b[L / 4];
            for (int l = 0; l < L / 4; ++l)
                std::memcpy(&b[l], p + (4 * l + j) * lineStep, 16);
            v[j] = join(b);
        }
        turnBlocks(v);
    }

    static QM_INLINE void storeBlock(uint8_t* p, ptrdiff_t lineStep, U (&v)[kBlockSteps])
    {
        turnBlocks(v);
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < L / 4; ++l) {
                V4u b;
                if constexpr (L == 4)
                    b = v[j];
                else
                    std::memcpy(&b, reinterpret_cast<const char*>(&v[j]) + 16 * l, 16);
                std::memcpy(p + (4 * l + j) * lineStep, &b, 16);
            }
    }
};

// Asks for the group's pixels kPrefetchSteps ahead: the cache line of
// neighbouring columns each step, or every sixteen steps the next line of
// each row (rows lie a page or more apart, where the hardware prefetchers do
// not follow sixteen at once).
template <int L, bool Contiguous, bool ForWriting>
QM_INLINE void prefetchAhead(const uint8_t* p, ptrdiff_t lineStep, int step)
{
    constexpr int hint = ForWriting ? 1 : 0;
    if constexpr (Contiguous) {
        __builtin_prefetch(p, hint);
        __builtin_prefetch(p + 4 * L - 1, hint);
    } else if ((step & 15) == 0) {
        for (int line = 0; line < L; ++line)
            __builtin_prefetch(p + line * lineStep, hint);
    }
}

// One group of L lines of n pixels. causal holds n * kChannels vectors: the
// causal sums, kept for the pass back. With checkOpaque, a group that holds
// a pixel whose alpha is not 255 writes nothing and returns false (all its
// pixels are read before the first is written).
template <int L, bool Contiguous>
QM_INLINE bool blurGroup(const LineLayout& at, int n, const Coefficients& c, typename Lanes<L>::F* causal,
                         bool checkOpaque)
{
    using F = typename Lanes<L>::F;
    using U = typename Lanes<L>::U;
    using Access = GroupAccess<L, Contiguous>;
    // From rows, whole blocks of steps, then the rest one step at a time.
    const int whole = Contiguous ? 0 : n / kBlockSteps * kBlockSteps;
    U block[kBlockSteps];

    const Colour<L> first = colourOf<L>(Access::load(at.src, at.srcLine));
    Causal<F> sp[kChannels];
#pragma GCC unroll 4
    for (int ch = 0; ch < kChannels; ++ch)
        sp[ch] = causalStart(first.v[ch], c);
    U all = U{} + kOpaque;
    for (int k = 0; k < n; ++k) {
        const uint8_t* from = at.src + k * at.srcPixel;
        if (k + kPrefetchSteps < n)
            prefetchAhead<L, Contiguous, false>(from + kPrefetchSteps * at.srcPixel, at.srcLine, k);
        U p;
        if (k < whole) {
            if (k % kBlockSteps == 0)
                Access::loadBlock(from, at.srcLine, block);
            p = block[k % kBlockSteps];
        } else {
            p = Access::load(from, at.srcLine);
        }
        all &= p;
        const Colour<L> x = colourOf<L>(p);
        F* sums = causal + static_cast<size_t>(k) * kChannels;
#pragma GCC unroll 4
        for (int ch = 0; ch < kChannels; ++ch)
            sums[ch] = causalStep(sp[ch], x.v[ch], c);
    }

    if (checkOpaque) {
        uint32_t alpha = kOpaque;
        for (int j = 0; j < L; ++j)
            alpha &= all[j];
        if (alpha != kOpaque)
            return false;
    }

    // Back to front; each source pixel is read before its place is written,
    // so the lines may be written in place.
    const Colour<L> last = colourOf<L>(Access::load(at.src + (n - 1) * at.srcPixel, at.srcLine));
    Anticausal<F> sm[kChannels];
#pragma GCC unroll 4
    for (int ch = 0; ch < kChannels; ++ch)
        sm[ch] = anticausalStart(last.v[ch], c);
    U out[kBlockSteps];
    for (int m = n - 1; m >= 0; --m) {
        uint8_t* to = at.dst + m * at.dstPixel;
        if (m >= kPrefetchSteps)
            prefetchAhead<L, Contiguous, true>(to - kPrefetchSteps * at.dstPixel, at.dstLine, n - 1 - m);
        U p;
        if (m < whole) {
            if (m % kBlockSteps == kBlockSteps - 1)
                Access::loadBlock(at.src + (m - kBlockSteps + 1) * at.srcPixel, at.srcLine, block);
            p = block[m % kBlockSteps];
        } else {
            p = Access::load(at.src + m * at.srcPixel, at.srcLine);
        }
        const Colour<L> x = colourOf<L>(p);
        const F* sums = causal + static_cast<size_t>(m) * kChannels;
        Colour<L> sum;
#pragma GCC unroll 4
        for (int ch = 0; ch < kChannels; ++ch)
            sum.v[ch] = sums[ch] + anticausalStep(sm[ch], x.v[ch], c);
        const U pixels = pixelsOf<L>(sum);
        if (m < whole) {
            out[m % kBlockSteps] = pixels;
            if (m % kBlockSteps == 0)
                Access::storeBlock(to, at.dstLine, out);
        } else {
            Access::store(to, at.dstLine, pixels);
        }
    }
    return true;
}

// The lines from line on in groups of L, then what is left in narrower
// groups down to kSingleGroupLines; line ends past the last whole group.
// False as soon as opaque is clear.
template <int L>
QM_INLINE bool blurGroupsOf(const LineLayout& layout, int n, int& line, int last, const Coefficients& c, void* causal,
                            std::atomic<bool>* opaque)
{
    using F = typename Lanes<L>::F;
    static_assert(sizeof(F) <= kWidestVector, "the scratch holds the widest vectors");
    const bool contiguous = layout.srcLine == 4 && layout.dstLine == 4;
    for (; line + L <= last; line += L) {
        if (opaque && !opaque->load(std::memory_order_relaxed))
            return false;
        const LineLayout at{layout.src + line * layout.srcLine, layout.srcLine, layout.srcPixel,
                            layout.dst + line * layout.dstLine, layout.dstLine, layout.dstPixel};
        F* sums = static_cast<F*>(causal);
        const bool done = contiguous ? blurGroup<L, true>(at, n, c, sums, opaque != nullptr)
                                     : blurGroup<L, false>(at, n, c, sums, opaque != nullptr);
        if (!done) {
            opaque->store(false, std::memory_order_relaxed);
            return false;
        }
    }
    if constexpr (L > qm::kSingleGroupLines)
        return blurGroupsOf<L / 2>(layout, n, line, last, c, causal, opaque);
    return true;
}

template <int L>
QM_INLINE void blurLinesOf(const LineLayout& layout, int n, int first, int last,
                           const DericheCoefficients& coefficients, void* causal, std::atomic<bool>* opaque)
{
    const Coefficients c = singleCoefficients(coefficients);
    blurGroupsOf<L>(layout, n, first, last, c, causal, opaque);
}

// As wide as the processor goes: sixteen lines a vector with AVX-512, eight
// with AVX2, four on any x86-64. One version under ThreadSanitizer, whose
// runtime is not up yet when the loader picks a version.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define QM_BLUR_VERSIONS 1
#define QM_BLUR_DEFAULT __attribute__((target("default")))
#else
#define QM_BLUR_VERSIONS 0
#define QM_BLUR_DEFAULT
#endif
QM_BLUR_DEFAULT void blurGroups(const LineLayout& layout, int n, int first, int last,
                                const DericheCoefficients& coefficients, void* causal, std::atomic<bool>* opaque)
{
    blurLinesOf<4>(layout, n, first, last, coefficients, causal, opaque);
}

#if QM_BLUR_VERSIONS
__attribute__((target("arch=x86-64-v3"))) void blurGroups(const LineLayout& layout, int n, int first, int last,
                                                          const DericheCoefficients& coefficients, void* causal,
                                                          std::atomic<bool>* opaque)
{
    blurLinesOf<8>(layout, n, first, last, coefficients, causal, opaque);
}

__attribute__((target("arch=x86-64-v4"))) void blurGroups(const LineLayout& layout, int n, int first, int last,
                                                          const DericheCoefficients& coefficients, void* causal,
                                                          std::atomic<bool>* opaque)
{
    blurLinesOf<16>(layout, n, first, last, coefficients, causal, opaque);
}
#endif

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

SingleScratch::SingleScratch(int n)
    : m_bytes(::operator new (static_cast<size_t>(std::max(n, 1)) * kChannels * kWidestVector,
                              std::align_val_t{kWidestVector}))
{}

SingleScratch::~SingleScratch()
{
    ::operator delete (m_bytes, std::align_val_t{kWidestVector});
}

void blurLinesSingle(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients,
                     SingleScratch& scratch, std::atomic<bool>* opaque)
{
    if (n <= 0 || first >= last)
        return;
    blurGroups(layout, n, first, last, coefficients, scratch.data(), opaque);
}

bool linesAreOpaque(const LineLayout& layout, int n, int first, int last)
{
    for (int line = first; line < last; ++line)
        for (int k = 0; k < n; ++k) {
            uint32_t p;
            std::memcpy(&p, layout.src + line * layout.srcLine + k * layout.srcPixel, 4);
            if ((p & kOpaque) != kOpaque)
                return false;
        }
    return true;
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
