#pragma once
// The program's own Truevision TGA reader (uncompressed colour-mapped,
// true-colour and grey images) and writer (32-bit, top-down). Pixels are
// 32-bit BGRA, rows top-down. Run-length TGA files are refused here; the
// caller hands them to the image kit.

#include "render/images/codec_io.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

constexpr size_t kTgaHeaderSize = 18;
constexpr uint8_t kTgaTypeColourMapped = 1;
constexpr uint8_t kTgaTypeTrueColour = 2;
constexpr uint8_t kTgaTypeGrey = 3;
constexpr uint8_t kTgaDescriptorRightToLeft = 0x10;
constexpr uint8_t kTgaDescriptorTopToBottom = 0x20;
// What the writer stores: top-to-bottom rows, 8 alpha bits.
constexpr uint8_t kTgaWriterDescriptor = 0x28;
constexpr uint8_t kTgaWriterDepth = 32;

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

// Decodes a whole TGA file held in memory into target, which holds width x
// height pixels. False, with target untouched, when the file is refused, is
// short, or its size is not width x height.
// Only a file that shrinks while it is read can fail after target was
// written to.
bool decodeTga(std::span<const uint8_t> file, uint32_t* target, int32_t width, int32_t height);
bool decodeTga(ImageSource& source, uint32_t* target, int32_t width, int32_t height);

// The bytes WriteTga stores. False when the size cannot be stored.
bool encodeTga(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height, const uint32_t* pixels,
               std::vector<uint8_t>& out);

} // namespace qm

// Header probe: info = x origin, y origin, width, height, pixel depth, 0, 0.
// 1, or 0 when the file cannot be read, is shorter than a header or claims a
// size beyond the decoder's limits.
int ReadTgaHeader(const std::string& path, qm::ImageInfo& info);
// Decodes into the caller's buffer of width x height pixels (the size the
// probe reported; a file that has changed size since then fails). 1 or 0.
int ReadTga(const std::string& path, uint32_t* target, int32_t width, int32_t height);
// 32-bit uncompressed, top-down. 1 or 0 (including any write or close error).
int WriteTga(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
             const uint32_t* pixels);
