#include "geometry/raster/pixel_ops.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kAlphaShift = 24;

inline uint32_t alphaOf(uint32_t p)
{
    return p >> kAlphaShift;
}

// r = d + ((s - d) * w >> 8) with an arithmetic shift, kept in 8 bits.
inline uint32_t blendChannel(uint32_t d, uint32_t s, int w)
{
    const int dc = static_cast<int>(d & 0xFF);
    const int sc = static_cast<int>(s & 0xFF);
    return static_cast<uint32_t>(dc + (((sc - dc) * w) >> 8)) & 0xFF;
}

} // namespace

uint32_t BlendPixelOver(uint32_t dst, uint32_t src)
{
    const int as = static_cast<int>(alphaOf(src));
    const int ad = static_cast<int>(alphaOf(dst));
    if (as == 0)
        return dst;
    if (as == 255 || ad == 0)
        return src;
    const int a = 255 - (((255 - as) * (255 - ad)) >> 8);
    const int w = ad == 255 ? as : (as * 256) / a;
    return blendChannel(dst, src, w) | blendChannel(dst >> 8, src >> 8, w) << 8 |
           blendChannel(dst >> 16, src >> 16, w) << 16 | static_cast<uint32_t>(a) << kAlphaShift;
}

void LerpColor(uint32_t a, uint32_t b, uint32_t& out, float t)
{
    if (!(t >= 0.0f && t <= 1.0f))
        return;
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = ca + static_cast<int>(t * static_cast<float>(cb - ca));
        r |= (static_cast<uint32_t>(c) & 0xFF) << shift;
    }
    out = r;
}

void CopyRectRows(uint32_t* dst, const qm::Rect& rect, const uint32_t* src, int srcWidth, int /*srcHeight*/)
{
    const int w = rect.width();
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

uint32_t pixelOverColor(uint32_t p, uint32_t c)
{
    const uint32_t a = alphaOf(p);
    if (a == 0)
        return c;
    if (alphaOf(c) != 0 && a != 255)
        return BlendPixelOver(c, p);
    return p;
}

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
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    }
}

} // namespace qm
