#pragma once
// Grey textures of decorations and brushes, read from image files. A stored
// path that no longer exists is looked up by its file name in the folder
// beside the executable that belongs to the texture's kind.

#include <cstdint>
#include <memory>
#include <string>

class CMaskBuffer;

// Texture kinds; any other value is a mask texture.
constexpr int kTextureKindMaterial = 0;
constexpr int kTextureKindBrush = 10;
constexpr int kTextureKindPattern = 11;
constexpr int kTextureKindMask = 1;

// The red byte of every pixel of the image, scaled by nearest sampling when
// scale is not 1, inverted for an inverted pattern and given the contrast.
// Null for an empty path, a file found nowhere, a size that scales to
// nothing, and an unreadable file (reported once until it changes).
std::unique_ptr<CMaskBuffer> LoadDecorationTexture(const std::string& path, float contrast, int kind, float scale,
                                                   int invert);

// The mask texture of a decoration set: a moved file is looked up in the
// mask folder, as the set itself resolves the path when it is read, and the
// contrast spreads round 128 as for material textures (the look stored sets
// were made with).
std::unique_ptr<CMaskBuffer> LoadMaskTexture(const std::string& path, float contrast);

namespace qm {

// The contrast step over raw bytes: material textures spread round 128,
// other kinds are multiplied. Negative contrast counts half.
void applyTextureContrast(uint8_t* bytes, size_t count, float contrast, int kind);

} // namespace qm
