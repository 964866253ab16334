#include "render/material/image_reader.h"

namespace qm {
namespace {

ImageReader*& installedReader()
{
    static ImageReader* source = nullptr;
    return source;
}

} // namespace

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
