// The per-dab pixel loops of the stampers. Every pixel goes through one
// branch-free blend (four at a time with SSE2, the rest one by one); a pixel
// the blend must leave alone is written back unchanged.

#include "geometry/raster/pixel_ops.h"
#include "render/brushes/paint_brush.h"
#include "render/stamping/brush_stamping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kOpaque = 255;
constexpr int kWeightOne = 256;
constexpr uint32_t kAlphaShift = 24;
constexpr float kHalf = 0.5f;

// The part of the dab inside the destination, in destination pixels.
struct DabClip
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Wide arithmetic: a dab far outside must not overflow on its way to being
// clipped away.
bool clipDab(const qm::Rect& dab, int width, int height, DabClip& c)
{
    const int64_t x0 = std::max<int64_t>(dab.left, 0);
    const int64_t y0 = std::max<int64_t>(dab.top, 0);
    const int64_t x1 = std::min<int64_t>(dab.right, width);
    const int64_t y1 = std::min<int64_t>(dab.bottom, height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    c = DabClip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return true;
}

// c ? a : b without a branch: the pixel loops must stay free of control
// flow (a division the compiler could move into a branch would stop the
// vectoriser).
inline int pick(bool c, int a, int b)
{
    return b ^ ((a ^ b) & -static_cast<int>(c));
}

inline uint32_t blendChannel(uint32_t d, uint32_t s, int k, uint32_t shift)
{
    const int dc = static_cast<int>((d >> shift) & 0xFF);
    const int sc = static_cast<int>((s >> shift) & 0xFF);
    // Arithmetic shift: a darker source rounds toward minus infinity.
    return (static_cast<uint32_t>(dc + (((sc - dc) * k) >> 8)) & 0xFF) << shift;
}

// Stamp pixel s over destination pixel d under mask value m. The general
// case divides by the new alpha; done in float it is exact here (numerator
// below 2^16, divisor 1..255, so the quotient never rounds across an
// integer) and, unlike an integer division, it vectorises.
template <bool kProtect> inline uint32_t blendStampPixel(uint32_t s, uint32_t d, int m)
{
    const int as = static_cast<int>(s >> kAlphaShift);
    const int ad = static_cast<int>(d >> kAlphaShift);
    const int a = pick(m == kOpaque, as, (m * as) >> 8);
    const int over = kOpaque - (((kOpaque - ad) * (kOpaque - a)) >> 8);
    int k = static_cast<int>(static_cast<float>(a * kWeightOne) / static_cast<float>(over));
    k = pick(ad == kOpaque, a, k);
    const bool replace = (a == kOpaque) | (ad == 0);
    k = pick(replace, kWeightOne, k);
    int outA = pick(replace, a, over);
    bool skip = a == 0;
    if constexpr (kProtect) {
        skip = skip | (ad == 0);
        outA = ad;
    }
    k = pick(skip, 0, k);
    outA = pick(skip, ad, outA);
    return blendChannel(d, s, k, 0) | blendChannel(d, s, k, 8) | blendChannel(d, s, k, 16) |
           static_cast<uint32_t>(outA) << kAlphaShift;
}

#if defined(__SSE2__)

inline __m128i select128(__m128i cond, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(cond, a), _mm_andnot_si128(cond, b));
}

// d + ((s - d) * k >> 8) on the four channels of two pixels held as 16-bit
// lanes. kTwice holds 2k per lane: (s - d) << 7 times 2k is (s - d) * k *
// 256, and the high half of that product is the arithmetic shift by 8.
inline __m128i blendChannels16(__m128i s16, __m128i d16, __m128i kTwice)
{
    const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(s16, d16), 7);
    return _mm_add_epi16(d16, _mm_mulhi_epi16(diff, kTwice));
}

// blendStampPixel four pixels at a time; returns how many pixels it did
// (the rest of the row goes through the single-pixel blend). The products
// of two bytes fit 16 bits, so the 16-bit multiply serves for them.
template <bool kProtect, bool kMasked>
int compositeRowSse2(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(kOpaque);
    const __m128i weightOne = _mm_set1_epi32(kWeightOne);
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stamp + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i as = _mm_srli_epi32(s, kAlphaShift);
        const __m128i ad = _mm_srli_epi32(d, kAlphaShift);
        __m128i a = as;
        if constexpr (kMasked) {
            int32_t m4 = 0;
            std::memcpy(&m4, mask + i, sizeof(m4));
            const __m128i m = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(m4), zero), zero);
            a = select128(_mm_cmpeq_epi32(m, opaque), as, _mm_srli_epi32(_mm_mullo_epi16(m, as), 8));
        }
        const __m128i over = _mm_sub_epi32(
            opaque, _mm_srli_epi32(_mm_mullo_epi16(_mm_sub_epi32(opaque, ad), _mm_sub_epi32(opaque, a)), 8));
        __m128i k = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(a, 8)), _mm_cvtepi32_ps(over)));
        k = select128(_mm_cmpeq_epi32(ad, opaque), a, k);
        const __m128i replace = _mm_or_si128(_mm_cmpeq_epi32(a, opaque), _mm_cmpeq_epi32(ad, zero));
        k = select128(replace, weightOne, k);
        __m128i outA = select128(replace, a, over);
        __m128i skip = _mm_cmpeq_epi32(a, zero);
        if constexpr (kProtect) {
            skip = _mm_or_si128(skip, _mm_cmpeq_epi32(ad, zero));
            outA = ad;
        }
        k = _mm_andnot_si128(skip, k);
        outA = select128(skip, ad, outA);

        // Each pixel's weight on its four 16-bit channel lanes, doubled.
        __m128i k16 = _mm_packs_epi32(k, k);
        k16 = _mm_slli_epi16(_mm_unpacklo_epi16(k16, k16), 1);
        const __m128i kLo = _mm_unpacklo_epi32(k16, k16);
        const __m128i kHi = _mm_unpackhi_epi32(k16, k16);
        const __m128i lo = blendChannels16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), kLo);
        const __m128i hi = blendChannels16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), kHi);
        const __m128i colour = _mm_and_si128(_mm_packus_epi16(lo, hi), colourBits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_or_si128(colour, _mm_slli_epi32(outA, kAlphaShift)));
    }
    return i;
}

#endif

template <bool kProtect>
void compositeRowMasked(const uint32_t* __restrict stamp, uint32_t* __restrict dest, const uint8_t* __restrict mask,
                        int n)
{
    int i = 0;
#if defined(__SSE2__)
    i = compositeRowSse2<kProtect, true>(stamp, dest, mask, n);
#endif
    for (; i < n; ++i)
        dest[i] = blendStampPixel<kProtect>(stamp[i], dest[i], mask[i]);
}

template <bool kProtect> void compositeRowOpen(const uint32_t* __restrict stamp, uint32_t* __restrict dest, int n)
{
    int i = 0;
#if defined(__SSE2__)
    i = compositeRowSse2<kProtect, false>(stamp, dest, nullptr, n);
#endif
    for (; i < n; ++i)
        dest[i] = blendStampPixel<kProtect>(stamp[i], dest[i], kOpaque);
}

template <bool kProtect>
void compositeRows(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int width, const qm::Rect& dab,
                   const DabClip& c)
{
    const ptrdiff_t stampStride = dab.width();
    const int n = c.x1 - c.x0;
    for (int y = c.y0; y < c.y1; ++y) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * width;
        const uint32_t* s =
            stamp + static_cast<ptrdiff_t>(y - dab.top) * stampStride + (static_cast<ptrdiff_t>(c.x0) - dab.left);
        if (mask)
            compositeRowMasked<kProtect>(s, dest + row + c.x0, mask + row + c.x0, n);
        else
            compositeRowOpen<kProtect>(s, dest + row + c.x0, n);
    }
}

} // namespace

void CompositeStamp(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int width, int height,
                    const qm::Rect& dab, int protectTransparent)
{
    DabClip c;
    if (!stamp || !dest || !clipDab(dab, width, height, c))
        return;
    if (protectTransparent)
        compositeRows<true>(stamp, dest, mask, width, dab, c);
    else
        compositeRows<false>(stamp, dest, mask, width, dab, c);
}

void CompositeStampWet(const uint32_t* stamp, uint32_t* dest, const uint8_t* mask, int width, int height,
                       const qm::Rect& dab, int protectTransparent, int reset, qm::ScatterCell* cells)
{
    if (!cells) {
        CompositeStamp(stamp, dest, mask, width, height, dab, protectTransparent);
        return;
    }
    const ptrdiff_t stampStride = dab.width();
    if (reset && !dab.isEmpty())
        std::fill_n(cells, static_cast<size_t>(stampStride) * static_cast<size_t>(dab.height()), qm::ScatterCell{});
    DabClip c;
    if (!stamp || !dest || !clipDab(dab, width, height, c))
        return;
    for (int y = c.y0; y < c.y1; ++y) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * width;
        const ptrdiff_t stampRow = static_cast<ptrdiff_t>(y - dab.top) * stampStride - dab.left;
        for (int x = c.x0; x < c.x1; ++x) {
            const int m = mask ? mask[row + x] : kOpaque;
            if (m == 0)
                continue;
            qm::ScatterCell& cell = cells[stampRow + x];
            uint32_t& d = dest[row + x];
            if (reset || cell.flag == 0) {
                cell.color = d;
                cell.flag = 1;
            } else {
                LerpColor(cell.color, d, cell.color, kHalf);
            }
            if (reset)
                continue;
            d = protectTransparent ? blendStampPixel<true>(stamp[stampRow + x], d, m)
                                   : blendStampPixel<false>(stamp[stampRow + x], d, m);
        }
    }
}
