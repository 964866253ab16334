#include "render/images/tga_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr size_t kTableEntries = 256;

uint16_t word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void putWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void convertIndexedRow(const uint8_t* src, uint32_t* dst, int32_t width, const uint32_t* table)
{
    for (int32_t x = 0; x < width; ++x)
        dst[x] = table[src[x]];
}

void convert555Row(const uint8_t* src, uint32_t* dst, int32_t width)
{
    for (int32_t x = 0; x < width; ++x) {
        uint32_t v = static_cast<uint32_t>(src[2 * x]) | (static_cast<uint32_t>(src[2 * x + 1]) << 8);
        uint32_t b = (v & 0x1Fu) << 3;
        uint32_t g = ((v >> 5) & 0x1Fu) << 3;
        uint32_t r = ((v >> 10) & 0x1Fu) << 3;
        dst[x] = kOpaqueBlack | (r << 16) | (g << 8) | b;
    }
}

// Loads four bytes per pixel and forces alpha: every pixel but the last may
// read one byte past its own three, which still lies inside the row.
void convertBgrRow(const uint8_t* src, uint32_t* dst, int32_t width)
{
    if (width <= 0)
        return;
    for (int32_t x = 0; x + 1 < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 3 * static_cast<size_t>(x), 4);
        dst[x] = v | kOpaqueBlack;
    }
    const uint8_t* last = src + 3 * static_cast<size_t>(width - 1);
    dst[width - 1] = kOpaqueBlack | (uint32_t(last[2]) << 16) | (uint32_t(last[1]) << 8) | last[0];
}

void convertMonoRow(const uint8_t* src, uint32_t* dst, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? kOpaqueWhite : kOpaqueBlack;
}

} // namespace

bool parseTgaHeader(std::span<const uint8_t> file, TgaHeader& h)
{
    if (file.size() < kTgaHeaderSize)
        return false;
    const uint8_t* p = file.data();
    h.idLength = p[0];
    h.colourMapType = p[1];
    h.imageType = p[2];
    h.mapFirstEntry = word(p + 3);
    h.mapLength = word(p + 5);
    h.mapEntrySize = p[7];
    h.xOrigin = word(p + 8);
    h.yOrigin = word(p + 10);
    h.width = word(p + 12);
    h.height = word(p + 14);
    h.depth = p[16];
    h.descriptor = p[17];
    return true;
}

bool decodeTga(std::span<const uint8_t> file, uint32_t* target, int32_t width, int32_t height)
{
    MemoryImageSource source(file.data(), file.size());
    return decodeTga(source, target, width, height);
}

bool decodeTga(ImageSource& source, uint32_t* target, int32_t width, int32_t height)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kTgaHeaderSize, scratch, got);
    TgaHeader h;
    if (!target || !parseTgaHeader({p, got}, h))
        return false;
    if (h.width != width || h.height != height || !imageSizeAllowed(width, height))
        return false;
    if (h.colourMapType > 1)
        return false;

    uint64_t pos = kTgaHeaderSize + h.idLength;
    uint32_t table[kTableEntries];
    // Entries the file does not store stay opaque black.
    std::fill(std::begin(table), std::end(table), kOpaqueBlack);
    if (h.colourMapType == 1) {
        if (h.mapEntrySize != 24 && h.mapEntrySize != 32)
            return false;
        if (uint32_t(h.mapFirstEntry) + h.mapLength > kTableEntries)
            return false;
        const size_t entryBytes = h.mapEntrySize / 8u;
        const size_t mapBytes = entryBytes * h.mapLength;
        const uint8_t* m = source.view(pos, mapBytes, scratch, got);
        if (got < mapBytes)
            return false;
        for (uint32_t i = 0; i < h.mapLength; ++i, m += entryBytes) {
            uint32_t alpha = entryBytes == 4 ? uint32_t(m[3]) << 24 : kOpaqueBlack;
            table[h.mapFirstEntry + i] = alpha | (uint32_t(m[2]) << 16) | (uint32_t(m[1]) << 8) | m[0];
        }
        pos += mapBytes;
    } else if (h.imageType == kTgaTypeGrey) {
        for (uint32_t i = 0; i < kTableEntries; ++i)
            table[i] = kOpaqueBlack | (i * 0x010101u);
    }

    if (h.imageType != kTgaTypeColourMapped && h.imageType != kTgaTypeTrueColour && h.imageType != kTgaTypeGrey)
        return false;

    uint64_t rowBytes = 0;
    switch (h.depth) {
    case 1:
        rowBytes = ((uint64_t(width) + 7) / 8 + 3) & ~uint64_t(3);
        break;
    case 8:
    case 16:
    case 24:
    case 32:
        rowBytes = uint64_t(width) * (h.depth / 8u);
        break;
    default:
        return false;
    }
    if (pos > source.size() || (source.size() - pos) / rowBytes < uint64_t(height))
        return false;

    const size_t w = static_cast<size_t>(width);
    const bool topDown = (h.descriptor & kTgaDescriptorTopToBottom) != 0;
    const bool mirrored = (h.descriptor & kTgaDescriptorRightToLeft) != 0;
    const int32_t rowsPerChunk = static_cast<int32_t>(std::max<uint64_t>(1, kImageChunkBytes / rowBytes));
    for (int32_t first = 0; first < height; first += rowsPerChunk) {
        const int32_t rows = std::min(rowsPerChunk, height - first);
        const size_t chunkBytes = size_t(rowBytes) * size_t(rows);
        const uint8_t* src = source.view(pos + uint64_t(first) * rowBytes, chunkBytes, scratch, got);
        // Only a file that shrank while being read gets here.
        if (got < chunkBytes)
            return false;
        for (int32_t row = first; row < first + rows; ++row, src += rowBytes) {
            if (h.depth == 1) {
                // Monochrome rows keep their stored order whatever the descriptor says.
                convertMonoRow(src, target + w * row, width);
                continue;
            }
            uint32_t* dst = target + w * static_cast<size_t>(topDown ? row : height - 1 - row);
            switch (h.depth) {
            case 8:
                convertIndexedRow(src, dst, width, table);
                break;
            case 16:
                convert555Row(src, dst, width);
                break;
            case 24:
                convertBgrRow(src, dst, width);
                break;
            default:
                std::memcpy(dst, src, w * 4);
                break;
            }
            if (mirrored)
                std::reverse(dst, dst + w);
        }
    }
    return true;
}

namespace {

bool fillTgaHeader(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height, uint8_t* p)
{
    if (!imageSizeAllowed(width, height))
        return false;
    std::memset(p, 0, kTgaHeaderSize);
    p[2] = kTgaTypeTrueColour;
    // Origins are 16-bit fields; a value outside keeps its low 16 bits.
    putWord(p + 8, static_cast<uint16_t>(xOrigin));
    putWord(p + 10, static_cast<uint16_t>(yOrigin));
    putWord(p + 12, static_cast<uint16_t>(width));
    putWord(p + 14, static_cast<uint16_t>(height));
    p[16] = kTgaWriterDepth;
    p[17] = kTgaWriterDescriptor;
    return true;
}

} // namespace

bool encodeTga(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height, const uint32_t* pixels,
               std::vector<uint8_t>& out)
{
    uint8_t header[kTgaHeaderSize];
    if (!pixels || !fillTgaHeader(xOrigin, yOrigin, width, height, header))
        return false;
    const size_t pixelBytes = size_t(width) * size_t(height) * 4;
    out.resize(kTgaHeaderSize + pixelBytes);
    std::memcpy(out.data(), header, kTgaHeaderSize);
    std::memcpy(out.data() + kTgaHeaderSize, pixels, pixelBytes);
    return true;
}

} // namespace qm

int ReadTgaHeader(const std::string& path, qm::ImageInfo& info)
{
    std::vector<uint8_t> bytes;
    qm::TgaHeader h;
    if (!qm::loadFileBytes(path, bytes, qm::kTgaHeaderSize) || !qm::parseTgaHeader(bytes, h))
        return 0;
    if (h.width > qm::kMaxImageSide || h.height > qm::kMaxImageSide)
        return 0;
    if (int64_t(h.width) * h.height > qm::kMaxImagePixels)
        return 0;
    info = {h.xOrigin, h.yOrigin, h.width, h.height, h.depth, 0, 0};
    return 1;
}

int ReadTga(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    qm::FileImageSource source;
    if (!source.open(path))
        return 0;
    return qm::decodeTga(source, target, width, height) ? 1 : 0;
}

int WriteTga(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
             const uint32_t* pixels)
{
    uint8_t header[qm::kTgaHeaderSize];
    if (!pixels || !qm::fillTgaHeader(xOrigin, yOrigin, width, height, header))
        return 0;
    qm::OutputFile file;
    if (!file.open(path))
        return 0;
    file.write(header, sizeof header);
    file.write(pixels, size_t(width) * size_t(height) * 4);
    return file.close() ? 1 : 0;
}
