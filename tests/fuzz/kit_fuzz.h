#pragma once
// The body of the image kit's fuzz targets: any input must be probed and
// decoded or refused without touching memory outside the picture, and a
// picture the decoder delivers must have the size the header probe promised.
#include "platform/image/ximage.h"

#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

// Pictures beyond this only exercise allocation; they would slow the run.
constexpr int64_t kMaxFuzzPixels = int64_t(1) << 20;

inline int fuzzKitFormat(const uint8_t* data, size_t size, int format)
{
    ImageHeader header;
    const bool probed = CxImage::Probe(data, size, format, header);
    if (probed && int64_t(header.width) * header.height > kMaxFuzzPixels)
        return 0;
    CxImage image;
    if (!image.Decode(data, size, format) || !image.IsValid())
        return 0;
    if (!probed || image.GetWidth() != header.width || image.GetHeight() != header.height)
        __builtin_trap();
    // Touch pixels so that a wrong size shows up as a bad read.
    volatile unsigned sum = 0;
    for (int y = 0; y < image.GetHeight(); y += 7)
        for (int x = 0; x < image.GetWidth(); x += 7)
            sum = sum + image.GetPixelColor(x, y).rgbRed;
    return 0;
}

} // namespace qm::fuzz
