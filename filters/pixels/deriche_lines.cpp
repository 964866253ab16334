#include "filters/pixels/deriche_lines.h"

#include "filters/pixels/pixel_math.h"
#include "filters/pixels/wide_simd.h"
#include "platform/simd_clones.h"

#include <cstring>
#include <memory>

// The vector helpers of the portable kernel are always inlined, so no call
// passes a 32-byte vector across the baseline ABI that this warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

using qm::DericheCoefficients;
using qm::kBlurGroupLines;
using qm::LineLayout;

namespace {

using qm::kOneOver255;
constexpr int kOrder = qm::kDericheOrder;

// Per alpha value: the factors of blue, green, red and alpha. Premultiplying
// scales the colours by a x (1/255); unpremultiplying by 255 / a, except for
// alpha 0 and 255, which keep their colours. Alpha keeps factor 1.
struct alignas(32) AlphaFactors
{
    alignas(32) double pre[256][4];
    alignas(32) double un[256][4];
};

const AlphaFactors& alphaFactors()
{
    static const AlphaFactors* factors = [] {
        auto* f = new AlphaFactors;
        for (int a = 0; a < 256; ++a) {
            const double pre = static_cast<double>(a) * kOneOver255;
            const double un = (a == 0 || a == 255) ? 1.0 : 255.0 / static_cast<double>(a);
            for (int c = 0; c < 3; ++c) {
                f->pre[a][c] = pre;
                f->un[a][c] = un;
            }
            f->pre[a][3] = f->un[a][3] = 1.0;
        }
        return f;
    }();
    return *factors;
}

// ---- The portable kernel --------------------------------------------------
//
// Several lines advance together, one 4-lane vector (blue, green, red, alpha)
// per line, so the recursions of different lines overlap in the pipeline.
// Every lane runs the same operations in the same order as the plain form;
// the only terms left out are those whose coefficient is zero by
// construction (n_p[4], d_p[0], n_m[0], d_m[0]), which add exact zeros.
// Premultiplying happens as a pixel is read and unpremultiplying as it is
// written, with the same double products as the plain form.

using V4d = double __attribute__((vector_size(32)));
using V4i = int32_t __attribute__((vector_size(16)));
using V4u = uint32_t __attribute__((vector_size(16)));
using V4b = uint8_t __attribute__((vector_size(4)));

// Stored vectors: the baseline build gives the vector type only 16-byte
// alignment, while the AVX2 clone assumes 32.
struct alignas(32) VectorSlot
{
    V4d v;
};

QM_INLINE V4d splat(double v)
{
    return V4d{v, v, v, v};
}

QM_INLINE V4d truncated(const V4d& v)
{
    return __builtin_convertvector(__builtin_convertvector(v, V4i), V4d);
}

QM_INLINE V4d factorsOf(const double (&row)[4])
{
    V4d v;
    std::memcpy(&v, row, sizeof v);
    return v;
}

template <bool Premultiply> QM_INLINE V4d loadPixel(const uint8_t* p, const AlphaFactors& f)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    // Signed lanes convert to double in one instruction; unsigned ones do not.
    const V4u lanes = (V4u{word, word, word, word} >> V4u{0, 8, 16, 24}) & 255u;
    const V4d v = __builtin_convertvector(reinterpret_cast<const V4i&>(lanes), V4d);
    if constexpr (Premultiply)
        return truncated(v * factorsOf(f.pre[word >> 24]));
    return v;
}

// AddClampRows for one pixel, then (on the last pass) the unpremultiply.
template <bool Unpremultiply> QM_INLINE void storePixel(uint8_t* p, const V4d& sum, const AlphaFactors& f)
{
    const V4d zero = splat(0.0);
    const V4d top = splat(255.0);
    V4d v = sum < zero ? zero : sum;
    v = v > top ? top : v;
    V4i bytes = __builtin_convertvector(v, V4i);
    if constexpr (Unpremultiply) {
        V4d u = __builtin_convertvector(bytes, V4d) * factorsOf(f.un[bytes[3]]);
        u = u > top ? top : u;
        bytes = __builtin_convertvector(u, V4i);
    }
    const V4b packed = __builtin_convertvector(bytes, V4b);
    std::memcpy(p, &packed, 4);
}

struct alignas(32) VectorCoefficients
{
    V4d np[5], nm[5], dp[5], dm[5];
    V4d edgeP[5], edgeM[5]; // n - bd, the weights of the initial values
};

VectorCoefficients vectorCoefficients(const DericheCoefficients& c)
{
    VectorCoefficients v;
    for (int i = 0; i <= kOrder; ++i) {
        v.np[i] = splat(c.n_p[i]);
        v.nm[i] = splat(c.n_m[i]);
        v.dp[i] = splat(c.d_p[i]);
        v.dm[i] = splat(c.d_m[i]);
        v.edgeP[i] = splat(c.n_p[i] - c.bd_p[i]);
        v.edgeM[i] = splat(c.n_m[i] - c.bd_m[i]);
    }
    return v;
}

// Slots of the rings that hold the last source and anticausal values.
constexpr int kRing = 8;
// Lines the portable kernel advances together (sixteen 4-lane vectors hold
// up the AVX2 clone's registers more than they overlap).
constexpr int kPortableGroupLines = 8;
static_assert(kBlurGroupLines % kPortableGroupLines == 0, "driver bands hold whole groups");

QM_INLINE int ringSlot(int k)
{
    return k & (kRing - 1);
}

// V lines of n pixels. val holds n * V vectors (the causal sums, then the
// anticausal ones); ring holds kRing * V. A source pixel is read again for the
// anticausal sweep just before its place is written, so the source and the
// destination may be the same lines.
template <int V, bool Premultiply, bool Unpremultiply>
QM_INLINE void blurGroup(const LineLayout& at, int n, const VectorCoefficients& c, const AlphaFactors& f, V4d* val,
                         V4d* ring)
{
    const V4d zero = splat(0.0);
    V4d initial[V];
    auto src = [&](int k) -> V4d* { return ring + ringSlot(k) * V; };
    // Causal, front to back.
    for (int j = 0; j < V; ++j)
        initial[j] = loadPixel<Premultiply>(at.src + j * at.srcLine, f);
    for (int k = 0; k < n; ++k) {
        const uint8_t* from = at.src + k * at.srcPixel;
        V4d* vk = val + static_cast<size_t>(k) * V;
        V4d* s0 = src(k);
        if (k >= kOrder) {
            const V4d *s1 = src(k - 1), *s2 = src(k - 2), *s3 = src(k - 3);
            for (int j = 0; j < V; ++j) {
                const V4d s = loadPixel<Premultiply>(from + j * at.srcLine, f);
                s0[j] = s;
                V4d acc = c.np[0] * s;
                acc += c.np[1] * s1[j] - c.dp[1] * vk[j - V];
                acc += c.np[2] * s2[j] - c.dp[2] * vk[j - 2 * V];
                acc += c.np[3] * s3[j] - c.dp[3] * vk[j - 3 * V];
                acc -= c.dp[4] * vk[j - 4 * V];
                vk[j] = acc;
            }
        } else {
            for (int j = 0; j < V; ++j) {
                s0[j] = loadPixel<Premultiply>(from + j * at.srcLine, f);
                V4d acc = zero;
                for (int i = 0; i <= k; ++i)
                    acc += c.np[i] * src(k - i)[j] - c.dp[i] * (i == 0 ? zero : vk[j - i * V]);
                for (int e = k + 1; e <= kOrder; ++e)
                    acc += c.edgeP[e] * initial[j];
                vk[j] = acc;
            }
        }
    }
    // Anticausal, back to front, with its own ring of sums: slot m of the ring
    // holds the anticausal sum at m, the source ring the source at m.
    V4d* sums = ring + kRing * V;
    auto anti = [&](int m) -> V4d* { return sums + ringSlot(m) * V; };
    for (int j = 0; j < V; ++j)
        initial[j] = loadPixel<Premultiply>(at.src + (n - 1) * at.srcPixel + j * at.srcLine, f);
    for (int m = n - 1; m >= 0; --m) {
        const int k = n - 1 - m;
        const uint8_t* from = at.src + m * at.srcPixel;
        uint8_t* to = at.dst + m * at.dstPixel;
        const V4d* vm = val + static_cast<size_t>(m) * V;
        V4d* s0 = src(m);
        V4d* a0 = anti(m);
        if (k >= kOrder) {
            const V4d *s1 = src(m + 1), *s2 = src(m + 2), *s3 = src(m + 3), *s4 = src(m + 4);
            const V4d *a1 = anti(m + 1), *a2 = anti(m + 2), *a3 = anti(m + 3), *a4 = anti(m + 4);
            for (int j = 0; j < V; ++j) {
                s0[j] = loadPixel<Premultiply>(from + j * at.srcLine, f);
                V4d acc = c.nm[1] * s1[j] - c.dm[1] * a1[j];
                acc += c.nm[2] * s2[j] - c.dm[2] * a2[j];
                acc += c.nm[3] * s3[j] - c.dm[3] * a3[j];
                acc += c.nm[4] * s4[j] - c.dm[4] * a4[j];
                a0[j] = acc;
                storePixel<Unpremultiply>(to + j * at.dstLine, vm[j] + acc, f);
            }
        } else {
            for (int j = 0; j < V; ++j) {
                s0[j] = loadPixel<Premultiply>(from + j * at.srcLine, f);
                V4d acc = zero;
                for (int i = 0; i <= k; ++i)
                    acc += c.nm[i] * src(m + i)[j] - c.dm[i] * (i == 0 ? zero : anti(m + i)[j]);
                for (int e = k + 1; e <= kOrder; ++e)
                    acc += c.edgeM[e] * initial[j];
                a0[j] = acc;
                storePixel<Unpremultiply>(to + j * at.dstLine, vm[j] + acc, f);
            }
        }
    }
}

template <bool Premultiply, bool Unpremultiply>
QM_INLINE void blurLineRange(const LineLayout& layout, int n, int first, int last, const VectorCoefficients& c,
                             const AlphaFactors& f, V4d* val, V4d* ring)
{
    auto group = [&](int line) {
        return LineLayout{layout.src + line * layout.srcLine, layout.srcLine, layout.srcPixel,
                          layout.dst + line * layout.dstLine, layout.dstLine, layout.dstPixel};
    };
    int line = first;
    for (; line + kPortableGroupLines <= last; line += kPortableGroupLines)
        blurGroup<kPortableGroupLines, Premultiply, Unpremultiply>(group(line), n, c, f, val, ring);
    for (; line < last; ++line)
        blurGroup<1, Premultiply, Unpremultiply>(group(line), n, c, f, val, ring);
}

// Lines first .. last - 1 with the portable kernel: groups, then the rest
// one by one.
QM_SIMD_CLONES void blurLinesPortable(const LineLayout& layout, int n, int first, int last,
                                      const DericheCoefficients& coefficients, bool premultiply, bool unpremultiply)
{
    const VectorCoefficients c = vectorCoefficients(coefficients);
    const AlphaFactors& f = alphaFactors();
    // Every slot is written before it is read.
    const auto valSlots = std::make_unique_for_overwrite<VectorSlot[]>(static_cast<size_t>(n) * kPortableGroupLines);
    const auto ringSlots = std::make_unique_for_overwrite<VectorSlot[]>(2 * kRing * kPortableGroupLines);
    V4d* val = &valSlots[0].v;
    V4d* ring = &ringSlots[0].v;
    if (premultiply && unpremultiply)
        blurLineRange<true, true>(layout, n, first, last, c, f, val, ring);
    else if (premultiply)
        blurLineRange<true, false>(layout, n, first, last, c, f, val, ring);
    else if (unpremultiply)
        blurLineRange<false, true>(layout, n, first, last, c, f, val, ring);
    else
        blurLineRange<false, false>(layout, n, first, last, c, f, val, ring);
}

// ---- The AVX-512 kernel ---------------------------------------------------
//
// One 8-lane vector holds the same pixel of two neighbouring lines; four of
// them carry a group of eight lines. The causal sums and the source values
// of a group are kept in full (n steps), so the anticausal sweep reads them
// back without converting bytes again.

#if defined(QM_HAVE_AVX512_KERNELS)

// Vectors per group (two lines each): enough independent recursions to
// cover the latency of a step, and in the vertical pass a whole cache line
// of neighbouring columns per row (half a line wasted every other group's
// walk down the picture otherwise). Twice as many lose more to the larger
// causal store than they gain.
constexpr int kZmmPerGroup = 8;
constexpr int kZmmGroupLines = 2 * kZmmPerGroup;
static_assert(kBlurGroupLines % kZmmGroupLines == 0, "driver bands hold whole groups");
// Slots of the rings that hold the last few source values and anticausal
// sums (a power of two above the recursion order).
constexpr int kRingSlots = 8;

// Storage for vectors, as doubles so that code outside the AVX-512 functions
// never handles the vector type itself.
struct alignas(64) ZmmSlot
{
    double d[8];
};

struct ZmmCoefficients
{
    __m512d np[5], nm[5], dp[5], dm[5], edgeP[5], edgeM[5];
};

QM_AVX512_INLINE ZmmCoefficients zmmCoefficients(const DericheCoefficients& c)
{
    ZmmCoefficients z;
    for (int i = 0; i <= kOrder; ++i) {
        z.np[i] = _mm512_set1_pd(c.n_p[i]);
        z.nm[i] = _mm512_set1_pd(c.n_m[i]);
        z.dp[i] = _mm512_set1_pd(c.d_p[i]);
        z.dm[i] = _mm512_set1_pd(c.d_m[i]);
        z.edgeP[i] = _mm512_set1_pd(c.n_p[i] - c.bd_p[i]);
        z.edgeM[i] = _mm512_set1_pd(c.n_m[i] - c.bd_m[i]);
    }
    return z;
}

// The 8 bytes of pixel k of lines 2g and 2g + 1. Neighbouring columns (a
// line step of 4) are one load.
template <bool Contiguous> QM_AVX512_INLINE __m128i loadPairBytes(const uint8_t* p, ptrdiff_t lineStep)
{
    if constexpr (Contiguous)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    uint32_t first, second;
    std::memcpy(&first, p, 4);
    std::memcpy(&second, p + lineStep, 4);
    return _mm_insert_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), static_cast<int>(second), 1);
}

QM_AVX512_INLINE __m512d bytesToDoubles(__m128i bytes)
{
    return _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(bytes));
}

// A pixel pair as read by the pass: premultiplied when asked (colours
// trunc((a x (1/255)) x c), alpha times 1). bytes receives the values the
// pass works on, for the anticausal sweep to read back.
template <bool Contiguous, bool Premultiply>
QM_AVX512_INLINE __m512d readPair(const uint8_t* p, ptrdiff_t lineStep, __m128i& bytes)
{
    bytes = loadPairBytes<Contiguous>(p, lineStep);
    const __m512d v = bytesToDoubles(bytes);
    if constexpr (!Premultiply)
        return v;
    const __m512i alphaLanes = _mm512_set_epi64(7, 7, 7, 7, 3, 3, 3, 3);
    __m512d factor = _mm512_mul_pd(_mm512_permutexvar_pd(alphaLanes, v), _mm512_set1_pd(kOneOver255));
    factor = _mm512_mask_blend_pd(0x88, factor, _mm512_set1_pd(1.0));
    const __m256i ints = _mm512_cvttpd_epi32(_mm512_mul_pd(v, factor));
    bytes = _mm256_cvtepi32_epi8(ints);
    return _mm512_cvtepi32_pd(ints);
}

// Clamped to 0..255 and truncated, unpremultiplied on the last pass, and
// written as the pixel of both lines.
template <bool Contiguous, bool Unpremultiply>
QM_AVX512_INLINE void storePair(uint8_t* p, ptrdiff_t lineStep, __m512d sum, const AlphaFactors& u)
{
    const __m512d top = _mm512_set1_pd(255.0);
    __m256i ints = _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(sum, _mm512_setzero_pd()), top));
    if constexpr (Unpremultiply) {
        if (_mm256_mask_cmpneq_epi32_mask(0x88, ints, _mm256_set1_epi32(255))) {
            const int a0 = _mm256_extract_epi32(ints, 3);
            const int a1 = _mm256_extract_epi32(ints, 7);
            const __m512d factor =
                _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_load_pd(u.un[a0])), _mm256_load_pd(u.un[a1]), 1);
            ints = _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(ints), factor), top));
        }
    }
    const __m128i bytes = _mm256_cvtepi32_epi8(ints);
    if constexpr (Contiguous) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bytes);
    } else {
        const uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
        const uint32_t second = static_cast<uint32_t>(_mm_extract_epi32(bytes, 1));
        std::memcpy(p, &first, 4);
        std::memcpy(p + lineStep, &second, 4);
    }
}

// Scratch of one group: the causal sums of every step, the source bytes of
// every step, and two small rings (source values, anticausal sums).
struct ZmmScratch
{
    double* causal;  // n * kZmmPerGroup vectors
    uint64_t* bytes; // n * kZmmPerGroup pairs
    double* sources; // kRingSlots * kZmmPerGroup vectors
    double* sums;    // kRingSlots * kZmmPerGroup vectors
};

inline double* stepSlot(double* base, int k, int g)
{
    return base + (static_cast<size_t>(k) * kZmmPerGroup + g) * 8;
}

inline double* ringSlot(double* base, int k, int g)
{
    return base + (static_cast<size_t>(k & (kRingSlots - 1)) * kZmmPerGroup + g) * 8;
}

QM_AVX512_INLINE __m512d storedSource(const ZmmScratch& w, int k, int g)
{
    return bytesToDoubles(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.bytes + static_cast<size_t>(k) * kZmmPerGroup + g)));
}

// Steps ahead that the pixels of a group are asked for. The rows of the
// vertical pass lie a page or more apart, where the hardware prefetchers do
// not follow; in the horizontal pass sixteen rows advance at once, more
// streams than they track.
constexpr int kPrefetchSteps = 16;

// Asks for the group's pixels of the step at p: the one cache line (two when
// the picture is not aligned) of neighbouring columns, or, once every
// sixteen steps, the next line of each row.
template <bool Contiguous, bool ForWriting>
QM_AVX512_INLINE void prefetchStep(const uint8_t* p, ptrdiff_t lineStep, int step)
{
    constexpr int hint = ForWriting ? 1 : 0;
    if constexpr (Contiguous) {
        __builtin_prefetch(p, hint);
        __builtin_prefetch(p + 4 * kZmmGroupLines - 1, hint);
    } else if ((step & 15) == 0) {
        for (int line = 0; line < kZmmGroupLines; ++line)
            __builtin_prefetch(p + line * lineStep, hint);
    }
}

template <bool Contiguous, bool Premultiply, bool Unpremultiply>
QM_AVX512_INLINE void blurGroupZmm(const LineLayout& at, int n, const ZmmCoefficients& c, const AlphaFactors& u,
                                   const ZmmScratch& w)
{
    constexpr int G = kZmmPerGroup;
    const __m512d zero = _mm512_setzero_pd();
    __m512d initial[G];
    // Causal, front to back.
    for (int k = 0; k < n; ++k) {
        const uint8_t* from = at.src + k * at.srcPixel;
        if (k + kPrefetchSteps < n)
            prefetchStep<Contiguous, false>(from + kPrefetchSteps * at.srcPixel, at.srcLine, k);
        for (int g = 0; g < G; ++g) {
            __m128i bytes;
            const __m512d s = readPair<Contiguous, Premultiply>(from + 2 * g * at.srcLine, at.srcLine, bytes);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w.bytes + static_cast<size_t>(k) * G + g), bytes);
            _mm512_store_pd(ringSlot(w.sources, k, g), s);
            __m512d acc;
            if (k >= kOrder) {
                acc = _mm512_mul_pd(c.np[0], s);
                for (int i = 1; i < kOrder; ++i)
                    acc = _mm512_add_pd(
                        acc, _mm512_sub_pd(_mm512_mul_pd(c.np[i], _mm512_load_pd(ringSlot(w.sources, k - i, g))),
                                           _mm512_mul_pd(c.dp[i], _mm512_load_pd(stepSlot(w.causal, k - i, g)))));
                acc =
                    _mm512_sub_pd(acc, _mm512_mul_pd(c.dp[kOrder], _mm512_load_pd(stepSlot(w.causal, k - kOrder, g))));
            } else {
                if (k == 0)
                    initial[g] = s;
                acc = zero;
                for (int i = 0; i <= k; ++i) {
                    const __m512d v = i == 0 ? zero : _mm512_load_pd(stepSlot(w.causal, k - i, g));
                    acc = _mm512_add_pd(
                        acc, _mm512_sub_pd(_mm512_mul_pd(c.np[i], _mm512_load_pd(ringSlot(w.sources, k - i, g))),
                                           _mm512_mul_pd(c.dp[i], v)));
                }
                for (int e = k + 1; e <= kOrder; ++e)
                    acc = _mm512_add_pd(acc, _mm512_mul_pd(c.edgeP[e], initial[g]));
            }
            _mm512_store_pd(stepSlot(w.causal, k, g), acc);
        }
    }
    // Anticausal, back to front, the source values read back from the bytes.
    for (int g = 0; g < G; ++g)
        initial[g] = storedSource(w, n - 1, g);
    for (int m = n - 1; m >= 0; --m) {
        const int k = n - 1 - m;
        uint8_t* to = at.dst + m * at.dstPixel;
        if (m >= kPrefetchSteps)
            prefetchStep<Contiguous, true>(to - kPrefetchSteps * at.dstPixel, at.dstLine, k);
        for (int g = 0; g < G; ++g) {
            _mm512_store_pd(ringSlot(w.sources, m, g), storedSource(w, m, g));
            __m512d acc;
            if (k >= kOrder) {
                acc = _mm512_sub_pd(_mm512_mul_pd(c.nm[1], _mm512_load_pd(ringSlot(w.sources, m + 1, g))),
                                    _mm512_mul_pd(c.dm[1], _mm512_load_pd(ringSlot(w.sums, m + 1, g))));
                for (int i = 2; i <= kOrder; ++i)
                    acc = _mm512_add_pd(
                        acc, _mm512_sub_pd(_mm512_mul_pd(c.nm[i], _mm512_load_pd(ringSlot(w.sources, m + i, g))),
                                           _mm512_mul_pd(c.dm[i], _mm512_load_pd(ringSlot(w.sums, m + i, g)))));
            } else {
                acc = zero;
                for (int i = 0; i <= k; ++i) {
                    const __m512d v = i == 0 ? zero : _mm512_load_pd(ringSlot(w.sums, m + i, g));
                    acc = _mm512_add_pd(
                        acc, _mm512_sub_pd(_mm512_mul_pd(c.nm[i], _mm512_load_pd(ringSlot(w.sources, m + i, g))),
                                           _mm512_mul_pd(c.dm[i], v)));
                }
                for (int e = k + 1; e <= kOrder; ++e)
                    acc = _mm512_add_pd(acc, _mm512_mul_pd(c.edgeM[e], initial[g]));
            }
            _mm512_store_pd(ringSlot(w.sums, m, g), acc);
            storePair<Contiguous, Unpremultiply>(to + 2 * g * at.dstLine, at.dstLine,
                                                 _mm512_add_pd(_mm512_load_pd(stepSlot(w.causal, m, g)), acc), u);
        }
    }
}

template <bool Contiguous, bool Premultiply, bool Unpremultiply>
QM_AVX512_INLINE void blurGroupsZmm(const LineLayout& layout, int n, int first, int last, const ZmmCoefficients& c,
                                    const AlphaFactors& u, const ZmmScratch& w)
{
    for (int line = first; line < last; line += kZmmGroupLines) {
        const LineLayout at{layout.src + line * layout.srcLine, layout.srcLine, layout.srcPixel,
                            layout.dst + line * layout.dstLine, layout.dstLine, layout.dstPixel};
        blurGroupZmm<Contiguous, Premultiply, Unpremultiply>(at, n, c, u, w);
    }
}

template <bool Contiguous>
QM_AVX512_INLINE void blurGroupsByAlpha(const LineLayout& layout, int n, int first, int last, const ZmmCoefficients& c,
                                        const AlphaFactors& u, const ZmmScratch& w, bool premultiply,
                                        bool unpremultiply)
{
    if (premultiply && unpremultiply)
        blurGroupsZmm<Contiguous, true, true>(layout, n, first, last, c, u, w);
    else if (premultiply)
        blurGroupsZmm<Contiguous, true, false>(layout, n, first, last, c, u, w);
    else if (unpremultiply)
        blurGroupsZmm<Contiguous, false, true>(layout, n, first, last, c, u, w);
    else
        blurGroupsZmm<Contiguous, false, false>(layout, n, first, last, c, u, w);
}

// Whole groups of lines first .. last - 1 (last - first a multiple of the
// group size).
QM_AVX512 void blurGroupsAvx512(const LineLayout& layout, int n, int first, int last,
                                const DericheCoefficients& coefficients, bool premultiply, bool unpremultiply)
{
    const ZmmCoefficients c = zmmCoefficients(coefficients);
    const AlphaFactors& u = alphaFactors();
    // Every slot is written before it is read.
    const auto causal = std::make_unique_for_overwrite<ZmmSlot[]>(static_cast<size_t>(n) * kZmmPerGroup);
    const auto bytes = std::make_unique_for_overwrite<uint64_t[]>(static_cast<size_t>(n) * kZmmPerGroup);
    const auto rings = std::make_unique_for_overwrite<ZmmSlot[]>(2 * kRingSlots * kZmmPerGroup);
    const ZmmScratch w{causal[0].d, bytes.get(), rings[0].d, rings[kRingSlots * kZmmPerGroup].d};
    if (layout.srcLine == 4 && layout.dstLine == 4)
        blurGroupsByAlpha<true>(layout, n, first, last, c, u, w, premultiply, unpremultiply);
    else
        blurGroupsByAlpha<false>(layout, n, first, last, c, u, w, premultiply, unpremultiply);
}

#endif

} // namespace

namespace qm {

void blurLines(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients,
               bool premultiply, bool unpremultiply, BlurKernel kernel)
{
    if (n <= 0 || first >= last)
        return;
#if defined(QM_HAVE_AVX512_KERNELS)
    if (kernel == BlurKernel::Widest && cpuHasAvx512()) {
        const int whole = first + (last - first) / kZmmGroupLines * kZmmGroupLines;
        if (whole > first)
            blurGroupsAvx512(layout, n, first, whole, coefficients, premultiply, unpremultiply);
        first = whole;
    }
#else
    (void)kernel;
#endif
    if (first < last)
        blurLinesPortable(layout, n, first, last, coefficients, premultiply, unpremultiply);
}

} // namespace qm
