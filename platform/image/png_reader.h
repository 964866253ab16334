#pragma once
// Our own decoder for the PNG files most pictures are: 8-bit RGB or RGBA
// without a transparency chunk, not interlaced (what our writer and most
// programs write). The compressed data is inflated whole by libdeflate and
// the rows are unfiltered with vector code, straight into the kit's rows.
// Any other file, and any file whose structure is not exactly one that
// libpng reads without complaint, is left to libpng, so the pixels and the
// verdict on a damaged file are libpng's either way.

#include <cstddef>
#include <cstdint>

class CxImage;

namespace qm::kit {

// Decodes data into image when this reader takes the file: true then. False
// (image left as it was or emptied) when the file is one for libpng.
bool decodePngDirect(CxImage& image, const uint8_t* data, size_t size);

// The bytes past width x height pixels that decodePngPixels works in.
size_t pngPixelsSpareBytes(int width, int height);

// Decodes data straight into target's width x height 32-bit pixels
// (0xAARRGGBB, rows top-down; alpha 255 without an alpha channel) when this
// reader takes the file and it is of that size: the compressed rows are
// inflated into the far end of target (targetBytes, at least the pixels and
// pngPixelsSpareBytes) and undone row by row into place ahead of them, so
// the picture is never held twice. False (target's bytes undefined) when the
// file is one for libpng.
bool decodePngPixelsDirect(const uint8_t* data, size_t size, uint32_t* target, size_t targetBytes, int width,
                           int height);

// The PNG filter types undone on one row of rowBytes bytes, bpp bytes a
// pixel (3 or 4): cur receives the row, prev is the row above as undone
// (zeros for the first row). False for an unknown filter type. cur must
// have 4 bytes of room past rowBytes.
bool unfilterPngRow(int filter, const uint8_t* filtered, const uint8_t* prev, uint8_t* cur, size_t rowBytes, int bpp);

} // namespace qm::kit
