/*
 * Turns BMP files into 32-bit pixels and back, with the memory and file entry points sharing the
 * same inner steps. Reading parses the layout first, sizes the pixel block from it and then
 * decodes; a failure ends with the block freed. Writing builds the headers, then packs rows from
 * the last picture row to the first, either into one vector or into chunks sent to an OutputFile.
 */
#include "render/images/bmp_codec.h"

#include "platform/heap_policy.h"
#include "platform/image/pixel_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

// Rows are handed to fwrite in blocks of about this many bytes.
constexpr size_t kWriteChunkBytes = size_t(1) << 20;

void putWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putDword(uint8_t* p, uint32_t v)
{
    putWord(p, v);
    putWord(p + 2, v >> 16);
}

// Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, so 16 bytes.
uint64_t paddedRowBytes(uint64_t width, uint32_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The first three bytes of each pixel, then zero padding up to rowBytes;
// next is the picture row packed next (rows run bottom-up), asked for meanwhile.
void packBgrRow(const uint32_t* src, uint8_t* dst, int64_t width, uint64_t rowBytes, const uint32_t* next)
{
    bgraRowToBgr(src, dst, width, next);
    std::memset(dst + 3 * width, 0, rowBytes - 3 * uint64_t(width));
}

} // namespace

bool decodeBmp(std::span<const uint8_t> file, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    MemoryImageSource source(file.data(), file.size());
    return decodeBmp(source, pixels, width, height);
}

namespace {

// Sets the output size only on success. On false or an exception the pixels may be partly filled,
// and decodeBmp empties them.
bool decodeBmpInto(ImageSource& source, std::vector<uint32_t>& pixels, int32_t& outWidth, int32_t& outHeight)
{
    BmpLayout layout;
    const char* reason = nullptr;
    if (!readBmpLayout(source, layout, reason))
        return false;
    pixels.resize(size_t(layout.width) * size_t(layout.height));
    if (!decodeBmpPixels(source, layout, pixels.data(), reason))
        return false;
    outWidth = layout.width;
    outHeight = layout.height;
    return true;
}

} // namespace

bool decodeBmp(ImageSource& source, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    try {
        if (decodeBmpInto(source, pixels, width, height))
            return true;
    } catch (const std::bad_alloc&) {
        // A picture within the limits that memory cannot hold fails like any other.
    }
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    std::vector<uint32_t>().swap(pixels);
    return false;
}

namespace {

bool fillBmpHeaders(int32_t width, int32_t height, uint8_t* p, uint64_t& rowBytes)
{
    if (!imageSizeAllowed(width, height))
        return false;
    rowBytes = paddedRowBytes(uint64_t(width), 24);
    const uint64_t dataBytes = rowBytes * uint64_t(height);
    // Fields not set below stay zero, among them the compression field, where zero means
    // uncompressed rows. The positive height marks the rows as bottom-up.
    std::memset(p, 0, kBmpHeadersSize);
    p[0] = 'B';
    p[1] = 'M';
    putDword(p + 2, static_cast<uint32_t>(kBmpHeadersSize + dataBytes));
    putDword(p + 10, kBmpHeadersSize);
    putDword(p + 14, kBmpInfoHeaderSize);
    putDword(p + 18, static_cast<uint32_t>(width));
    putDword(p + 22, static_cast<uint32_t>(height));
    putWord(p + 26, 1);
    putWord(p + 28, 24);
    return true;
}

} // namespace

bool encodeBmp(int32_t width, int32_t height, const uint32_t* pixels, std::vector<uint8_t>& out)
{
    uint8_t headers[kBmpHeadersSize];
    uint64_t rowBytes = 0;
    if (!pixels || !fillBmpHeaders(width, height, headers, rowBytes))
        return false;
    // The whole block is written below, headers and then full padded rows, so nothing left in a
    // reused vector survives.
    resizeForWriting(out, kBmpHeadersSize + rowBytes * uint64_t(height));
    std::memcpy(out.data(), headers, kBmpHeadersSize);
    uint8_t* dst = out.data() + kBmpHeadersSize;
    // The signed 64-bit row lets the loop end at -1 and keeps row * width from overflowing 32
    // bits.
    for (int64_t row = height - 1; row >= 0; --row, dst += rowBytes)
        packBgrRow(pixels + row * width, dst, width, rowBytes, row > 0 ? pixels + (row - 1) * width : nullptr);
    return true;
}

} // namespace qm

int ReadBmpHeader(const std::string& path, qm::ImageInfo& info)
{
    qm::FileImageSource source;
    qm::BmpLayout layout;
    const char* reason = nullptr;
    if (!source.open(path) || !qm::readBmpLayout(source, layout, reason))
        return 0;
    info = {0, 0, layout.width, layout.height, layout.header.bitCount, static_cast<int32_t>(layout.header.compression),
            0};
    return 1;
}

int ReadBmp(const std::string& path, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    qm::FileImageSource source;
    if (!source.open(path)) {
        std::vector<uint32_t>().swap(pixels);
        return 0;
    }
    return qm::decodeBmp(source, pixels, width, height) ? 1 : 0;
}

int WriteBmp(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels)
{
    uint8_t headers[qm::kBmpHeadersSize];
    uint64_t rowBytes = 0;
    // Checked before the file is opened, because opening truncates it: a refused size leaves an
    // existing file as it was.
    if (!pixels || !qm::fillBmpHeaders(width, height, headers, rowBytes))
        return 0;
    qm::OutputFile file;
    if (!file.open(path))
        return 0;
    // The result can be ignored here because OutputFile remembers a failure and reports it from
    // close.
    file.write(headers, sizeof headers);
    // A row of 3000 bytes gives 1048576 / 3000 = 349 rows a chunk. A row longer than the chunk
    // size gives 0, raised to 1 so that the loop still advances.
    const int64_t rowsPerChunk = std::max<int64_t>(1, int64_t(qm::kWriteChunkBytes / rowBytes));
    std::vector<uint8_t> chunk(size_t(rowBytes * uint64_t(std::min<int64_t>(rowsPerChunk, height))));
    for (int64_t row = height - 1; row >= 0;) {
        uint8_t* dst = chunk.data();
        int64_t rows = 0;
        for (; rows < rowsPerChunk && row >= 0; ++rows, --row, dst += rowBytes)
            qm::packBgrRow(pixels + row * width, dst, width, rowBytes, row > 0 ? pixels + (row - 1) * width : nullptr);
        // The last chunk may hold fewer rows, so the size comes from the rows packed, not from the
        // vector.
        if (!file.write(chunk.data(), size_t(rows * int64_t(rowBytes))))
            break;
    }
    return file.close() ? 1 : 0;
}
