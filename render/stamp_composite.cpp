// The per-dab pixel loops of the stampers. Every pixel goes through one
// branch-free blend so that rows vectorise; a pixel the blend must leave
// alone is written back unchanged.

#include "geometry/pixel_ops.h"
#include "render/brush_stamping.h"
#include "render/paint_brush.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

template <bool kProtect>
void compositeRowMasked(const uint32_t* __restrict stamp, uint32_t* __restrict dest, const uint8_t* __restrict mask,
                        int n)
{
    for (int i = 0; i < n; ++i)
        dest[i] = blendStampPixel<kProtect>(stamp[i], dest[i], mask[i]);
}

template <bool kProtect> void compositeRowOpen(const uint32_t* __restrict stamp, uint32_t* __restrict dest, int n)
{
    for (int i = 0; i < n; ++i)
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
