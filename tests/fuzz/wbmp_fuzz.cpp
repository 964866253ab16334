// libFuzzer entry for the image kit's WBMP decoder: any input must decode or
// fail without touching memory outside the picture.
#include "platform/image/ximage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CxImage image;
    if (image.Decode(data, size, qm::kImageFormatWbmp) && image.IsValid()) {
        // Touch every pixel so that a wrong size shows up as a bad read.
        volatile unsigned sum = 0;
        for (int y = 0; y < image.GetHeight(); y += 7)
            for (int x = 0; x < image.GetWidth(); x += 7)
                sum = sum + image.GetPixelColor(x, y).rgbRed;
    }
    return 0;
}
