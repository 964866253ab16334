#pragma once
// One-pixel blends and row copies between 32-bit pixel arrays. Pixels are
// 0xAARRGGBB (bytes B, G, R, A in memory), not premultiplied.

#include "platform/int_geometry.h"

#include <cstddef>
#include <cstdint>

// src drawn over dst (source-over in 8-bit fixed point).
uint32_t BlendPixelOver(uint32_t dst, uint32_t src);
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
uint32_t pixelOverColor(uint32_t p, uint32_t c);

// Span kernels of the pixel buffer: count pixels each.
void blendPixelsOver(uint32_t* dst, const uint32_t* src, int count);
void compositePixelsOverColor(uint32_t* pixels, int count, uint32_t c);
void swapRedBlue(uint32_t* pixels, size_t count);

} // namespace qm
