#pragma once
// The program's image reader: files found as stored or by name in the
// folders beside the executable, read through the image-file class, and
// failed reads reported once until the file changes.

#include "render/material/image_reader.h"

namespace qm {

class ImageFileReader : public ImageReader
{
public:
    Result readTexture(const std::string& path, const std::vector<std::string>& folders, LoadedImage& out) override;
    Result readFillImage(const std::string& path, LoadedImage& out) override;
    // A picture in the picture cache is shown where it lies (a 12-megapixel
    // picture is 48 MB a copy would move for every preview).
    Result viewFillImage(const std::string& path, LoadedImage& scratch, ImageView& view) override;
};

} // namespace qm
