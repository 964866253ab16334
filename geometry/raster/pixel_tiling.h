#pragma once
// Laying a small image over a larger area by a tiling mode, putting pixels
// over a background colour, premultiplying and flipping rows. Pixels are
// 32-bit 0xAARRGGBB, rows top-down.

#include "geometry/raster/pixel_buffer.h"

#include <cstddef>
#include <cstdint>

namespace qm {

// Tiling modes of BuildTileIndexMaps; other values copy the overlap of source
// and target only.
constexpr int kTileRepeat = 1;           // from the top left
constexpr int kTileRepeatFromBottom = 2; // columns from the left, rows from the bottom
constexpr int kTileRepeatFromBottomRight = 3;
constexpr int kTileRepeatFromRight = 4; // columns from the right, rows from the top
constexpr int kTileCentred = 5;
constexpr int kTileMirrored = 6;

// The source index each target position takes along one axis (targetLength
// entries). columns picks the column rule of the mode, else the row rule. An
// axis on which the source is at least as long as the target maps 1:1.
void buildTileAxisMap(int mode, bool columns, int32_t sourceLength, int32_t targetLength, int32_t* map);

// Puts every pixel over the background colour (integer arithmetic, shifts
// rounding toward minus infinity): clear pixels become the background,
// opaque ones stay, others blend by their alpha.
void compositeOverBackground(uint32_t* pixels, size_t count, uint32_t background);
// Colour channels multiplied by alpha (>> 8), alpha made opaque.
void premultiplyOpaque(uint32_t* pixels, size_t count);
// Reverses the order of the rows.
void flipRows(uint32_t* pixels, int32_t width, int32_t height);

} // namespace qm

// Fills target from the source (sw x sh pixels, rows of sw) by the tiling
// mode: target(x, y) = source(col[x], row[y]).
void BuildTileIndexMaps(int mode, const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                        CPixelBuffer& target);
