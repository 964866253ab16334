/*
 * Applies per-pixel work to whole arrays: channel interpolation, cutting a rectangle out of a
 * wider image, packing to three bytes, and in-place spans. The two row copies take src as the
 * image origin and add the rectangle's offset, while the 24-bit packing uses only its size and
 * expects src at the first pixel wanted. Pointers and buffer sizes are the caller's duty.
 */
#include "geometry/raster/pixel_ops.h"

#include <algorithm>
#include <cstring>

void LerpColor(uint32_t a, uint32_t b, uint32_t& out, float t)
{
    // Written as a negated range test so that a NaN t, which fails both comparisons, also returns
    // here.
    if (!(t >= 0.0f && t <= 1.0f))
        return;
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        // The cast drops the fraction of the signed step: from 10 to 0 at t = 0.125 the step is
        // -1.25, so c is 9.
        const int c = ca + static_cast<int>(t * static_cast<float>(cb - ca));
        r |= (static_cast<uint32_t>(c) & 0xFF) << shift;
    }
    out = r;
}

void CopyRectRows(uint32_t* dst, const qm::Rect& rect, const uint32_t* src, int srcWidth, int /*srcHeight*/)
{
    const int w = rect.width();
    // A negative width would become a huge size_t in the memcpy below.
    if (w <= 0)
        return;
    for (int y = rect.top; y < rect.bottom; ++y, dst += w)
        std::memcpy(dst, src + static_cast<ptrdiff_t>(y) * srcWidth + rect.left, static_cast<size_t>(w) * 4);
}

void CopyRectRowsFlipped(uint32_t* dst, const qm::Rect& rect, const uint32_t* src, int srcWidth, int /*srcHeight*/)
{
    const int w = rect.width();
    if (w <= 0)
        return;
    for (int y = rect.bottom - 1; y >= rect.top; --y, dst += w)
        std::memcpy(dst, src + static_cast<ptrdiff_t>(y) * srcWidth + rect.left, static_cast<size_t>(w) * 4);
}

void PixelsTo24Bit(uint8_t* dst, const qm::Rect& rect, const uint32_t* src, int srcRowLength)
{
    const int w = rect.width();
    const int h = rect.height();
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y, src += srcRowLength) {
        for (int x = 0; x < w; ++x, dst += 3) {
            const uint32_t p = src[x];
            dst[0] = static_cast<uint8_t>(p);
            dst[1] = static_cast<uint8_t>(p >> 8);
            dst[2] = static_cast<uint8_t>(p >> 16);
        }
    }
}

namespace qm {

void blendPixelsOver(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = BlendPixelOver(dst[i], src[i]);
}

void compositePixelsOverColor(uint32_t* pixels, int count, uint32_t c)
{
    for (int i = 0; i < count; ++i)
        pixels[i] = pixelOverColor(pixels[i], c);
}

void swapRedBlue(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        // Alpha and green stay in place: 0x11223344 becomes 0x11443322.
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    }
}

} // namespace qm
