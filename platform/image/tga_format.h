#pragma once
// Truevision TGA files: the one header parser and pixel decoder behind both
// the program's own TGA reader and the image kit's. Pixels come out as 32-bit
// BGRA, rows top-down, whatever order the file stores them in.

#include "platform/image/image_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qm {

constexpr size_t kTgaHeaderSize = 18;
constexpr uint8_t kTgaTypeColourMapped = 1;
constexpr uint8_t kTgaTypeTrueColour = 2;
constexpr uint8_t kTgaTypeGrey = 3;
// Added to a type for run-length coded pixels (9, 10, 11).
constexpr uint8_t kTgaTypeRunLength = 8;
constexpr uint8_t kTgaDescriptorRightToLeft = 0x10;
constexpr uint8_t kTgaDescriptorTopToBottom = 0x20;
// Low four descriptor bits: attribute (alpha) bits per pixel.
constexpr uint8_t kTgaDescriptorAlphaBits = 0x0F;

struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 0;
    uint8_t descriptor = 0;
};

// The 18 header bytes; false when the file is shorter.
bool parseTgaHeader(std::span<const uint8_t> file, TgaHeader& header);

// Which files a reader takes.
enum class TgaFiles
{
    // Uncompressed colour-mapped (8-bit), true-colour (16, 24, 32-bit) and
    // grey (1, 8-bit) pictures with maps of 24 or 32-bit entries.
    Uncompressed,
    // Those, the run-length kinds, 15-bit pixels and 15 or 16-bit map entries.
    All,
};

// A TGA file whose header, map and data length have been checked.
struct TgaLayout
{
    TgaHeader header;
    bool runLength = false;
    // Stored bytes a pixel; 0 for 1-bit pictures.
    uint32_t pixelBytes = 0;
    // Bytes of one stored row of an uncompressed picture.
    uint64_t rowBytes = 0;
    uint64_t dataOffset = 0;
    // The pixels carry alpha (32-bit pixels or 32-bit map entries).
    bool alpha = false;
    // The colour map from its first entry, or a grey ramp for grey pictures;
    // entries the file does not store are opaque black.
    std::array<uint32_t, 256> table{};
};

// Reads the header and the colour map and checks that the rest of the file
// can hold the declared picture, without allocating it. False, with a short
// reason, for a file the reader does not take or a short file.
bool readTgaLayout(ImageSource& source, TgaFiles files, TgaLayout& layout, const char*& reason);

// Decodes the picture into width x height pixels (the header's size), 32-bit
// BGRA, rows top-down. Uncompressed data was checked by readTgaLayout, so
// only a file that shrinks meanwhile fails after target was written to;
// run-length data that ends early fails with the target partly written.
// 32-bit pixels of a file that declares no alpha bits and whose fourth bytes
// are all zero come out opaque: such writers do not store alpha at all.
bool decodeTgaPixels(ImageSource& source, const TgaLayout& layout, uint32_t* target, const char*& reason);

} // namespace qm
