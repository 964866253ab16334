#pragma once
// Image files into the scene: the pixels of any file the image-file class
// reads, whole or a piece, as one paint object (CScene::ImportImageFile is
// defined in image_import.cpp).

#include "geometry/raster/pixel_buffer.h"
#include "platform/int_geometry.h"

#include <string>

namespace qm {

// Why readImagePixels gave no pixels.
enum class ImageImportResult
{
    Read,
    Missing,    // no such file, or no image type for its name: not reported
    Unreadable, // the header cannot be read or gives an impossible size
    Unloadable, // the pixels cannot be decoded
    EmptyPart   // the piece asked for lies outside the image
};

// Reads the image at path into pixels (rectangle (0, 0, w, h)); a part that
// is not the empty rectangle is clipped to the image and only that piece
// comes back (rectangle (0, 0, its width, its height)). The size is checked
// against the program's pixel limits before anything is allocated.
ImageImportResult readImagePixels(const std::string& path, const Rect& part, CPixelBuffer& pixels);

// The message for a result that is reported, with the path; "" for the
// others.
std::string imageImportMessage(const std::string& path, ImageImportResult result);

} // namespace qm
