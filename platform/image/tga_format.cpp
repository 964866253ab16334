/*
 * Reads TGA pictures in two steps that share a TgaLayout. readTgaLayout checks the header, the
 * colour map and the amount of data, and records where the pixels start and how they are stored;
 * decodeTgaPixels then writes them as 32-bit words into the caller's buffer. The decoding relies
 * on those checks, so it needs a layout that readTgaLayout accepted. Uncompressed data is taken in
 * chunks of whole rows, run-length data through a byte stream into a buffer of one row, and both
 * are converted, placed and mirrored a row at a time. Failures return false with a reason in fixed
 * text.
 */
#include "platform/image/tga_format.h"

#include "platform/image/pixel_rows.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// convertRow copies 32-bit pixels byte for byte, which yields 0xAARRGGBB words only in this byte
// order.
static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// One entry for each value a byte can have, so convertIndexedRow needs no bounds check on its
// indices.
constexpr size_t kTableEntries = 256;
// A run-length packet codes at most this many pixels.
constexpr uint64_t kTgaMaxPacketPixels = 128;

// Little-endian 16-bit value, put together from bytes because header fields and map entries can
// lie at odd addresses.
uint16_t word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Five bits a channel, blue lowest. The shift leaves the low three bits zero, so a full channel
// gives 31 << 3 = 248: 0x7FFF becomes 0xFFF8F8F8. Bit 15 is ignored and the result is always
// opaque.
uint32_t colour555(uint32_t v)
{
    const uint32_t b = (v & 0x1Fu) << 3;
    const uint32_t g = ((v >> 5) & 0x1Fu) << 3;
    const uint32_t r = ((v >> 10) & 0x1Fu) << 3;
    return kOpaqueBlack | (r << 16) | (g << 8) | b;
}

// One stored pixel or map entry of 2, 3 or 4 bytes as BGRA.
uint32_t entryColour(const uint8_t* p, uint32_t bytes)
{
    // Only the 4-byte form carries alpha; the others come out opaque. The 3-byte case must not
    // touch p[3], which for the last entry lies past the map.
    switch (bytes) {
    case 2:
        return colour555(word(p));
    case 3:
        return kOpaqueBlack | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default:
        return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
}

void convertIndexedRow(const uint8_t* src, uint32_t* dst, int32_t width, const uint32_t* table)
{
    for (int32_t x = 0; x < width; ++x)
        dst[x] = table[src[x]];
}

void convert555Row(const uint8_t* src, uint32_t* dst, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        dst[x] = colour555(static_cast<uint32_t>(src[2 * x]) | (static_cast<uint32_t>(src[2 * x + 1]) << 8));
}

void convertMonoRow(const uint8_t* src, uint32_t* dst, int32_t width)
{
    // The highest bit is the leftmost pixel: x = 10 tests byte 1 with mask 0x20.
    for (int32_t x = 0; x < width; ++x)
        dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? kOpaqueWhite : kOpaqueBlack;
}

// One stored row of `pixelBytes`-byte pixels to BGRA; stream as for
// bgrRowToBgra.
void convertRow(const TgaLayout& layout, const uint8_t* src, uint32_t* dst, int32_t width, bool stream)
{
    // A 1-bit picture has pixelBytes 0 and must not get here, where it would fall into the 4-byte
    // copy. decodeUncompressed converts such rows itself, and depthAllowed refuses them in
    // run-length files.
    switch (layout.pixelBytes) {
    case 1:
        // Grey pictures use this path too, through the ramp that readTgaLayout puts in the table
        // when the file has no map.
        convertIndexedRow(src, dst, width, layout.table.data());
        break;
    case 2:
        convert555Row(src, dst, width);
        break;
    case 3:
        bgrRowToBgra(src, dst, width, stream);
        break;
    default:
        std::memcpy(dst, src, static_cast<size_t>(width) * 4);
        break;
    }
}

// Where stored row `row` goes, and whether its pixels run right to left.
uint32_t* placedRow(const TgaLayout& layout, uint32_t* target, int32_t row)
{
    const TgaHeader& h = layout.header;
    const bool topDown = (h.descriptor & kTgaDescriptorTopToBottom) != 0;
    return target + size_t(h.width) * static_cast<size_t>(topDown ? row : h.height - 1 - row);
}

void finishRow(const TgaLayout& layout, uint32_t* dst)
{
    // Mirroring after conversion works on whole 32-bit pixels, so one reversal serves every stored
    // depth.
    if (layout.header.descriptor & kTgaDescriptorRightToLeft)
        std::reverse(dst, dst + layout.header.width);
}

bool depthAllowed(uint8_t baseType, uint8_t depth, bool runLength, TgaFiles files)
{
    // The default case is grey, as readTgaLayout has already turned away any other base type.
    switch (baseType) {
    case kTgaTypeColourMapped:
        return depth == 8;
    case kTgaTypeTrueColour:
        return depth == 16 || depth == 24 || depth == 32 || (depth == 15 && files == TgaFiles::All);
    default:
        return depth == 8 || (depth == 1 && !runLength);
    }
}

// Bytes read in order from a source, across its pieces.
class SourceStream
{
public:
    SourceStream(ImageSource& source, uint64_t offset) : m_source(source), m_pos(offset) {}

    bool read(uint8_t* out, size_t n)
    {
        // A request may straddle two pieces: with one byte left of a piece, a 3-byte pixel takes
        // that byte, refills and takes the other two. On failure out may already be partly
        // written.
        while (n > 0) {
            if (m_at == m_have && !refill())
                return false;
            const size_t take = std::min(n, m_have - m_at);
            std::memcpy(out, m_data + m_at, take);
            m_at += take;
            out += take;
            n -= take;
        }
        return true;
    }

private:
    bool refill()
    {
        // m_pos is the offset of the current piece, so it moves on by that piece's length. Before
        // the first piece m_have is 0 and reading starts at the offset given.
        m_pos += m_have;
        m_data = m_source.view(m_pos, kImageChunkBytes, m_scratch, m_have);
        m_at = 0;
        return m_have > 0;
    }

    ImageSource& m_source;
    uint64_t m_pos;
    std::vector<uint8_t> m_scratch;
    const uint8_t* m_data = nullptr;
    size_t m_have = 0;
    size_t m_at = 0;
};

bool decodeRunLength(ImageSource& source, const TgaLayout& layout, uint32_t* target)
{
    const TgaHeader& h = layout.header;
    const size_t bytes = layout.pixelBytes;
    std::vector<uint8_t> row(size_t(h.width) * bytes);
    uint8_t runPixel[4] = {};
    // At most one of these is above zero, and both outlive the row loop. With width 100, a run of
    // 128 fills row 0 and leaves 28 pixels for row 1. What remains after the last row is dropped.
    uint32_t runLeft = 0;
    uint32_t rawLeft = 0;
    SourceStream in(source, layout.dataOffset);
    for (int32_t r = 0; r < h.height; ++r) {
        // Packets may run on from one row into the next.
        size_t filled = 0;
        while (filled < h.width) {
            if (runLeft == 0 && rawLeft == 0) {
                uint8_t packet = 0;
                if (!in.read(&packet, 1))
                    return false;
                // The low seven bits hold the count less one: 0x83 is a run of 4 and 0x03 is 4 raw
                // pixels. The count is therefore never 0, and each packet moves the row forward.
                const uint32_t count = (packet & 0x7Fu) + 1;
                if (packet & 0x80) {
                    if (!in.read(runPixel, bytes))
                        return false;
                    runLeft = count;
                } else {
                    rawLeft = count;
                }
            }
            if (runLeft > 0) {
                const size_t n = std::min<size_t>(runLeft, h.width - filled);
                for (size_t i = 0; i < n; ++i)
                    std::memcpy(row.data() + (filled + i) * bytes, runPixel, bytes);
                runLeft -= static_cast<uint32_t>(n);
                filled += n;
            } else {
                const size_t n = std::min<size_t>(rawLeft, h.width - filled);
                if (!in.read(row.data() + filled * bytes, n * bytes))
                    return false;
                rawLeft -= static_cast<uint32_t>(n);
                filled += n;
            }
        }
        uint32_t* dst = placedRow(layout, target, r);
        convertRow(layout, row.data(), dst, h.width, false);
        finishRow(layout, dst);
    }
    return true;
}

bool decodeUncompressed(ImageSource& source, const TgaLayout& layout, uint32_t* target)
{
    const TgaHeader& h = layout.header;
    const uint64_t rowBytes = layout.rowBytes;
    std::vector<uint8_t> scratch;
    size_t got = 0;
    // Rows read back to be mirrored are not streamed.
    const bool stream =
        (h.descriptor & kTgaDescriptorRightToLeft) == 0 && streamPictureRows(size_t(h.width) * size_t(h.height) * 4);
    // Chunks hold whole rows only, so no row has to be joined from two views; a row longer than a
    // chunk is viewed on its own. rowBytes must not be 0 here.
    const int32_t rowsPerChunk = static_cast<int32_t>(std::max<uint64_t>(1, kImageChunkBytes / rowBytes));
    for (int32_t first = 0; first < h.height; first += rowsPerChunk) {
        const int32_t rows = std::min<int32_t>(rowsPerChunk, h.height - first);
        const size_t chunkBytes = size_t(rowBytes) * size_t(rows);
        const uint8_t* src = source.view(layout.dataOffset + uint64_t(first) * rowBytes, chunkBytes, scratch, got);
        // Only a file that shrank while being read gets here.
        if (got < chunkBytes)
            return false;
        for (int32_t row = first; row < first + rows; ++row, src += rowBytes) {
            if (h.depth == 1) {
                // Monochrome rows keep their stored order whatever the descriptor says.
                convertMonoRow(src, target + size_t(h.width) * static_cast<size_t>(row), h.width);
                continue;
            }
            uint32_t* dst = placedRow(layout, target, row);
            convertRow(layout, src, dst, h.width, stream);
            finishRow(layout, dst);
        }
    }
    if (stream)
        finishStreamedRows();
    return true;
}

} // namespace

// Only splits the header into fields; judging their values is left to readTgaLayout. h is
// untouched when fewer bytes than a header are given.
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

bool readTgaLayout(ImageSource& source, TgaFiles files, TgaLayout& layout, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kTgaHeaderSize, scratch, got);
    TgaHeader& h = layout.header;
    if (!parseTgaHeader({p, got}, h)) {
        reason = "not a TGA file";
        return false;
    }
    // The run-length flag is taken off so that packed and plain files share the checks on type and
    // depth below.
    const uint8_t baseType = h.imageType & ~kTgaTypeRunLength;
    layout.runLength = (h.imageType & kTgaTypeRunLength) != 0;
    if (h.colourMapType > 1 || h.imageType > (kTgaTypeGrey | kTgaTypeRunLength) || baseType < kTgaTypeColourMapped ||
        baseType > kTgaTypeGrey || (layout.runLength && files != TgaFiles::All)) {
        reason = "unsupported TGA type";
        return false;
    }
    if (!imageSizeAllowed(h.width, h.height)) {
        reason = "TGA size out of range";
        return false;
    }
    if (!depthAllowed(baseType, h.depth, layout.runLength, files)) {
        reason = "unsupported TGA depth";
        return false;
    }
    if (baseType == kTgaTypeColourMapped && h.colourMapType != 1) {
        reason = "colour-mapped TGA without a colour map";
        return false;
    }

    uint64_t pos = kTgaHeaderSize + h.idLength;
    // Indices that the file's map does not cover come out opaque black.
    layout.table.fill(kOpaqueBlack);
    if (h.colourMapType == 1) {
        const bool entrySizeAllowed = h.mapEntrySize == 24 || h.mapEntrySize == 32 ||
                                      (files == TgaFiles::All && (h.mapEntrySize == 15 || h.mapEntrySize == 16));
        if (!entrySizeAllowed) {
            reason = "unsupported TGA colour map";
            return false;
        }
        // Rounds up to whole bytes: 15 and 16 bits give 2, 24 gives 3, 32 gives 4.
        const uint32_t entryBytes = (h.mapEntrySize + 7u) / 8u;
        const size_t mapBytes = size_t(entryBytes) * h.mapLength;
        // Maps are indexed by bytes; one that does not fit cannot be meant.
        const bool used = h.depth == 8;
        // This bound keeps the table writes below in range: first entry 250 with 10 entries makes
        // 260 and is refused. A map the pixels don't use is only stepped over, so TgaFiles::All
        // lets it be larger.
        if (uint32_t(h.mapFirstEntry) + h.mapLength > kTableEntries && (used || files == TgaFiles::Uncompressed)) {
            reason = "TGA colour map too large";
            return false;
        }
        const uint8_t* m = source.view(pos, mapBytes, scratch, got);
        if (got < mapBytes) {
            reason = "truncated TGA colour map";
            return false;
        }
        if (used) {
            for (uint32_t i = 0; i < h.mapLength; ++i, m += entryBytes)
                layout.table[h.mapFirstEntry + i] = entryColour(m, entryBytes);
            layout.alpha = entryBytes == 4;
        }
        pos += mapBytes;
    } else if (baseType == kTgaTypeGrey) {
        // Grey level 0x80 becomes 0xFF808080.
        for (uint32_t i = 0; i < kTableEntries; ++i)
            layout.table[i] = kOpaqueBlack | (i * 0x010101u);
    }
    layout.dataOffset = pos;
    layout.pixelBytes = h.depth == 1 ? 0 : (h.depth + 7u) / 8u;
    layout.alpha = layout.alpha || h.depth == 32;
    // 1-bit rows are padded to a multiple of 4 bytes: width 33 needs 5 bytes and takes 8. Other
    // depths are packed without padding.
    layout.rowBytes =
        h.depth == 1 ? ((uint64_t(h.width) + 7) / 8 + 3) & ~uint64_t(3) : uint64_t(h.width) * layout.pixelBytes;

    // The ID field and map can put pos past the end of the source, where the unsigned subtraction
    // would wrap to a huge size.
    const uint64_t available = pos <= source.size() ? source.size() - pos : 0;
    const uint64_t pixels = uint64_t(h.width) * h.height;
    // A run-length packet is a header byte and at least one pixel, for at
    // most 128 pixels.
    const bool enough = layout.runLength
                            ? imageDataCanHold(available, pixels * (1 + layout.pixelBytes), kTgaMaxPacketPixels)
                            : available / layout.rowBytes >= h.height;
    // For run-length data this is only a lower bound, reached when every packet is a full run: 256
    // x 256 pixels of 24 bits need at least 512 packets of 4 bytes. decodeRunLength still has to
    // check each read.
    if (!enough) {
        reason = "TGA data too short for its size";
        return false;
    }
    return true;
}

// target must have room for width x height words. When the data ends early, rows decoded up to
// then stay in it.
bool decodeTgaPixels(ImageSource& source, const TgaLayout& layout, uint32_t* target, const char*& reason)
{
    if (!target) {
        reason = "no picture";
        return false;
    }
    const bool ok =
        layout.runLength ? decodeRunLength(source, layout, target) : decodeUncompressed(source, layout, target);
    if (!ok) {
        reason = "truncated TGA data";
        return false;
    }
    const TgaHeader& h = layout.header;
    // Here the header declares no alpha bits though pixels have a fourth byte. If that byte is 0
    // throughout, the picture would be wholly transparent, so it is made opaque; a single nonzero
    // value keeps all alpha as stored. The test needs every pixel, hence its place after decoding.
    if (h.depth == 32 && (h.descriptor & kTgaDescriptorAlphaBits) == 0) {
        const size_t count = size_t(h.width) * h.height;
        if (std::all_of(target, target + count, [](uint32_t p) { return (p >> 24) == 0; }))
            std::for_each(target, target + count, [](uint32_t& p) { p |= kOpaqueBlack; });
    }
    return true;
}

} // namespace qm
