#include "filters/pixels/color_filters.h"

#include "filters/pixels/pixel_math.h"
#include "filters/pixels/wide_simd.h"
#include "geometry/color_convert.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using qm::clampByte;
using qm::kOneOver255;

constexpr uint32_t kAlphaMask = 0xFF000000u;

inline uint32_t withColors(uint32_t pixel, int red, int green, int blue)
{
    return (pixel & kAlphaMask) | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
}

// A converted channel as a byte: trunc(x x 255 + 0.5), clamped to 0..255
// (a grey pixel pushed to a saturation wraps below 0 otherwise).
inline int hsvByte(double x)
{
    return clampByte(static_cast<int>(x * 255.0 + 0.5));
}

// Hue (degrees, -1 for grey), saturation and value of a pixel, its bytes
// scaled by 1/255 in double precision.
void hsvOf(uint32_t pixel, double& hue, double& saturation, double& value)
{
    const double r = static_cast<double>((pixel >> 16) & 0xFF) * kOneOver255;
    const double g = static_cast<double>((pixel >> 8) & 0xFF) * kOneOver255;
    const double b = static_cast<double>(pixel & 0xFF) * kOneOver255;
    const double v = std::max(r, std::max(g, b));
    const double lowest = std::min(r, std::min(g, b));
    value = v;
    saturation = v == 0.0 ? 0.0 : (v - lowest) / v;
    hue = -1.0;
    if (saturation != 0.0) {
        const double d = v - lowest;
        if (r == v)
            hue = 60.0 * ((g - b) / d);
        else if (g == v)
            hue = 60.0 * ((b - r) / d + 2.0);
        else
            hue = 60.0 * ((r - g) / d + 4.0);
        if (hue < 0.0)
            hue += 360.0;
    }
}

// Which of V, m (t in the even sectors, q in the odd ones) and p each
// channel takes in a sector: sets of sectors as 6-bit masks, the red one at
// bit 0, green at bit 8, blue at bit 16.
//   sector: 0 1 2 3 4 5
//   red:    V m p p m V
//   green:  m V V m p p
//   blue:   p p m V V m
constexpr int kSectorsTakingV = 0x21 | (0x06 << 8) | (0x18 << 16);
constexpr int kSectorsTakingM = 0x12 | (0x09 << 8) | (0x24 << 16);

// ---- Saturation/Hue, AVX-512: eight pixels per step, one channel per
// vector, every lane running the plain form's operations in its order.

#if defined(QM_HAVE_AVX512_KERNELS)

QM_AVX512_INLINE __m512d channel(__m256i pixels, int shift)
{
    const __m256i bytes = _mm256_and_si256(_mm256_srli_epi32(pixels, shift), _mm256_set1_epi32(255));
    return _mm512_mul_pd(_mm512_cvtepi32_pd(bytes), _mm512_set1_pd(kOneOver255));
}

// trunc(x x 255 + 0.5) as int32 lanes; the clamp to 0..255 comes with the
// saturating packs that assemble the pixels.
QM_AVX512_INLINE __m256i hsvInts(__m512d x)
{
    return _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(x, _mm512_set1_pd(255.0)), _mm512_set1_pd(0.5)));
}

// Eight pixels from int32 lanes of blue, green, red and alpha, each clamped to
// 0..255 by the saturating packs.
QM_AVX512_INLINE __m256i packPixels(__m256i blue, __m256i green, __m256i red, __m256i alpha)
{
    // Per 128-bit half: b0-3 g0-3 r0-3 a0-3 as bytes, then interleaved.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(blue, green), _mm256_packus_epi32(red, alpha));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                           13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(bytes, order);
}

QM_AVX512_INLINE __mmask8 bitSet(__m256i lanes, int bit)
{
    return _mm256_test_epi32_mask(lanes, _mm256_set1_epi32(1 << bit));
}

// The channel that starts at bit `first` of the two choice words.
QM_AVX512_INLINE __m512d sectorChannel(__m256i takesV, __m256i takesM, int first, __m512d v, __m512d m, __m512d p)
{
    return _mm512_mask_blend_pd(bitSet(takesV, first), _mm512_mask_blend_pd(bitSet(takesM, first), p, m), v);
}

QM_AVX512 void saturationHueAvx512(const uint32_t* src, uint32_t* dst, size_t count, double h, double s)
{
    const __m512d zero = _mm512_setzero_pd();
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d sixty = _mm512_set1_pd(60.0);
    const __m512d full = _mm512_set1_pd(360.0);
    const __m512d hueShift = _mm512_set1_pd(180.0 * h);
    const __m512d sat = _mm512_set1_pd(s);
    const int wraps = h > 0.0 ? 2 : 1;
#pragma GCC unroll 2
    for (size_t i = 0; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m512d b = channel(pixels, 0);
        const __m512d g = channel(pixels, 8);
        const __m512d r = channel(pixels, 16);
        const __m512d v = _mm512_max_pd(r, _mm512_max_pd(g, b));
        const __m512d lowest = _mm512_min_pd(r, _mm512_min_pd(g, b));
        const __m512d d = _mm512_sub_pd(v, lowest);
        // S = (max - min) / max, 0 for grey and black (exactly where
        // max - min is 0).
        const __mmask8 grey = _mm512_cmp_pd_mask(d, zero, _CMP_EQ_OQ);
        __m512d sv = _mm512_mask_blend_pd(grey, _mm512_div_pd(d, v), zero);
        // H from the largest channel, red first, then green.
        const __mmask8 redMax = _mm512_cmp_pd_mask(r, v, _CMP_EQ_OQ);
        const __mmask8 greenMax = _mm512_mask_cmp_pd_mask(static_cast<__mmask8>(~redMax), g, v, _CMP_EQ_OQ);
        __m512d num = _mm512_sub_pd(r, g);
        num = _mm512_mask_blend_pd(greenMax, num, _mm512_sub_pd(b, r));
        num = _mm512_mask_blend_pd(redMax, num, _mm512_sub_pd(g, b));
        __m512d offset = _mm512_set1_pd(4.0);
        offset = _mm512_mask_blend_pd(greenMax, offset, _mm512_set1_pd(2.0));
        offset = _mm512_mask_blend_pd(redMax, offset, zero);
        __m512d hv = _mm512_mul_pd(sixty, _mm512_add_pd(_mm512_div_pd(num, d), offset));
        hv = _mm512_mask_add_pd(hv, _mm512_cmp_pd_mask(hv, zero, _CMP_LT_OQ), hv, full);
        hv = _mm512_mask_blend_pd(grey, hv, _mm512_set1_pd(-1.0));
        if (h != 0.0) {
            // From -1 .. 360 the turn lands below 720 for h <= 0, below 900
            // otherwise: one or two steps back.
            hv = _mm512_add_pd(_mm512_add_pd(hv, hueShift), full);
            for (int pass = 0; pass < wraps; ++pass)
                hv = _mm512_mask_sub_pd(hv, _mm512_cmp_pd_mask(hv, full, _CMP_GT_OQ), hv, full);
            hv = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(hv, full, _CMP_EQ_OQ), hv, zero);
        }
        if (s > 0.0)
            sv = _mm512_add_pd(sv, _mm512_mul_pd(sat, _mm512_sub_pd(one, sv)));
        else if (s < 0.0)
            sv = _mm512_mul_pd(sv, _mm512_add_pd(one, sat));
        // Back to RGB.
        // (Without a turn H stays below 360, so 360 only needs taking as 0
        // after one.)
        const __mmask8 flat = _mm512_cmp_pd_mask(sv, zero, _CMP_EQ_OQ);
        const __m512d x = _mm512_div_pd(hv, sixty);
        const __m256i sector = _mm512_cvttpd_epi32(x);
        const __m512d f = _mm512_sub_pd(x, _mm512_cvtepi32_pd(sector));
        const __m512d p = _mm512_mul_pd(v, _mm512_sub_pd(one, sv));
        // Each sector's (R, G, B) is a permutation of V, m and p, m being
        // q = V (1 - S f) in the odd sectors and t = V (1 - S (1 - f)) in the
        // even ones: one product with f or 1 - f chosen per lane.
        const __m512d fraction = _mm512_mask_blend_pd(bitSet(sector, 0), _mm512_sub_pd(one, f), f);
        const __m512d m = _mm512_mul_pd(v, _mm512_sub_pd(one, _mm512_mul_pd(sv, fraction)));
        const __m256i takesV = _mm256_srlv_epi32(_mm256_set1_epi32(kSectorsTakingV), sector);
        const __m256i takesM = _mm256_srlv_epi32(_mm256_set1_epi32(kSectorsTakingM), sector);
        const __m512d rr = sectorChannel(takesV, takesM, 0, v, m, p);
        const __m512d gg = sectorChannel(takesV, takesM, 8, v, m, p);
        const __m512d bb = sectorChannel(takesV, takesM, 16, v, m, p);
        __m256i red = hsvInts(rr), green = hsvInts(gg), blue = hsvInts(bb);
        if (flat) {
            // Grey keeps trunc(V x 255) in all three.
            const __m256i greyByte = _mm512_cvttpd_epi32(_mm512_mul_pd(v, _mm512_set1_pd(255.0)));
            red = _mm256_mask_blend_epi32(flat, red, greyByte);
            green = _mm256_mask_blend_epi32(flat, green, greyByte);
            blue = _mm256_mask_blend_epi32(flat, blue, greyByte);
        }
        const __m256i out = packPixels(blue, green, red, _mm256_srli_epi32(pixels, 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
}

#endif

// ---- Saturation/Hue, AVX2: the AVX-512 kernel's steps on four pixels per
// vector, the lane masks held as all-ones lanes instead of mask registers.

#if defined(__GNUC__) && defined(__x86_64__)
#define QM_HSV_AVX2 1
#define QM_AVX2_INLINE __attribute__((target("avx2"))) inline __attribute__((always_inline))


QM_AVX2_INLINE __m256d channel4(__m128i pixels, int shift)
{
    const __m128i bytes = _mm_and_si128(_mm_srli_epi32(pixels, shift), _mm_set1_epi32(255));
    return _mm256_mul_pd(_mm256_cvtepi32_pd(bytes), _mm256_set1_pd(kOneOver255));
}

QM_AVX2_INLINE __m128i hsvInts4(__m256d x)
{
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(255.0)), _mm256_set1_pd(0.5)));
}

// Four int32 lanes that are all ones or all zeros, widened to four doubles'
// worth of lane mask.
QM_AVX2_INLINE __m256d wideMask(__m128i lanes)
{
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(lanes));
}

QM_AVX2_INLINE __m256d bitSet4(__m128i lanes, int bit)
{
    const __m128i b = _mm_set1_epi32(1 << bit);
    return wideMask(_mm_cmpeq_epi32(_mm_and_si128(lanes, b), b));
}

// blend(a, b, mask): b where the mask is set, a elsewhere.
QM_AVX2_INLINE __m256d pick(__m256d a, __m256d b, __m256d mask)
{
    return _mm256_blendv_pd(a, b, mask);
}


// Four pixels from int32 lanes of blue, green, red and alpha, each clamped to
// 0..255 by the saturating packs.
QM_AVX2_INLINE __m128i packPixels4(__m128i blue, __m128i green, __m128i red, __m128i alpha)
{
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(blue, green), _mm_packus_epi32(red, alpha));
    return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
}

// N groups of four pixels side by side: every step is written for all N
// before the next, so that the groups' long chains (two divisions deep)
// interleave in the processor's window instead of waiting on each other.
template <int N>
QM_AVX2_INLINE void saturationHueSteps(const __m128i (&pixels)[N], __m128i (&out)[N], double h, double s, int wraps)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d sixty = _mm256_set1_pd(60.0);
    const __m256d full = _mm256_set1_pd(360.0);
    __m256d v[N], sv[N], hv[N], grey[N], redMax[N], greenMax[N], num[N], offset[N], d[N];
    for (int i = 0; i < N; ++i) {
        const __m256d b = channel4(pixels[i], 0);
        const __m256d g = channel4(pixels[i], 8);
        const __m256d r = channel4(pixels[i], 16);
        v[i] = _mm256_max_pd(r, _mm256_max_pd(g, b));
        d[i] = _mm256_sub_pd(v[i], _mm256_min_pd(r, _mm256_min_pd(g, b)));
        grey[i] = _mm256_cmp_pd(d[i], zero, _CMP_EQ_OQ);
        redMax[i] = _mm256_cmp_pd(r, v[i], _CMP_EQ_OQ);
        greenMax[i] = _mm256_andnot_pd(redMax[i], _mm256_cmp_pd(g, v[i], _CMP_EQ_OQ));
        num[i] = pick(pick(_mm256_sub_pd(r, g), _mm256_sub_pd(b, r), greenMax[i]), _mm256_sub_pd(g, b), redMax[i]);
        offset[i] = pick(pick(_mm256_set1_pd(4.0), _mm256_set1_pd(2.0), greenMax[i]), zero, redMax[i]);
    }
    for (int i = 0; i < N; ++i)
        sv[i] = pick(_mm256_div_pd(d[i], v[i]), zero, grey[i]);
    for (int i = 0; i < N; ++i)
        hv[i] = _mm256_mul_pd(sixty, _mm256_add_pd(_mm256_div_pd(num[i], d[i]), offset[i]));
    for (int i = 0; i < N; ++i) {
        hv[i] = pick(hv[i], _mm256_add_pd(hv[i], full), _mm256_cmp_pd(hv[i], zero, _CMP_LT_OQ));
        hv[i] = pick(hv[i], _mm256_set1_pd(-1.0), grey[i]);
    }
    if (h != 0.0) {
        for (int i = 0; i < N; ++i) {
            hv[i] = _mm256_add_pd(_mm256_add_pd(hv[i], _mm256_set1_pd(180.0 * h)), full);
            for (int pass = 0; pass < wraps; ++pass)
                hv[i] = pick(hv[i], _mm256_sub_pd(hv[i], full), _mm256_cmp_pd(hv[i], full, _CMP_GT_OQ));
            hv[i] = pick(hv[i], zero, _mm256_cmp_pd(hv[i], full, _CMP_EQ_OQ));
        }
    }
    const __m256d sat = _mm256_set1_pd(s);
    for (int i = 0; i < N; ++i) {
        if (s > 0.0)
            sv[i] = _mm256_add_pd(sv[i], _mm256_mul_pd(sat, _mm256_sub_pd(one, sv[i])));
        else if (s < 0.0)
            sv[i] = _mm256_mul_pd(sv[i], _mm256_add_pd(one, sat));
    }
    __m256d x[N];
    for (int i = 0; i < N; ++i)
        x[i] = _mm256_div_pd(hv[i], sixty);
    // Per sector, where blue, green, red and alpha of a pixel lie among its
    // bytes V (0), m (4), p (8) and alpha (12); sectors 6 and 7 as 0. Pixel
    // j's own bytes lie j further on.
    const __m256i sectorOrders = _mm256_setr_epi32(0x0C000408, 0x0C040008, 0x0C080004, 0x0C080400, 0x0C040800,
                                                   0x0C000804, 0x0C000408, 0x0C000408);
    const __m128i laneBases = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    for (int i = 0; i < N; ++i) {
        const __m256d flat = _mm256_cmp_pd(sv[i], zero, _CMP_EQ_OQ);
        const __m128i sector = _mm256_cvttpd_epi32(x[i]);
        const __m256d f = _mm256_sub_pd(x[i], _mm256_cvtepi32_pd(sector));
        const __m256d p = _mm256_mul_pd(v[i], _mm256_sub_pd(one, sv[i]));
        const __m256d fraction = pick(_mm256_sub_pd(one, f), f, bitSet4(sector, 0));
        const __m256d m = _mm256_mul_pd(v[i], _mm256_sub_pd(one, _mm256_mul_pd(sv[i], fraction)));
        // V, m and p of the four pixels as bytes (clamped by the saturating
        // packs), then each pixel's blue, green and red picked from its own
        // three by one byte shuffle whose order the sector names.
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(hsvInts4(v[i]), hsvInts4(m)),
                                               _mm_packus_epi32(hsvInts4(p), _mm_srli_epi32(pixels[i], 24)));
        const __m128i order = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(sectorOrders, _mm256_zextsi128_si256(sector)));
        out[i] = _mm_shuffle_epi8(bytes, _mm_add_epi8(order, laneBases));
        if (_mm256_movemask_pd(flat) != 0) {
            // Grey keeps trunc(V x 255) in all three.
            const __m128i greyByte = _mm256_cvttpd_epi32(_mm256_mul_pd(v[i], _mm256_set1_pd(255.0)));
            const __m128i flatLanes = _mm256_cvtpd_epi32(_mm256_and_pd(flat, one));
            const __m128i isFlat = _mm_cmpeq_epi32(flatLanes, _mm_set1_epi32(1));
            out[i] = _mm_blendv_epi8(out[i], packPixels4(greyByte, greyByte, greyByte, _mm_srli_epi32(pixels[i], 24)),
                                     isFlat);
        }
    }
}

constexpr int kHsvGroups = 8;

__attribute__((target("avx2"))) void saturationHueAvx2(const uint32_t* src, uint32_t* dst, size_t count, double h,
                                                       double s)
{
    const int wraps = h > 0.0 ? 2 : 1;
    constexpr size_t kStep = 4 * kHsvGroups;
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        __m128i in[kHsvGroups], out[kHsvGroups];
        for (int g = 0; g < kHsvGroups; ++g)
            in[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * g));
        saturationHueSteps<kHsvGroups>(in, out, h, s, wraps);
        for (int g = 0; g < kHsvGroups; ++g)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4 * g), out[g]);
    }
    for (; i + 4 <= count; i += 4) {
        const __m128i in[1] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))};
        __m128i out[1];
        saturationHueSteps<1>(in, out, h, s, wraps);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out[0]);
    }
}

#endif
} // namespace

namespace qm {

void applyChannelTables(const uint32_t* src, uint32_t* dst, size_t count, const ChannelTables& tables)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i] = (p & kAlphaMask) | (static_cast<uint32_t>(tables.red[(p >> 16) & 0xFF]) << 16) |
                 (static_cast<uint32_t>(tables.green[(p >> 8) & 0xFF]) << 8) | tables.blue[p & 0xFF];
    }
}

uint32_t hsvAdjustedPixel(uint32_t pixel, const HsvAdjustment& adjustment, double mean)
{
    const double bright = adjustment.brightness, h = adjustment.hue, s = adjustment.saturation;
    const double contrast = adjustment.contrast;
    double v = 0.0, sv = 0.0, hv = 0.0;
    hsvOf(pixel, hv, sv, v);
    if (bright != 0.0) {
        const double keep = 1.0 - std::fabs(bright);
        sv *= keep;
        v *= keep;
        if (bright > 0.0)
            v += bright;
    }
    if (contrast != 0.0)
        v = std::clamp(mean + (v - mean) * (1.0 + contrast), 0.0, 1.0);
    if (h != 0.0) {
        hv = hv + 180.0 * h + 360.0;
        while (hv > 360.0)
            hv -= 360.0;
    }
    if (s > 0.0)
        sv = sv + s * (1.0 - sv);
    else if (s < 0.0)
        sv = sv * (1.0 + s);
    if (sv == 0.0) {
        const int grey = static_cast<int>(v * 255.0);
        return withColors(pixel, grey, grey, grey);
    }
    if (hv == 360.0)
        hv = 0.0;
    const int sector = static_cast<int>(hv / 60.0);
    const double f = hv / 60.0 - sector;
    const double p = v * (1.0 - sv);
    const double q = v * (1.0 - sv * f);
    const double t = v * (1.0 - sv * (1.0 - f));
    // Sector 6 and beyond keep sector 0's channels.
    double rr = v, gg = t, bb = p;
    hsvSectorChannels(sector, v, p, q, t, rr, gg, bb);
    return withColors(pixel, hsvByte(rr), hsvByte(gg), hsvByte(bb));
}

void adjustSaturationHuePlain(const uint32_t* src, uint32_t* dst, size_t count, const HsvAdjustment& adjustment)
{
    if (adjustment.brightness == 0.0f && adjustment.hue == 0.0f && adjustment.saturation == 0.0f &&
        adjustment.contrast == 0.0f) {
        if (src != dst)
            std::memmove(dst, src, count * sizeof(uint32_t));
        return;
    }
    double mean = 0.0;
    if (adjustment.contrast != 0.0f && count > 0) {
        // The mean value after the brightness step, over the whole span.
        const double bright = adjustment.brightness;
        double sum = 0.0;
        for (size_t i = 0; i < count; ++i) {
            double h = 0.0, s = 0.0, v = 0.0;
            hsvOf(src[i], h, s, v);
            if (bright != 0.0) {
                v *= 1.0 - std::fabs(bright);
                if (bright > 0.0)
                    v += bright;
            }
            sum += v;
        }
        mean = sum / static_cast<double>(count);
    }
    for (size_t i = 0; i < count; ++i)
        dst[i] = hsvAdjustedPixel(src[i], adjustment, mean);
}

void adjustSaturationHue(const uint32_t* src, uint32_t* dst, size_t count, const HsvAdjustment& adjustment,
                         HsvKernel kernel)
{
    size_t done = 0;
    const bool hueOrSaturationOnly = adjustment.brightness == 0.0f && adjustment.contrast == 0.0f &&
                                     (adjustment.hue != 0.0f || adjustment.saturation != 0.0f);
#if defined(QM_HAVE_AVX512_KERNELS)
    if (hueOrSaturationOnly && kernel == HsvKernel::Widest && cpuHasAvx512()) {
        done = count / 8 * 8;
        saturationHueAvx512(src, dst, done, adjustment.hue, adjustment.saturation);
    }
#endif
#if defined(QM_HSV_AVX2)
    if (hueOrSaturationOnly && done == 0 && kernel != HsvKernel::Plain && qm::cpuHasAvx2()) {
        done = count / 4 * 4;
        saturationHueAvx2(src, dst, done, adjustment.hue, adjustment.saturation);
    }
#endif
    (void)hueOrSaturationOnly;
    (void)kernel;
    adjustSaturationHuePlain(src + done, dst + done, count - done, adjustment);
}

uint8_t brightnessContrastChannel(int channel, int brightness, int contrast)
{
    int v = channel;
    if (contrast != 0) {
        const float f = static_cast<float>((contrast + 100) * 0.01);
        v = clampByte(static_cast<int>(static_cast<float>(v - 128) * f + 128.0f));
    }
    return static_cast<uint8_t>(clampByte(v + 2 * brightness));
}

void adjustBrightnessContrastPlain(uint32_t* pixels, size_t count, int brightness, int contrast)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = withColors(p, brightnessContrastChannel((p >> 16) & 0xFF, brightness, contrast),
                               brightnessContrastChannel((p >> 8) & 0xFF, brightness, contrast),
                               brightnessContrastChannel(p & 0xFF, brightness, contrast));
    }
}

void adjustBrightnessContrast(const uint32_t* src, uint32_t* dst, size_t count, int brightness, int contrast)
{
    if (brightness == 0 && contrast == 0) {
        if (src != dst)
            std::memmove(dst, src, count * sizeof(uint32_t));
        return;
    }
    ChannelTables tables;
    for (int c = 0; c < 256; ++c)
        tables.blue[c] = tables.green[c] = tables.red[c] = brightnessContrastChannel(c, brightness, contrast);
    applyChannelTables(src, dst, count, tables);
}

void applyThreshold(uint32_t* pixels, size_t count, int degree)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const int grey = (59 * static_cast<int>((p >> 8) & 0xFF) + 11 * static_cast<int>(p & 0xFF) +
                          30 * static_cast<int>((p >> 16) & 0xFF)) /
                         100;
        const int v = grey > degree ? grey : 0;
        pixels[i] = withColors(p, v, v, v);
    }
}

uint8_t gammaChannel(int channel, int degree)
{
    // Degree 0 would make the exponent infinite and 0 x infinity a NaN; the
    // colours of that degree are black.
    if (degree <= 0)
        return 0;
    const double e = 1.0 / (degree * 0.01);
    const double g = 1.0 / (std::pow(255.0, e) * kOneOver255);
    const double v = g * std::pow(static_cast<double>(channel), e);
    return static_cast<uint8_t>(v >= 255.0 ? 255 : clampByte(static_cast<int>(v)));
}

void applyGammaPlain(uint32_t* pixels, size_t count, int degree)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = withColors(p, gammaChannel((p >> 16) & 0xFF, degree), gammaChannel((p >> 8) & 0xFF, degree),
                               gammaChannel(p & 0xFF, degree));
    }
}

void applyGamma(uint32_t* pixels, size_t count, int degree)
{
    ChannelTables tables;
    for (int c = 0; c < 256; ++c)
        tables.blue[c] = tables.green[c] = tables.red[c] = gammaChannel(c, degree);
    applyChannelTables(pixels, count, tables);
}

void reverseAlpha(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] ^= kAlphaMask;
}

ChannelTables curveAdjustTables(CurveAdjustParams& params)
{
    int all[256], red[256], green[256], blue[256];
    BuildCurveLookup(params.curves[kCurveAllChannels], all);
    BuildCurveLookup(params.curves[kCurveRed], red);
    BuildCurveLookup(params.curves[kCurveGreen], green);
    BuildCurveLookup(params.curves[kCurveBlue], blue);
    ChannelTables tables;
    for (int c = 0; c < 256; ++c) {
        tables.red[c] = static_cast<uint8_t>(all[red[c]]);
        tables.green[c] = static_cast<uint8_t>(all[green[c]]);
        tables.blue[c] = static_cast<uint8_t>(all[blue[c]]);
    }
    return tables;
}

} // namespace qm

int BuildCurveLookup(CSampledCurve& curve, int table[256])
{
    for (int i = 0; i < 256; ++i) {
        // Clamped before the conversion, so an overshooting spline (or a NaN)
        // can never index past the tables it feeds.
        const float y = curve.Evaluate(static_cast<float>(i));
        table[i] = y >= 255.0f ? 255 : (y > 0.0f ? static_cast<int>(y) : 0);
    }
    return 1;
}
