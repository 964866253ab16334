#pragma once
// Windows and OS/2 bitmaps: the one header parser and pixel decoder behind
// the program's own BMP reader and the image kit's BMP and icon readers.
// Info headers of 12 bytes (OS/2 1.x), 16 to 64 bytes (OS/2 2.x) and 40 to
// 124 bytes (Windows 3 to 5); 1, 4 and 8-bit palette pictures, RLE4 and
// RLE8, 16-bit (5-5-5, or bit fields such as 5-6-5), 24-bit and 32-bit
// pictures (with bit fields). Rows are delivered bottom-up, as stored.

#include "platform/image/image_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qm {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
// The OS/2 1.x header: 16-bit sizes, 3-byte palette entries.
constexpr size_t kBmpCoreHeaderSize = 12;
constexpr uint32_t kBmpCompressionNone = 0;
constexpr uint32_t kBmpCompressionRle8 = 1;
constexpr uint32_t kBmpCompressionRle4 = 2;
constexpr uint32_t kBmpCompressionBitFields = 3;
constexpr uint32_t kBmpCompressionAlphaBitFields = 6;

struct BmpHeader
{
    uint32_t fileSize = 0;
    uint32_t dataOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    // Negative in files whose rows are stored top-down.
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
};

// The file header and the info header (any of the sizes above); false when
// the file is shorter or does not start with "BM".
bool parseBmpHeader(std::span<const uint8_t> file, BmpHeader& header);

// A bitmap whose headers, palette, masks and data length have been checked.
struct BmpLayout
{
    BmpHeader header;
    int32_t width = 0;
    int32_t height = 0; // rows of the picture (half the stored height for icons)
    bool topDown = false;
    bool runLength = false;
    // Colour masks of 16 and 32-bit pixels: red, green, blue, alpha (0: none).
    std::array<uint32_t, 4> masks{};
    // Palette as opaque BGRA; entries the file does not store are opaque black.
    std::array<uint32_t, 256> palette{};
    uint32_t paletteCount = 0;
    uint64_t dataOffset = 0;
    // Bytes of one stored row of an uncompressed picture.
    uint64_t rowBytes = 0;
    // Bytes the source holds from dataOffset on.
    uint64_t available = 0;
};

// Reads and checks a BMP file's headers. False with a short reason for a
// file that is not a bitmap this decoder reads, or whose data cannot hold
// the declared picture.
bool readBmpLayout(ImageSource& source, BmpLayout& layout, const char*& reason);
// The same for a bitmap without file header starting at dibOffset (icons:
// `icon` halves the stored height, which counts the AND mask too).
// pixelOffset is where the pixels start, or 0 for right after the palette.
bool readDibLayout(ImageSource& source, uint64_t dibOffset, uint64_t pixelOffset, bool icon, BmpLayout& layout,
                   const char*& reason);

// Decodes the whole picture into width x height BGRA pixels, rows bottom-up.
// Palette pictures are opaque; 32-bit pictures whose alpha is all zero
// (what most writers store in the fourth byte) come out opaque.
bool decodeBmpPixels(ImageSource& source, const BmpLayout& layout, uint32_t* bottomUp, const char*& reason);

// One stored uncompressed row as BGRA (alpha as stored for 32-bit rows).
// stream writes 24-bit rows past the cache (see bgrRowToBgra).
void bmpRowToBgra(const BmpLayout& layout, const uint8_t* src, uint32_t* dst, bool stream = false);

// Run-length data (RLE4 or RLE8) as palette indices, width x height bytes,
// rows bottom-up; pixels the data skips keep index 0. False when the data
// ends before the picture is complete.
bool decodeBmpRunLength(const BmpLayout& layout, const uint8_t* data, size_t size, uint8_t* indices);

} // namespace qm
