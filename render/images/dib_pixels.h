#pragma once
// Pixel work behind the bitmap helpers (render/images/dib_helpers_wx.h):
// loading an image file over a background colour. The pixel rules it uses
// (tiling, composing over a colour, flipping) are geometry/raster's.

#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_tiling.h"

#include <string>

namespace qm {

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
