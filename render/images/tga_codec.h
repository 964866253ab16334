#pragma once
// The program's own Truevision TGA reader (uncompressed colour-mapped,
// true-colour and grey images) and writer (32-bit, top-down). Pixels are
// 32-bit BGRA, rows top-down. The header parser and pixel decoder are the
// image kit's (platform/image/tga_format.h); run-length files are refused by the
// own reader and read by the kit's rules (ReadTgaAnyKind).

#include "platform/image/tga_format.h"
#include "render/images/codec_io.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// What the writer stores: top-to-bottom rows, 8 alpha bits.
constexpr uint8_t kTgaWriterDescriptor = 0x28;
constexpr uint8_t kTgaWriterDepth = 32;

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
// 1 when the file is a TGA picture the own reader or the kit's rules decode
// and holds enough data for its declared size; else 0.
int ReadTgaHeader(const std::string& path, qm::ImageInfo& info);
// Decodes into the caller's buffer of width x height pixels (the size the
// probe reported; a file that has changed size since then fails). 1 or 0.
int ReadTga(const std::string& path, uint32_t* target, int32_t width, int32_t height);
// The same by the image kit's rules: run-length files too, alpha kept.
int ReadTgaAnyKind(const std::string& path, uint32_t* target, int32_t width, int32_t height);
// 32-bit uncompressed, top-down. 1 or 0 (including any write or close error).
int WriteTga(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
             const uint32_t* pixels);
