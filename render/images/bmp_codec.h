#pragma once
// The program's own Windows BMP reader (1, 4, 8, 24 and 32 bits, RLE4 and
// RLE8) and 24-bit writer. Pixels are 32-bit BGRA; the reader delivers rows
// bottom-up as the file stores them, the writer takes them top-down.

#include "render/images/codec_io.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
constexpr uint32_t kBmpCompressionNone = 0;
constexpr uint32_t kBmpCompressionRle8 = 1;
constexpr uint32_t kBmpCompressionRle4 = 2;
constexpr uint32_t kBmpCompressionBitFields = 3;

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

// Both headers; false when the file is shorter or does not start with "BM".
bool parseBmpHeader(std::span<const uint8_t> file, BmpHeader& header);

// Decodes a whole BMP file held in memory into width x height pixels, rows
// bottom-up. False (pixels emptied and freed) when the file is refused or damaged.
// A block the caller passes in is reused when it is large enough.
bool decodeBmp(std::span<const uint8_t> file, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
bool decodeBmp(ImageSource& source, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

// The bytes WriteBmp stores: 24 bits, bottom-up rows padded to 4 bytes.
bool encodeBmp(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& out);

} // namespace qm

// Header probe: info = 0, 0, width, height (its magnitude), bit count,
// compression, 0. 1 when the file starts with "BM", holds both headers and
// its size is within the decoder's limits (a zero size passes), else 0.
int ReadBmpHeader(const std::string& path, qm::ImageInfo& info);
// Decodes into a new block of width x height pixels, rows bottom-up. 1, or 0
// with the block emptied.
int ReadBmp(const std::string& path, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
// 24 bits per pixel from top-down pixels. 1 or 0 (including any write or
// close error).
int WriteBmp(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels);
