#pragma once
// Pixel buffers as display bitmaps: wxBitmap stands in for the device
// bitmaps the program draws with and wxDC for the device context.

#include "geometry/raster/pixel_buffer.h"

#include <wx/bitmap.h>
#include <wx/dc.h>

#include <cstdint>
#include <string>

// Draws the buffer with its top row at the point. Returns the number of rows
// drawn (0 for an empty buffer).
int BlitPixelsToDC(const CPixelBuffer& pixels, wxDC& dc, const wxPoint& point);

// A bitmap of the buffer's pixels, with alpha. Without topDown the rows are
// taken bottom-up (the picture appears upside down). With premultiply, colour
// channels are multiplied by alpha and the bitmap is opaque. The DC is not
// needed on this platform; it may be null. Invalid for an empty buffer.
wxBitmap CreateBitmapFromPixels(const CPixelBuffer& pixels, wxDC* dc, bool topDown, bool premultiply);

// The image file (resolved with ResolveImagePath) put over the background
// colour (0xAARRGGBB) and grown by `grow` transparent pixels on every side.
// An invalid bitmap for an empty path or a file that cannot be read; the
// failure is reported through qm::ReportError (the path followed by
// "cound not read!" or " cound not load!").
wxBitmap LoadImageAsBitmap(const std::string& path, uint32_t background, bool topDown, int grow);

// The image file at exactly this path as a bitmap with its alpha; an invalid
// bitmap, reporting nothing, when it cannot be read.
wxBitmap LoadImageFileBitmap(const std::string& path);

// The button-face colour as a Windows COLORREF (0x00BBGGRR), read once.
uint32_t GetButtonFaceColor();
