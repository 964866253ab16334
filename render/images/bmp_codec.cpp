#include "render/images/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr size_t kPaletteEntries = 256;
constexpr size_t kPaletteEntryBytes = 4;
// Info headers run to 124 bytes; a larger claim is not believed.
constexpr uint32_t kMaxInfoHeaderSize = 4096;
constexpr uint32_t kRleEndOfLine = 0;
constexpr uint32_t kRleEndOfPicture = 1;
constexpr uint32_t kRleDelta = 2;
// Rows are handed to fwrite in blocks of about this many bytes.
constexpr size_t kWriteChunkBytes = size_t(1) << 20;

uint16_t word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t dword(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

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

uint64_t paddedRowBytes(uint64_t width, uint32_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

void convertMonoRow(const uint8_t* src, uint32_t* dst, int64_t width, const uint32_t* palette)
{
    for (int64_t x = 0; x < width; ++x)
        dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
}

void convertNibbleRow(const uint8_t* src, uint32_t* dst, int64_t width, const uint32_t* palette)
{
    for (int64_t x = 0; x < width; ++x)
        dst[x] = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
}

void convertIndexedRow(const uint8_t* src, uint32_t* dst, int64_t width, const uint32_t* palette)
{
    for (int64_t x = 0; x < width; ++x)
        dst[x] = palette[src[x]];
}

// Every pixel but the last loads four bytes, one past its own three, which
// the row still holds.
void convertBgrRow(const uint8_t* src, uint32_t* dst, int64_t width)
{
    for (int64_t x = 0; x + 1 < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 3 * x, 4);
        dst[x] = v | kOpaqueBlack;
    }
    const uint8_t* last = src + 3 * (width - 1);
    dst[width - 1] = kOpaqueBlack | (uint32_t(last[2]) << 16) | (uint32_t(last[1]) << 8) | last[0];
}

// The first three bytes of each pixel, then zero padding up to rowBytes.
void packBgrRow(const uint32_t* src, uint8_t* dst, int64_t width, uint64_t rowBytes)
{
    for (int64_t x = 0; x + 1 < width; ++x)
        std::memcpy(dst + 3 * x, src + x, 4);
    std::memcpy(dst + 3 * (width - 1), src + width - 1, 3);
    std::memset(dst + 3 * width, 0, rowBytes - 3 * uint64_t(width));
}

// Run-length data, rows bottom-up as stored. The picture starts in palette
// entry 0, which is what lines ended early, skipped pixels and a picture
// whose data runs out keep. Runs and absolute groups are clipped at the end
// of their row; positions only move forward, so nothing is written twice.
bool decodeRle(const uint8_t* data, size_t size, bool nibbles, const uint32_t* palette, uint32_t* out, int64_t width,
               int64_t height)
{
    std::fill(out, out + width * height, palette[0]);
    size_t p = 0;
    int64_t x = 0;
    int64_t y = 0;
    while (p + 2 <= size && y < height) {
        if (p & 1)
            return false;
        const uint32_t count = data[p];
        const uint32_t value = data[p + 1];
        p += 2;
        uint32_t* row = out + y * width;
        if (count > 0) {
            const int64_t n = std::min<int64_t>(count, std::max<int64_t>(width - x, 0));
            if (nibbles) {
                const uint32_t colours[2] = {palette[value >> 4], palette[value & 0x0F]};
                for (int64_t i = 0; i < n; ++i)
                    row[x + i] = colours[i & 1];
            } else {
                std::fill(row + x, row + x + n, palette[value]);
            }
            x = std::min<int64_t>(x + count, width);
            continue;
        }
        if (value == kRleEndOfLine) {
            ++y;
            x = 0;
        } else if (value == kRleEndOfPicture) {
            return true;
        } else if (value == kRleDelta) {
            if (p + 2 > size)
                return true;
            const int64_t position = y * width + x + data[p] + int64_t(data[p + 1]) * width;
            p += 2;
            y = position / width;
            x = position % width;
        } else {
            const size_t groupBytes = nibbles ? (value + 1) / 2 : value;
            const size_t available = std::min(groupBytes, size - p);
            const int64_t pixels = std::min<int64_t>(nibbles ? int64_t(available) * 2 : int64_t(available), value);
            const int64_t n = std::min<int64_t>(pixels, std::max<int64_t>(width - x, 0));
            for (int64_t i = 0; i < n; ++i) {
                uint32_t index = nibbles ? ((i & 1) ? data[p + i / 2] & 0x0F : data[p + i / 2] >> 4) : data[p + i];
                row[x + i] = palette[index];
            }
            x = std::min<int64_t>(x + value, width);
            p += (groupBytes + 1) & ~size_t(1);
        }
    }
    return true;
}

} // namespace

bool parseBmpHeader(std::span<const uint8_t> file, BmpHeader& h)
{
    if (file.size() < kBmpHeadersSize || file[0] != 'B' || file[1] != 'M')
        return false;
    const uint8_t* p = file.data();
    h.fileSize = dword(p + 2);
    h.dataOffset = dword(p + 10);
    h.infoSize = dword(p + 14);
    h.width = static_cast<int32_t>(dword(p + 18));
    h.height = static_cast<int32_t>(dword(p + 22));
    h.planes = word(p + 26);
    h.bitCount = word(p + 28);
    h.compression = dword(p + 30);
    h.imageSize = dword(p + 34);
    h.colorsUsed = dword(p + 46);
    return true;
}

bool decodeBmp(std::span<const uint8_t> file, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    MemoryImageSource source(file.data(), file.size());
    return decodeBmp(source, pixels, width, height);
}

namespace {

bool decodeBmpInto(ImageSource& source, std::vector<uint32_t>& pixels, int32_t& outWidth, int32_t& outHeight)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kBmpHeadersSize, scratch, got);
    BmpHeader h;
    if (!parseBmpHeader({p, got}, h))
        return false;
    const int64_t width = h.width;
    const bool topDown = h.height < 0;
    const int64_t height = topDown ? -int64_t(h.height) : int64_t(h.height);
    if (!imageSizeAllowed(width, height))
        return false;
    if (h.compression > kBmpCompressionBitFields)
        return false;

    // The palette follows the info header, whose size the file states for
    // the longer header versions; shorter or absurd claims count as 40 bytes.
    uint64_t pos = kBmpHeadersSize;
    if (h.infoSize > kBmpInfoHeaderSize && h.infoSize <= kMaxInfoHeaderSize &&
        kBmpFileHeaderSize + uint64_t(h.infoSize) <= source.size())
        pos = kBmpFileHeaderSize + h.infoSize;

    uint32_t palette[kPaletteEntries];
    std::fill(std::begin(palette), std::end(palette), kOpaqueBlack);
    size_t paletteCount = 0;
    if (h.bitCount == 1)
        paletteCount = 2;
    else if (h.bitCount == 4 || h.bitCount == 8)
        paletteCount = h.colorsUsed ? h.colorsUsed : (size_t(1) << h.bitCount);
    if (paletteCount > kPaletteEntries)
        return false;
    const uint8_t* e = source.view(pos, paletteCount * kPaletteEntryBytes, scratch, got);
    if (got < paletteCount * kPaletteEntryBytes)
        return false;
    for (size_t i = 0; i < paletteCount; ++i, e += kPaletteEntryBytes)
        palette[i] = kOpaqueBlack | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    pos += paletteCount * kPaletteEntryBytes;
    // Pixel data starts where the file says when that lies past the palette.
    if (h.dataOffset > pos && h.dataOffset <= source.size())
        pos = h.dataOffset;
    const uint64_t available = source.size() - pos;

    const bool rle8 = h.bitCount == 8 && h.compression == kBmpCompressionRle8;
    const bool rle4 = h.bitCount == 4 && h.compression == kBmpCompressionRle4;
    const bool runLength = h.compression == kBmpCompressionRle8 || h.compression == kBmpCompressionRle4;
    if (runLength && (h.bitCount == 4 || h.bitCount == 8) && !rle8 && !rle4)
        return false;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
        return false;

    const uint64_t rowBytes = paddedRowBytes(uint64_t(width), h.bitCount);
    const bool partialRowsAllowed = h.bitCount == 24;
    if (!rle8 && !rle4 && !partialRowsAllowed && available / rowBytes < uint64_t(height))
        return false;

    pixels.resize(size_t(width * height));
    uint32_t* out = pixels.data();
    if (rle8 || rle4) {
        // No sensible encoder spends more than two bytes a pixel plus the
        // line ends; a longer tail is not loaded.
        const uint64_t mostUseful = 4 * uint64_t(width * height) + 4 * uint64_t(height) + 1024;
        const uint8_t* data = source.view(pos, size_t(std::min(available, mostUseful)), scratch, got);
        if (!decodeRle(data, got, rle4, palette, out, width, height))
            return false;
        if (topDown) {
            for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(out + top * width, out + (top + 1) * width, out + bottom * width);
        }
    } else {
        const int64_t rowsPerChunk = std::max<int64_t>(1, int64_t(kImageChunkBytes / rowBytes));
        for (int64_t first = 0; first < height; first += rowsPerChunk) {
            const int64_t rows = std::min(rowsPerChunk, height - first);
            const size_t chunkBytes = size_t(rowBytes) * size_t(rows);
            const uint8_t* src = source.view(pos + uint64_t(first) * rowBytes, chunkBytes, scratch, got);
            if (got < chunkBytes) {
                // Only 24-bit files, or a file that shrank while being read,
                // get here. Missing bytes of 24-bit rows read as zero.
                if (!partialRowsAllowed)
                    return false;
                if (src != scratch.data())
                    scratch.assign(src, src + got);
                scratch.resize(chunkBytes);
                std::fill(scratch.begin() + long(got), scratch.end(), 0);
                src = scratch.data();
            }
            for (int64_t row = first; row < first + rows; ++row, src += rowBytes) {
                uint32_t* dst = out + (topDown ? height - 1 - row : row) * width;
                switch (h.bitCount) {
                case 1:
                    convertMonoRow(src, dst, width, palette);
                    break;
                case 4:
                    convertNibbleRow(src, dst, width, palette);
                    break;
                case 8:
                    convertIndexedRow(src, dst, width, palette);
                    break;
                case 24:
                    convertBgrRow(src, dst, width);
                    break;
                default:
                    std::memcpy(dst, src, size_t(width) * 4);
                    break;
                }
            }
        }
    }
    outWidth = static_cast<int32_t>(width);
    outHeight = static_cast<int32_t>(height);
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
    out.resize(kBmpHeadersSize + rowBytes * uint64_t(height));
    std::memcpy(out.data(), headers, kBmpHeadersSize);
    uint8_t* dst = out.data() + kBmpHeadersSize;
    for (int64_t row = height - 1; row >= 0; --row, dst += rowBytes)
        packBgrRow(pixels + row * width, dst, width, rowBytes);
    return true;
}

} // namespace qm

int ReadBmpHeader(const std::string& path, qm::ImageInfo& info)
{
    std::vector<uint8_t> bytes;
    qm::BmpHeader h;
    if (!qm::loadFileBytes(path, bytes, qm::kBmpHeadersSize) || !qm::parseBmpHeader(bytes, h))
        return 0;
    const int64_t height = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
    if (h.width < 0 || h.width > qm::kMaxImageSide || height > qm::kMaxImageSide)
        return 0;
    if (int64_t(h.width) * height > qm::kMaxImagePixels)
        return 0;
    info = {0, 0, h.width, static_cast<int32_t>(height), h.bitCount, static_cast<int32_t>(h.compression), 0};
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
    if (!pixels || !qm::fillBmpHeaders(width, height, headers, rowBytes))
        return 0;
    qm::OutputFile file;
    if (!file.open(path))
        return 0;
    file.write(headers, sizeof headers);
    const int64_t rowsPerChunk = std::max<int64_t>(1, int64_t(qm::kWriteChunkBytes / rowBytes));
    std::vector<uint8_t> chunk(size_t(rowBytes * uint64_t(std::min<int64_t>(rowsPerChunk, height))));
    for (int64_t row = height - 1; row >= 0;) {
        uint8_t* dst = chunk.data();
        int64_t rows = 0;
        for (; rows < rowsPerChunk && row >= 0; ++rows, --row, dst += rowBytes)
            qm::packBgrRow(pixels + row * width, dst, width, rowBytes);
        if (!file.write(chunk.data(), size_t(rows * int64_t(rowBytes))))
            break;
    }
    return file.close() ? 1 : 0;
}
