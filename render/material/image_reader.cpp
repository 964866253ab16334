/*
 * Keeps the one process-wide image reader and supplies the default view of a fill image, for
 * readers that show no picture of their own.
 */
#include "render/material/image_reader.h"

namespace qm {
namespace {

ImageReader*& installedReader()
{
    static ImageReader* source = nullptr;
    return source;
}

} // namespace

ImageReader::Result ImageReader::viewFillImage(const std::string& path, LoadedImage& scratch, ImageView& view)
{
    const Result result = readFillImage(path, scratch);
    // The view points into scratch, so scratch must stay alive and unchanged while the view is
    // used.
    if (result == Result::Loaded)
        view = ImageView{scratch.pixels.data(), scratch.width, scratch.height};
    return result;
}

MissingImageReader::MissingImageReader()
    : std::logic_error("an image file was asked for and no image reader is installed")
{}

void setImageReader(ImageReader* source)
{
    installedReader() = source;
}

ImageReader& imageReader()
{
    if (!installedReader())
        throw MissingImageReader();
    return *installedReader();
}

} // namespace qm
