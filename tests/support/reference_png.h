#pragma once
// Reference pictures of the render tests: 32-bit pixels to and from PNG
// files through the image kit (straight BGRA, alpha kept), with the colour of
// transparent pixels cleared so that it never counts.

#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"

#include <string>
#include <vector>

namespace qm::test {

// The colour of a transparent pixel says nothing: it is stored as 0.
inline std::vector<uint32_t> canonicalPixels(const CPixelBuffer& b)
{
    std::vector<uint32_t> out(b.Data(), b.Data() + b.PixelCount());
    for (uint32_t& p : out)
        if ((p >> 24) == 0)
            p = 0;
    return out;
}

inline bool writeReferencePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    CxImage image;
    return image.CreateFromBgra32(width, height, reinterpret_cast<const uint8_t*>(pixels.data())) &&
           image.Save(path.c_str(), qm::kImageFormatPng);
}

inline bool readReferencePng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels)
{
    CxImage image;
    if (!image.Load(path.c_str(), qm::kImageFormatPng) || image.GetBpp() != 24 || !image.AlphaIsValid())
        return false;
    width = image.GetWidth();
    height = image.GetHeight();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Kit rows run bottom-up.
        const uint8_t* bgr = image.GetBits(height - 1 - y);
        const uint8_t* alpha = image.AlphaGetPointer(height - 1 - y);
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                uint32_t(alpha[x]) << 24 | uint32_t(bgr[3 * x + 2]) << 16 | uint32_t(bgr[3 * x + 1]) << 8 | bgr[3 * x];
    }
    return true;
}

} // namespace qm::test
