#pragma once
// Pixel work behind the bitmap helpers (render/images/dib_helpers_wx.h): laying a
// small image over a larger area by a tiling mode, putting an image over a
// background colour, and loading an image file that way. Pixels are 32-bit
// 0xAARRGGBB, rows top-down.

#include "geometry/raster/pixel_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

// The image file (found through ResolveImagePath) put over the background and
// grown by `grow` transparent pixels on every side. False for an empty path
// and for a file that cannot be read, which is reported: the path followed by
// "cound not read!" when its size cannot be read, by " cound not load!" when
// its pixels cannot.
bool loadImageOverBackground(const std::string& path, uint32_t background, int grow, CPixelBuffer& out);

// The picture of the image file at exactly this path, as it is (alpha
// kept), in a buffer of rectangle (0, 0, width, height). False, reporting
// nothing, when it cannot be read: for the program's own pictures, whose
// absence leaves a window without one.
bool readImageFileQuietly(const std::string& path, CPixelBuffer& out);

// Messages of failed image reads, spelt as the program always showed them.
inline constexpr const char* kCouldNotReadSuffix = "cound not read!";
inline constexpr const char* kCouldNotLoadSuffix = " cound not load!";

} // namespace qm

// Fills target from the source (sw x sh pixels, rows of sw) by the tiling
// mode: target(x, y) = source(col[x], row[y]).
void BuildTileIndexMaps(int mode, const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                        CPixelBuffer& target);
