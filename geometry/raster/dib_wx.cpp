/*
 * Copies packed pixels into an image's separate colour and alpha planes, then converts that image
 * to a bitmap.
 */
#include "geometry/raster/dib_wx.h"

#include <wx/image.h>

#include <cstddef>

namespace {

// Splits packed ARGB into wxImage's separate RGB triplets and alpha plane.
void splitArgb(const uint32_t* src, size_t count, unsigned char* rgb, unsigned char* alpha)
{
    for (size_t i = 0; i < count; ++i) {
        // 0x80FF4020 becomes colour bytes FF, 40, 20 and alpha 80.
        uint32_t px = src[i];
        rgb[3 * i] = static_cast<unsigned char>(px >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(px >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(px);
        alpha[i] = static_cast<unsigned char>(px >> 24);
    }
}

} // namespace

wxBitmap CreateDib32(const uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return wxBitmap();
    // Passing false skips zeroing the colour bytes, since splitArgb overwrites them all.
    wxImage image(width, height, false);
    if (!image.IsOk())
        return wxBitmap();
    // Without this GetAlpha() returns null, and splitArgb would write through it.
    image.InitAlpha();
    splitArgb(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), image.GetData(), image.GetAlpha());
    return wxBitmap(image, 32);
}
