/*
 * Finds the file behind a texture or fill path and loads it through CImageFile. readTexture
 * searches a list of folders, while the two fill methods share a lookup that also filters by
 * extension. When a file has to be decoded, all three go through readFound, which reports
 * failures. A path without a file gives NotFound and no report; a file that cannot be read gives
 * Failed.
 */
#include "render/images/image_file_reader.h"

#include "platform/image_path.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "render/images/image_read_report.h"
#include "render/images/picture_cache.h"

namespace qm {
namespace {

// The whole picture of a found file; a size that cannot be read (or is
// empty) and pixels that cannot be loaded are reported with the file.
ImageReader::Result readFound(const std::string& file, LoadedImage& out)
{
    CImageFile image;
    image.Open(file);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!image.GetInfo(x, y, width, height) || width <= 0 || height <= 0) {
        reportImageReadFailure(file, file + kCouldNotReadSuffix);
        return ImageReader::Result::Failed;
    }
    // Casting width first makes the product size_t, so a large picture does not overflow 32-bit
    // arithmetic.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!image.ReadPixels(pixels.data(), width, height)) {
        reportImageReadFailure(file, file + kCouldNotLoadSuffix);
        return ImageReader::Result::Failed;
    }
    image.Close();
    out.pixels = std::move(pixels);
    out.width = width;
    out.height = height;
    return ImageReader::Result::Loaded;
}

} // namespace

ImageReader::Result ImageFileReader::readTexture(const std::string& path, const std::vector<std::string>& folders,
                                                 LoadedImage& out)
{
    std::string file;
    if (pathExists(path)) {
        file = path;
    } else {
        // The first folder with a match wins. If none has one, or the list is empty, file ends up
        // empty and the result is NotFound.
        for (const std::string& folder : folders) {
            file = ResolvePathInFolder(path, folder);
            if (!file.empty())
                break;
        }
    }
    if (file.empty())
        return Result::NotFound;
    return readFound(file, out);
}

namespace {

// The file of an image fill, or "" when there is none a reader handles.
std::string fillImageFile(const std::string& path)
{
    std::string resolved = ResolveImagePath(path);
    if (resolved.empty() || ImageTypeFromExtension(resolved) == kImageTypeUnknown)
        return std::string();
    return resolved;
}

} // namespace

ImageReader::Result ImageFileReader::readFillImage(const std::string& path, LoadedImage& out)
{
    const std::string file = fillImageFile(path);
    return file.empty() ? Result::NotFound : readFound(file, out);
}

ImageReader::Result ImageFileReader::viewFillImage(const std::string& path, LoadedImage& scratch, ImageView& view)
{
    const std::string file = fillImageFile(path);
    if (file.empty())
        return Result::NotFound;
    int32_t width = 0, height = 0;
    // On this route scratch stays untouched and the view points into the cache, so it holds only
    // until that entry is replaced or cleared.
    if (const uint32_t* cached = GetPictureCache().ViewAndWatch(file, width, height)) {
        view = ImageView{cached, width, height};
        return Result::Loaded;
    }
    const Result result = readFound(file, scratch);
    // Here the view points into scratch, which must outlive it and keep its pixel vector
    // unchanged.
    if (result == Result::Loaded)
        view = ImageView{scratch.pixels.data(), scratch.width, scratch.height};
    return result;
}

} // namespace qm
