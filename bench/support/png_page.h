#pragma once
// Writes 32-bit ARGB pixels (rows top-down) over white paper, with a margin
// of paper around them, as a PNG: the output of the demo programs.

#include "platform/image/ximage.h"

#include <cstdint>
#include <string>

namespace qm::bench {

inline bool writePngOverWhite(const uint32_t* pixels, int width, int height, int margin, const std::string& path)
{
    constexpr uint32_t kPaper = 0xffffffff;
    const int w = width + 2 * margin, h = height + 2 * margin;
    CxImage image;
    if (!image.Create(w, h, 24))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - margin, sy = y - margin;
            uint32_t c = 0;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                c = pixels[static_cast<size_t>(sy) * width + sx];
            const uint32_t a = c >> 24;
            auto channel = [&](int shift) {
                const uint32_t s = (c >> shift) & 0xFF, d = (kPaper >> shift) & 0xFF;
                return static_cast<uint8_t>((s * a + d * (255 - a)) / 255);
            };
            qm::RgbQuad q;
            q.rgbBlue = channel(0);
            q.rgbGreen = channel(8);
            q.rgbRed = channel(16);
            // The kit's rows run bottom-up.
            image.SetPixelColor(x, h - 1 - y, q);
        }
    return image.Save(path.c_str(), qm::kImageFormatPng);
}

} // namespace qm::bench
