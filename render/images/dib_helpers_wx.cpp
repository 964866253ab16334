/*
 * Turns pixel buffers and image files into wxBitmap objects. Pixels pass through bitmapOf, which
 * works on a copy and gives an invalid bitmap for empty input, so a failed load and an empty
 * buffer look the same to the caller. The button colour is separate and kept after its first read,
 * so later changes of the system colours don't show.
 */
#include "render/images/dib_helpers_wx.h"

#include "geometry/raster/dib_wx.h"
#include "render/images/dib_pixels.h"

#include <wx/settings.h>

#include <vector>

namespace {

wxBitmap bitmapOf(const uint32_t* pixels, int width, int height, bool topDown, bool premultiply)
{
    if (!pixels || width <= 0 || height <= 0)
        return wxBitmap();
    // Premultiplying and flipping work in place, so they get a copy and the caller's pixels stay
    // unchanged.
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    if (premultiply)
        qm::premultiplyOpaque(copy.data(), copy.size());
    if (!topDown)
        qm::flipRows(copy.data(), width, height);
    return CreateDib32(copy.data(), width, height);
}

} // namespace

int BlitPixelsToDC(const CPixelBuffer& pixels, wxDC& dc, const wxPoint& point)
{
    wxBitmap bitmap = bitmapOf(pixels.Data(), pixels.Width(), pixels.Height(), true, false);
    if (!bitmap.IsOk())
        return 0;
    // The last argument asks for transparent drawing, so what lies under the bitmap can show
    // through.
    dc.DrawBitmap(bitmap, point, true);
    return pixels.Height();
}

wxBitmap CreateBitmapFromPixels(const CPixelBuffer& pixels, wxDC* /*dc*/, bool topDown, bool premultiply)
{
    return bitmapOf(pixels.Data(), pixels.Width(), pixels.Height(), topDown, premultiply);
}

wxBitmap LoadImageAsBitmap(const std::string& path, uint32_t background, bool topDown, int grow)
{
    CPixelBuffer pixels;
    if (!qm::loadImageOverBackground(path, background, grow, pixels))
        return wxBitmap();
    return bitmapOf(pixels.Data(), pixels.Width(), pixels.Height(), topDown, false);
}

wxBitmap LoadImageFileBitmap(const std::string& path)
{
    CPixelBuffer pixels;
    if (!qm::readImageFileQuietly(path, pixels))
        return wxBitmap();
    return bitmapOf(pixels.Data(), pixels.Width(), pixels.Height(), true, false);
}

uint32_t GetButtonFaceColor()
{
    static const uint32_t colour = [] {
        wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        // Red goes in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x00302010.
        return uint32_t(face.Blue()) << 16 | uint32_t(face.Green()) << 8 | face.Red();
    }();
    return colour;
}
