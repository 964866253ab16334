#include "render/material/decoration_texture.h"

#include "geometry/raster/mask_buffer.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "render/images/image_path.h"
#include "render/images/image_read_report.h"

#include <algorithm>
#include <vector>

namespace {

const char* folderOfKind(int kind)
{
    switch (kind) {
    case kTextureKindPattern:
        return qm::kPatternFolder;
    case kTextureKindBrush:
        return qm::kBrushTextureFolder;
    case kTextureKindMaterial:
        return qm::kMaterialFolder;
    default:
        return qm::kMaskFolder;
    }
}

std::string findTexture(const std::string& path, int kind)
{
    if (qm::pathExists(path))
        return path;
    std::string found = ResolvePathInFolder(path, folderOfKind(kind));
    // Brush textures may also be material textures.
    if (found.empty() && kind == kTextureKindBrush)
        found = ResolvePathInFolder(path, qm::kMaterialFolder);
    return found;
}

// The grey texture of a found file; contrast by contrastKind.
std::unique_ptr<CMaskBuffer> loadGreyTexture(const std::string& file, float contrast, int contrastKind, float scale,
                                             int invert);

} // namespace

namespace qm {

void applyTextureContrast(uint8_t* bytes, size_t count, float contrast, int kind)
{
    if (contrast == 0.0f)
        return;
    const float f = (contrast < 0.0f ? contrast * 0.5f : contrast) + 1.0f;
    for (size_t i = 0; i < count; ++i) {
        const float v = static_cast<float>(bytes[i]);
        float r;
        if (kind == kTextureKindMaterial)
            r = v <= 128.0f ? 128.0f - f * (128.0f - v) : 128.0f + f * (v - 128.0f);
        else
            r = f * v;
        bytes[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(r), 0, 255));
    }
}

} // namespace qm

std::unique_ptr<CMaskBuffer> LoadDecorationTexture(const std::string& path, float contrast, int kind, float scale,
                                                   int invert)
{
    if (path.empty())
        return nullptr;
    const std::string file = findTexture(path, kind);
    if (file.empty())
        return nullptr;
    return loadGreyTexture(file, contrast, kind, scale, invert);
}

std::unique_ptr<CMaskBuffer> LoadMaskTexture(const std::string& path, float contrast)
{
    if (path.empty())
        return nullptr;
    const std::string file = findTexture(path, kTextureKindMask);
    if (file.empty())
        return nullptr;
    return loadGreyTexture(file, contrast, kTextureKindMaterial, 1.0f, 0);
}

namespace {

std::unique_ptr<CMaskBuffer> loadGreyTexture(const std::string& file, float contrast, int kind, float scale, int invert)
{
    CImageFile image;
    image.Open(file);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!image.GetInfo(x, y, width, height) || width <= 0 || height <= 0) {
        qm::reportImageReadFailure(file, file + qm::kCouldNotReadSuffix);
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!image.ReadPixels(pixels.data(), width, height)) {
        qm::reportImageReadFailure(file, file + qm::kCouldNotLoadSuffix);
        return nullptr;
    }
    image.Close();

    int outWidth = width;
    int outHeight = height;
    if (scale != 1.0f) {
        outWidth = static_cast<int>(static_cast<float>(width) * scale);
        outHeight = static_cast<int>(scale * static_cast<float>(height));
        if (outWidth <= 0 || outHeight <= 0)
            return nullptr;
    }
    auto texture = std::make_unique<CMaskBuffer>(outWidth, outHeight);
    uint8_t* out = texture->Data();
    std::vector<int> columns(static_cast<size_t>(outWidth));
    for (int i = 0; i < outWidth; ++i)
        columns[i] = static_cast<int>(static_cast<int64_t>(i) * width / outWidth);
    for (int row = 0; row < outHeight; ++row) {
        const uint32_t* src =
            pixels.data() + static_cast<size_t>(static_cast<int64_t>(row) * height / outHeight) * width;
        uint8_t* dst = out + static_cast<size_t>(row) * outWidth;
        for (int i = 0; i < outWidth; ++i)
            dst[i] = static_cast<uint8_t>(src[columns[i]] >> 16);
    }
    const size_t count = static_cast<size_t>(outWidth) * outHeight;
    if (kind == kTextureKindPattern && invert)
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(255 - out[i]);
    qm::applyTextureContrast(out, count, contrast, kind);
    return texture;
}

} // namespace
