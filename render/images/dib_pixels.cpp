/*
 * Loads an image file into a pixel buffer, either blended over a background colour with error
 * messages, or unchanged and silent. Both functions run CImageFile through Open, GetInfo,
 * ReadPixels and Close, and fill a local buffer that is moved to the caller only on success, so a
 * failure leaves out as it was.
 */
#include "render/images/dib_pixels.h"

#include "platform/error_report.h"
#include "platform/image_path.h"
#include "render/images/image_file.h"

namespace qm {

bool loadImageOverBackground(const std::string& path, uint32_t background, int grow, CPixelBuffer& out)
{
    if (path.empty())
        return false;
    // The message names the file as stored when no file of its name was found.
    std::string resolved = ResolveImagePath(path);
    const std::string& shown = resolved.empty() ? path : resolved;
    CImageFile file;
    // The result of Open is not tested: after a failure GetInfo returns 0, and the message is
    // given there.
    file.Open(resolved);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!file.GetInfo(x, y, width, height)) {
        ReportError(shown + kCouldNotReadSuffix);
        return false;
    }
    CPixelBuffer pixels;
    if (width > 0 && height > 0)
        pixels = CPixelBuffer(Rect{0, 0, width, height});
    if (!pixels.Data() || !file.ReadPixels(pixels.Data(), width, height)) {
        ReportError(shown + kCouldNotLoadSuffix);
        return false;
    }
    file.Close();
    compositeOverBackground(pixels.Data(), pixels.PixelCount(), background);
    // Growing comes after the blending, so the background colour does not fill the new margin.
    if (grow > 0)
        pixels.Inflate(grow, grow);
    out = std::move(pixels);
    return true;
}

bool readImageFileQuietly(const std::string& path, CPixelBuffer& out)
{
    CImageFile file;
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!file.Open(path) || !file.GetInfo(x, y, width, height) || width <= 0 || height <= 0)
        return false;
    CPixelBuffer pixels(Rect{0, 0, width, height});
    if (!pixels.Data() || !file.ReadPixels(pixels.Data(), width, height))
        return false;
    file.Close();
    out = std::move(pixels);
    return true;
}

} // namespace qm
