/*
 * Repacks 32-bit pixels into the three-byte RGB buffer of a wxImage and makes a bitmap from it.
 */
#include "ui/color/color_paint_wx.h"

#include <wx/image.h>

namespace qm {

wxBitmap OpaqueBitmapFromPixels(const std::vector<uint32_t>& pixels, int width, int height)
{
    // Widening width before the multiplication keeps a large product from overflowing int.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return wxBitmap();
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (size_t n = 0, count = static_cast<size_t>(width) * height; n < count; ++n) {
        const uint32_t p = pixels[n];
        // Pixel 0xFF112233 is stored as the bytes 0x11, 0x22, 0x33.
        rgb[3 * n] = static_cast<unsigned char>((p >> 16) & 0xFF);
        rgb[3 * n + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
        rgb[3 * n + 2] = static_cast<unsigned char>(p & 0xFF);
    }
    return wxBitmap(image);
}

} // namespace qm
