#pragma once
// The program's own Windows BMP reader and 24-bit writer. Pixels are 32-bit
// BGRA; the reader delivers rows bottom-up as the file stores them, the
// writer takes them top-down. The header parser and pixel decoder are the
// image kit's (platform/image/bmp_format.h): 1, 4, 8, 16, 24 and 32 bits, RLE4,
// RLE8 and bit fields, Windows and OS/2 headers.

#include "platform/image/bmp_format.h"
#include "render/images/codec_io.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// Decodes a whole BMP file held in memory into width x height pixels, rows
// bottom-up. False (pixels emptied and freed) when the file is refused or damaged.
// A block the caller passes in is reused when it is large enough.
bool decodeBmp(std::span<const uint8_t> file, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
bool decodeBmp(ImageSource& source, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

// The bytes WriteBmp stores: 24 bits, bottom-up rows padded to 4 bytes.
bool encodeBmp(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& out);

} // namespace qm

// Header probe: info = 0, 0, width, height (its magnitude), bit count,
// compression, 0. 1 when the file is a bitmap the decoder reads, its size is
// within the limits and its data can hold that size, else 0.
int ReadBmpHeader(const std::string& path, qm::ImageInfo& info);
// Decodes into a new block of width x height pixels, rows bottom-up. 1, or 0
// with the block emptied.
int ReadBmp(const std::string& path, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
// 24 bits per pixel from top-down pixels. 1 or 0 (including any write or
// close error).
int WriteBmp(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels);
