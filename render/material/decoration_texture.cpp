/*
 * Turns image files into 8-bit grey buffers for decorations, brushes and masks. Both loaders end
 * in loadTexture, which asks the installed image reader for the pixels and hands them to
 * greyTexture for sampling, inversion and contrast, in that order. An image that cannot be read or
 * that scales to nothing gives null, while a missing image reader throws, so a reader must be
 * installed before the first load with a path.
 */
#include "render/material/decoration_texture.h"

#include "geometry/raster/mask_buffer.h"
#include "platform/image_path.h"
#include "render/material/image_reader.h"

#include <algorithm>
#include <vector>

namespace {

// The folders beside the executable where a moved texture of the kind is
// looked for, in order.
std::vector<std::string> foldersOfKind(int kind)
{
    switch (kind) {
    case kTextureKindPattern:
        return {qm::kPatternFolder};
    case kTextureKindBrush:
        // Brush textures may also be material textures.
        return {qm::kBrushTextureFolder, qm::kMaterialFolder};
    case kTextureKindMaterial:
        return {qm::kMaterialFolder};
    default:
        return {qm::kMaskFolder};
    }
}

// The grey texture of a read image; contrast by contrastKind.
std::unique_ptr<CMaskBuffer> greyTexture(const qm::LoadedImage& image, float contrast, int contrastKind, float scale,
                                         int invert);

// lookupKind only picks the folders, while contrastKind steers inversion and contrast, so a mask
// can be looked up among the masks and still take the material contrast.
std::unique_ptr<CMaskBuffer> loadTexture(const std::string& path, int lookupKind, float contrast, int contrastKind,
                                         float scale, int invert)
{
    if (path.empty())
        return nullptr;
    qm::LoadedImage image;
    if (qm::imageReader().readTexture(path, foldersOfKind(lookupKind), image) != qm::ImageReader::Result::Loaded)
        return nullptr;
    return greyTexture(image, contrast, contrastKind, scale, invert);
}

} // namespace

namespace qm {

void applyTextureContrast(uint8_t* bytes, size_t count, float contrast, int kind)
{
    if (contrast == 0.0f)
        return;
    // With contrast -0.5 the factor f is 0.75, so byte 200 becomes 182 as a material (128 + 0.75 x
    // 72) and 150 as any other kind. With contrast 1, f is 2 and byte 200 stops at 255 either way.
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
    return loadTexture(path, kind, contrast, kind, scale, invert);
}

std::unique_ptr<CMaskBuffer> LoadMaskTexture(const std::string& path, float contrast)
{
    return loadTexture(path, kTextureKindMask, contrast, kTextureKindMaterial, 1.0f, 0);
}

namespace {

std::unique_ptr<CMaskBuffer> greyTexture(const qm::LoadedImage& image, float contrast, int kind, float scale,
                                         int invert)
{
    const int width = image.width;
    const int height = image.height;
    const std::vector<uint32_t>& pixels = image.pixels;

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
    // Output column i takes source column i x width / outWidth, rounded down: 4 columns scaled by
    // 0.5 read columns 0 and 2. The product is 64-bit because it can pass the int range, and the
    // result stays below width.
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
    // Inversion comes before contrast because the contrast step cuts at 255: with contrast 1, byte
    // 200 gives 55 and then 110, while the other order would give 0.
    if (kind == kTextureKindPattern && invert)
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(255 - out[i]);
    qm::applyTextureContrast(out, count, contrast, kind);
    return texture;
}

} // namespace
