#pragma once
// Scanline flood fill over 32-bit pixels (0xAARRGGBB): the fill tool's
// region painted with one colour under a selection mask, and the magic
// wand's region grown into a byte mask. A region is 4-connected: a pixel
// joins when it touches the region at a side (never through a corner alone)
// and the largest of its four channel differences (alpha included) to the
// seed colour is at most the tolerance.
//
// The search keeps its state in one byte per pixel, classified a row at a
// time when the search first reaches the row, so that the pixels are only
// read and the region costs no copy of them. The order in which runs are
// visited is the classic one (a last-in, first-out stack of run ends; the
// row above searched before the row below), and the fill colour walls the
// search where pixels carry it already.

#include "platform/int_geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qm {

// The largest of the four absolute channel differences.
int colorDistance(uint32_t a, uint32_t b);

} // namespace qm

// Fills the region around the seed with color. Pixels are measured on test
// (width x height, rows packed), which is only read and may be dest itself.
// A pixel of the region is written into dest where its mask byte is not 0:
// the colour as it is where the byte is 255, else the colour with its alpha
// scaled by the byte ((mask x alpha) >> 8); colour channels are never
// blended. A null mask lets every pixel through. The search treats pixels
// that already carry the fill colour as filled (it does not enter the rows
// above and below through them), while a row's own run goes through them
// when they are within the tolerance. Returns the rectangle of the region
// (0-based; empty when the seed lies outside the pixels). beforePaint, when
// set, is told that rectangle once the region is known and before dest
// changes (an undo capture saves it there).
qm::Rect ScanlineFloodFill(const uint32_t* test, uint32_t* dest, const uint8_t* mask, int width, int height, int seedX,
                           int seedY, uint32_t color, int tolerance,
                           const std::function<void(const qm::Rect&)>& beforePaint = {});

// The same search on pixels that are only read: the region's bytes become
// 255 (region is width x height bytes; a byte already non-zero on entry
// counts as reached, and others stay 0). Returns the rectangle of the
// pixels reached by this search (empty when the seed lies outside).
qm::Rect RegionGrowMask(const uint32_t* pixels, int width, int height, uint8_t* region, int seedX, int seedY,
                        int tolerance);

// A zero-filled (width + 2 border) x (height + 2 border) copy of the mask
// with its rows at (border, border): traced outlines then never touch the
// buffer's edge.
std::vector<uint8_t> PadMask(const uint8_t* mask, int width, int height, int border);
