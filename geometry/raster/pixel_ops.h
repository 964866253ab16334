#pragma once
// The pixel primitives: byte products, alpha access, one-pixel blends and
// row copies between 32-bit pixel arrays. Pixels are 0xAARRGGBB (bytes B, G,
// R, A in memory), not premultiplied. Every pixel loop of the program takes
// these from here; the inline ones are meant for hot loops.

#include "platform/int_geometry.h"

#include <cstddef>
#include <cstdint>

namespace qm {

constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kColorMask = 0x00FFFFFFu;

inline uint32_t alphaOf(uint32_t p)
{
    return p >> kAlphaShift;
}

inline uint32_t withAlpha(uint32_t p, uint32_t alpha)
{
    return (p & kColorMask) | (alpha << kAlphaShift);
}

// Byte products in 8-bit fixed point, (v * f) >> 8, which loses a little at
// the top of the range. Two rules for 255 are in use and both are kept, as
// stored pictures and masks were made with them:
// f at 255 keeps v exactly (masks and textures: a full factor changes nothing).
inline uint32_t mulByteKeepFull(uint32_t v, uint32_t f)
{
    return f == 255 ? v : (v * f) >> 8;
}
// Either byte at 255 keeps the other exactly (the pixel buffer's mask).
inline uint32_t mulByteExactFull(uint32_t a, uint32_t b)
{
    return a == 255 ? b : mulByteKeepFull(a, b);
}

// r = d + ((s - d) * w >> 8) on one 8-bit channel, arithmetic shift.
inline uint32_t blendChannel(uint32_t d, uint32_t s, int w)
{
    const int dc = static_cast<int>(d & 0xFF);
    const int sc = static_cast<int>(s & 0xFF);
    return static_cast<uint32_t>(dc + (((sc - dc) * w) >> 8)) & 0xFF;
}

} // namespace qm

// src drawn over dst (source-over in 8-bit fixed point).
inline uint32_t BlendPixelOver(uint32_t dst, uint32_t src)
{
    const int as = static_cast<int>(qm::alphaOf(src));
    const int ad = static_cast<int>(qm::alphaOf(dst));
    if (as == 0)
        return dst;
    if (as == 255 || ad == 0)
        return src;
    const int a = 255 - (((255 - as) * (255 - ad)) >> 8);
    const int w = ad == 255 ? as : (as * 256) / a;
    return qm::blendChannel(dst, src, w) | qm::blendChannel(dst >> 8, src >> 8, w) << 8 |
           qm::blendChannel(dst >> 16, src >> 16, w) << 16 | static_cast<uint32_t>(a) << qm::kAlphaShift;
}

// out = a + t * (b - a) per channel, truncated toward zero; out is left
// unchanged unless 0 <= t <= 1.
void LerpColor(uint32_t a, uint32_t b, uint32_t& out, float t);

// The rows of rect out of a pixel array srcWidth pixels wide into a packed
// dst, top row first. rect lies inside the source.
void CopyRectRows(uint32_t* dst, const qm::Rect& rect, const uint32_t* src, int srcWidth, int srcHeight);
// The same starting from rect's last row (dst receives the rows bottom-up).
void CopyRectRowsFlipped(uint32_t* dst, const qm::Rect& rect, const uint32_t* src, int srcWidth, int srcHeight);
// rect.height() rows of rect.width() pixels, src advancing by srcRowLength
// pixels per row, into packed 3-byte pixels (B, G, R; alpha dropped).
void PixelsTo24Bit(uint8_t* dst, const qm::Rect& rect, const uint32_t* src, int srcRowLength);

namespace qm {

// p with colour c put behind it: alpha 0 takes c, a partly transparent p is
// blended over c (when c is not transparent), an opaque p stays.
inline uint32_t pixelOverColor(uint32_t p, uint32_t c)
{
    return BlendPixelOver(c, p);
}

// Span kernels of the pixel buffer: count pixels each.
void blendPixelsOver(uint32_t* dst, const uint32_t* src, int count);
void compositePixelsOverColor(uint32_t* pixels, int count, uint32_t c);
void swapRedBlue(uint32_t* pixels, size_t count);

} // namespace qm
