#pragma once
// A display bitmap made from a block of the program's 32-bit pixels.

#include <wx/bitmap.h>

#include <cstdint>

// pixels: width x height values 0xAARRGGBB (bytes B, G, R, A), rows top-down,
// not premultiplied. The bitmap keeps the alpha. Null pixels or an empty size
// give an invalid bitmap (IsOk() false).
wxBitmap CreateDib32(const uint32_t* pixels, int width, int height);
