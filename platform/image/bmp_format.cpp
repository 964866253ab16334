/*
 * Turns bitmap headers and pixel data, from BMP files or from bare bitmaps such as icons embed,
 * into 32-bit BGRA words with the bottom row first. readDibLayout resolves masks, palette, data
 * position and row pitch into a BmpLayout, and decodeBmpPixels relies on that layout without
 * repeating the header checks. readBmpLayout wraps it for files that have a file header, while
 * parseBmpHeader only reads header fields. A failing call returns false and, where it takes a
 * reason, points it at a fixed text; the layout or output may then be partly written.
 */
#include "platform/image/bmp_format.h"

#include "platform/image/pixel_rows.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// The 32-bit fast path copies file bytes straight into the output words, which yields 0xAARRGGBB
// only in this byte order.
static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr size_t kPaletteEntries = 256;
// Info headers run to 124 bytes; a larger claim is not believed.
constexpr uint32_t kMaxInfoHeaderSize = 4096;
// The OS/2 2.x header, whose compression codes 3 and 4 mean Huffman and RLE24.
constexpr uint32_t kBmpOs2InfoHeaderSize = 64;
// Headers from Windows 3 on (52 bytes and more) hold the colour masks.
constexpr uint32_t kBmpMasksInHeaderSize = 52;
constexpr uint32_t kBmpAlphaMaskInHeaderSize = 56;
// These three codes are the second byte of a pair whose count is 0; from 3 up, that byte is the
// length of a literal group instead.
constexpr uint32_t kRleEndOfLine = 0;
constexpr uint32_t kRleEndOfPicture = 1;
constexpr uint32_t kRleDelta = 2;
// A run-length pair codes at most this many pixels.
constexpr uint64_t kRleMaxRun = 255;
// Masks are ordered red, green, blue, alpha. The zero alpha mask makes 16-bit pixels opaque by
// default, while 32-bit pixels start out with their top byte as alpha.
constexpr uint32_t kMask555[4] = {0x7C00, 0x03E0, 0x001F, 0};
constexpr uint32_t kMask888[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};

uint16_t word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t dword(const uint8_t* p)
{
    // Each byte is widened before the shift, because a byte promoted to int would overflow into
    // the sign bit when shifted by 24.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The info header at p (size bytes available) into the header fields.
bool parseInfoHeader(const uint8_t* p, size_t size, BmpHeader& h)
{
    if (size < 4)
        return false;
    h.infoSize = dword(p);
    if (h.infoSize == kBmpCoreHeaderSize) {
        if (size < kBmpCoreHeaderSize)
            return false;
        // The core header stores its sizes as unsigned 16-bit words, so its height is never
        // negative and such a picture is never top-down.
        h.width = word(p + 4);
        h.height = word(p + 6);
        h.planes = word(p + 8);
        h.bitCount = word(p + 10);
        h.compression = kBmpCompressionNone;
        h.imageSize = 0;
        h.colorsUsed = 0;
        return true;
    }
    // No field read below lies past the classic info header, so a longer header passes with only
    // that much available: one of 124 bytes needs just the first 40. The caller must check
    // separately that the whole header fits the source.
    if (h.infoSize < 16 || h.infoSize > kMaxInfoHeaderSize || size < std::min<size_t>(h.infoSize, kBmpInfoHeaderSize))
        return false;
    h.width = static_cast<int32_t>(dword(p + 4));
    h.height = static_cast<int32_t>(dword(p + 8));
    h.planes = word(p + 12);
    h.bitCount = word(p + 14);
    // Shorter OS/2 2.x headers leave out the fields at their end: zero.
    h.compression = h.infoSize >= 20 ? dword(p + 16) : 0;
    h.imageSize = h.infoSize >= 24 ? dword(p + 20) : 0;
    h.colorsUsed = h.infoSize >= 36 ? dword(p + 32) : 0;
    return true;
}

// Position and width of a colour mask, to scale its field to 8 bits.
struct MaskField
{
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;

    explicit MaskField(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        shift = std::countr_zero(m);
        // For the mask 0x7C00 the shift is 10 and max is 31, the largest value the field can hold.
        // max stays 0 for an empty mask, which is how the users of this type recognise an absent
        // channel.
        max = m >> shift;
    }
    // A channel without a mask reads as 0.
    uint32_t operator()(uint32_t v) const
    {
        // Adding half of max rounds to the nearest value: with max 31, a field of 16 gives (4080 +
        // 15) / 31 = 132, and 31 gives exactly 255.
        return max ? static_cast<uint32_t>((((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

uint32_t maskedPixel(uint32_t v, const MaskField* fields)
{
    // Alpha is the exception to the rule that an absent channel reads as 0: without a mask the
    // pixel must be opaque, not invisible.
    const uint32_t a = fields[3].max ? fields[3](v) : 0xFFu;
    return (a << 24) | (fields[0](v) << 16) | (fields[1](v) << 8) | fields[2](v);
}

bool standardMasks(const std::array<uint32_t, 4>& m)
{
    // True when a stored 32-bit word already has the output's channel positions, so that a row can
    // be copied instead of unpacked pixel by pixel.
    return m[0] == kMask888[0] && m[1] == kMask888[1] && m[2] == kMask888[2] && (m[3] == 0 || m[3] == kMask888[3]);
}

uint64_t usedRowBytes(const BmpLayout& layout)
{
    // Bytes of a row that carry pixels, without the padding: 5 pixels of 24 bits use 15 bytes,
    // although the row occupies 16.
    return (uint64_t(layout.width) * layout.header.bitCount + 7) / 8;
}

} // namespace

// Judges only the signature and the readability of the info header; depth, compression, size and
// pixel data are not examined. fileSize and dataOffset are already set when the info header turns
// out to be unreadable.
bool parseBmpHeader(std::span<const uint8_t> file, BmpHeader& h)
{
    if (file.size() < kBmpFileHeaderSize || file[0] != 'B' || file[1] != 'M')
        return false;
    const uint8_t* p = file.data();
    h.fileSize = dword(p + 2);
    h.dataOffset = dword(p + 10);
    return parseInfoHeader(p + kBmpFileHeaderSize, file.size() - kBmpFileHeaderSize, h);
}

// Both offsets count from the start of the source. A pixelOffset of 0 means that no position is
// known, and the pixels are then taken to follow the palette directly. The order of the steps
// matters: the masks move the start of the palette, and the palette's end decides where the data
// may begin.
bool readDibLayout(ImageSource& source, uint64_t dibOffset, uint64_t pixelOffset, bool icon, BmpLayout& layout,
                   const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(dibOffset, kBmpInfoHeaderSize + 16, scratch, got);
    BmpHeader& h = layout.header;
    if (!parseInfoHeader(p, got, h)) {
        reason = "unsupported or truncated bitmap header";
        return false;
    }
    const uint64_t headerEnd = dibOffset + h.infoSize;
    // The view above covers only the start of a long header, so its claimed end is compared with
    // the size of the source.
    if (headerEnd > source.size()) {
        reason = "truncated bitmap header";
        return false;
    }
    // Widened to 64 bits before the sign is dropped, since the most negative 32-bit height has no
    // positive counterpart in 32 bits.
    const int64_t storedHeight = h.height;
    layout.topDown = storedHeight < 0;
    int64_t height = layout.topDown ? -storedHeight : storedHeight;
    // An icon's stored height counts the colour rows and the mask rows together: 64 stands for a
    // picture 32 rows high.
    if (icon)
        height /= 2;
    if (!imageSizeAllowed(h.width, height)) {
        reason = "bitmap size out of range";
        return false;
    }
    layout.width = h.width;
    layout.height = static_cast<int32_t>(height);
    const uint32_t bpp = h.bitCount;
    const uint32_t c = h.compression;
    const bool bitFields = c == kBmpCompressionBitFields || c == kBmpCompressionAlphaBitFields;
    layout.runLength = c == kBmpCompressionRle8 || c == kBmpCompressionRle4;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        reason = "unsupported bitmap depth";
        return false;
    }
    // Run lengths must match their depth, masks need 16 or 32 bits, and run-length data must be
    // bottom-up, which is why its decoder never flips rows.
    if ((c > kBmpCompressionBitFields && c != kBmpCompressionAlphaBitFields) ||
        (c == kBmpCompressionRle8 && bpp != 8) || (c == kBmpCompressionRle4 && bpp != 4) ||
        (bitFields && bpp != 16 && bpp != 32) || (layout.runLength && layout.topDown) ||
        (h.infoSize == kBmpOs2InfoHeaderSize && c >= kBmpCompressionBitFields)) {
        reason = "unsupported bitmap compression";
        return false;
    }

    // Colour masks: in the header from Windows 3's 52-byte version on, else
    // after a 40-byte header when the pixel data leaves room for them.
    uint64_t tablePos = headerEnd;
    layout.masks = {0, 0, 0, 0};
    if (bpp == 16)
        std::copy(std::begin(kMask555), std::end(kMask555), layout.masks.begin());
    else if (bpp == 32)
        std::copy(std::begin(kMask888), std::end(kMask888), layout.masks.begin());
    if (bitFields) {
        const uint32_t count = c == kBmpCompressionAlphaBitFields ? 4 : 3;
        uint64_t maskPos = dibOffset + kBmpInfoHeaderSize;
        const bool inHeader = h.infoSize >= kBmpMasksInHeaderSize;
        // If the pixels begin before the masks would end, no masks were stored: the defaults set
        // above stay in force and the palette position does not move.
        const bool roomAfter = pixelOffset == 0 || pixelOffset >= headerEnd + 4 * count;
        if (inHeader || roomAfter) {
            // A header that holds the masks decides their number by its own size, whatever the
            // compression code says; otherwise the code alone decides.
            const uint32_t stored = inHeader ? (h.infoSize >= kBmpAlphaMaskInHeaderSize ? 4 : 3) : count;
            const uint8_t* m = source.view(maskPos, 4 * stored, scratch, got);
            if (got < 4 * stored) {
                reason = "truncated bitmap masks";
                return false;
            }
            std::array<uint32_t, 4> masks{0, 0, 0, 0};
            for (uint32_t k = 0; k < stored; ++k)
                masks[k] = dword(m + 4 * k);
            // A 32-bit picture with the usual colour masks and no alpha mask
            // of its own keeps its fourth byte as alpha, as without masks.
            if (stored == 3 && bpp == 32 && standardMasks(masks))
                masks[3] = kMask888[3];
            if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
                reason = "bitmap without colour masks";
                return false;
            }
            layout.masks = masks;
            if (!inHeader)
                tablePos += 4 * count;
        }
    }

    // Palette: 4 bytes an entry (3 in OS/2 1.x files).
    const uint32_t entryBytes = h.infoSize == kBmpCoreHeaderSize ? 3 : 4;
    uint64_t count = 0;
    // A colour count of 0 means the full palette of the depth, for example 16 entries at 4 bits.
    // Deeper pictures keep a count of 0, so a palette stored with them is not read.
    if (bpp <= 8)
        count = h.colorsUsed ? h.colorsUsed : (uint64_t(1) << bpp);
    if (count > kPaletteEntries) {
        reason = "bitmap palette too large";
        return false;
    }
    // Pixel data starts where the file says when that lies past the header;
    // a palette that would run into it is shorter than its count says.
    const bool offsetUsable = pixelOffset >= tablePos && pixelOffset <= source.size();
    // With the palette at 54 and the pixels at 118, only (118 - 54) / 4 = 16 entries fit, even if
    // the header implies 256.
    if (offsetUsable && pixelOffset > 0)
        count = std::min<uint64_t>(count, (pixelOffset - tablePos) / entryBytes);
    const uint8_t* e = source.view(tablePos, size_t(count * entryBytes), scratch, got);
    if (got < count * entryBytes) {
        reason = "truncated bitmap palette";
        return false;
    }
    // Filling every entry first gives pixel indices beyond the stored palette a defined colour, so
    // the decoders need not check indices against paletteCount.
    layout.palette.fill(kOpaqueBlack);
    for (uint64_t i = 0; i < count; ++i, e += entryBytes)
        layout.palette[i] = kOpaqueBlack | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    layout.paletteCount = static_cast<uint32_t>(count);
    const uint64_t paletteEnd = tablePos + count * entryBytes;
    // An offset that points into the headers or past the end of the source is ignored in favour of
    // the first byte after the palette.
    layout.dataOffset = offsetUsable && pixelOffset >= paletteEnd ? pixelOffset : paletteEnd;
    layout.available = source.size() - std::min(layout.dataOffset, source.size());
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes.
    layout.rowBytes = (uint64_t(layout.width) * bpp + 31) / 32 * 4;

    // The data must hold the picture: every row (the last one may lack its
    // padding), or for run-length data at least one pair per 255 pixels.
    bool enough = false;
    if (layout.runLength) {
        // A row of 600 pixels needs at least 3 pairs, hence 6 bytes. Checking this before decoding
        // keeps a tiny file from claiming a huge picture.
        const uint64_t pairsPerRow = (uint64_t(layout.width) + kRleMaxRun - 1) / kRleMaxRun;
        enough = imageDataCanHold(layout.available, 2 * pairsPerRow * uint64_t(layout.height));
    } else {
        enough =
            imageDataCanHold(layout.available, layout.rowBytes * uint64_t(layout.height - 1) + usedRowBytes(layout));
    }
    if (!enough) {
        reason = "bitmap data too short for its size";
        return false;
    }
    return true;
}

bool readBmpLayout(ImageSource& source, BmpLayout& layout, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kBmpFileHeaderSize, scratch, got);
    if (got < kBmpFileHeaderSize || p[0] != 'B' || p[1] != 'M') {
        reason = "not a BMP file";
        return false;
    }
    const uint32_t fileSize = dword(p + 2);
    const uint32_t dataOffset = dword(p + 10);
    if (!readDibLayout(source, kBmpFileHeaderSize, dataOffset, false, layout, reason))
        return false;
    // Set only after the layout has been read, as parseInfoHeader leaves these two fields alone.
    // header.dataOffset keeps the file's own claim, whereas layout.dataOffset is the position
    // actually used.
    layout.header.fileSize = fileSize;
    layout.header.dataOffset = dataOffset;
    return true;
}

// Converts one stored row into width output words; src must hold at least usedRowBytes(layout)
// bytes. Only the 24-bit case passes stream on, the other depths write normally.
void bmpRowToBgra(const BmpLayout& layout, const uint8_t* src, uint32_t* dst, bool stream)
{
    const int64_t width = layout.width;
    const uint32_t* palette = layout.palette.data();
    switch (layout.header.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 9 reads bit 6 of byte 1.
        for (int64_t x = 0; x < width; ++x)
            dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        // The even pixel of each pair sits in the high half of the byte.
        for (int64_t x = 0; x < width; ++x)
            dst[x] = palette[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
        break;
    case 8:
        for (int64_t x = 0; x < width; ++x)
            dst[x] = palette[src[x]];
        break;
    case 24:
        bgrRowToBgra(src, dst, width, stream);
        break;
    default: {
        const bool wide = layout.header.bitCount == 32;
        // With these masks the stored word is the result, except that a zero alpha mask means the
        // fourth byte is filler and must be overwritten with full opacity.
        if (wide && standardMasks(layout.masks)) {
            std::memcpy(dst, src, size_t(width) * 4);
            if (layout.masks[3] == 0)
                for (int64_t x = 0; x < width; ++x)
                    dst[x] |= kOpaqueBlack;
            break;
        }
        const MaskField fields[4] = {MaskField(layout.masks[0]), MaskField(layout.masks[1]), MaskField(layout.masks[2]),
                                     MaskField(layout.masks[3])};
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t v = wide ? dword(src + 4 * x) : word(src + 2 * x);
            dst[x] = maskedPixel(v, fields);
        }
        break;
    }
    }
}

// Run-length data, rows bottom-up as stored. Lines ended early and skipped
// pixels keep index 0. Runs and absolute groups are clipped at the end of
// their row; positions only move forward, so nothing is written twice.
bool decodeBmpRunLength(const BmpLayout& layout, const uint8_t* data, size_t size, uint8_t* out)
{
    const int64_t width = layout.width;
    const int64_t height = layout.height;
    const bool nibbles = layout.header.compression == kBmpCompressionRle4;
    std::fill(out, out + width * height, 0);
    size_t p = 0;
    int64_t x = 0;
    int64_t y = 0;
    while (p + 2 <= size && y < height) {
        const uint32_t count = data[p];
        const uint32_t value = data[p + 1];
        p += 2;
        uint8_t* row = out + y * width;
        if (count > 0) {
            // The run is cut at the row's end instead of wrapping: at x = 250 in a row of 256, a
            // run of 10 writes 6 pixels and leaves x at 256.
            const int64_t n = std::min<int64_t>(count, std::max<int64_t>(width - x, 0));
            if (nibbles) {
                const uint8_t indices[2] = {static_cast<uint8_t>(value >> 4), static_cast<uint8_t>(value & 0x0F)};
                // The two indices alternate from the start of the run, whatever the column: 0x12
                // with a count of 5 gives 1, 2, 1, 2, 1.
                for (int64_t i = 0; i < n; ++i)
                    row[x + i] = indices[i & 1];
            } else {
                std::fill(row + x, row + x + n, static_cast<uint8_t>(value));
            }
            x = std::min<int64_t>(x + count, width);
            continue;
        }
        if (value == kRleEndOfLine) {
            ++y;
            x = 0;
        } else if (value == kRleEndOfPicture) {
            // An explicit end is accepted at any position; the rows not reached keep index 0.
            return true;
        } else if (value == kRleDelta) {
            if (p + 2 > size)
                return false;
            // The move is computed on the picture as one long line, so a step past the row's end
            // carries into the next row. With width 10, x = 8, y = 2 and a move of 5 across and 1
            // up, the position is 43, that is y = 4 and x = 3.
            const int64_t position = y * width + x + data[p] + int64_t(data[p + 1]) * width;
            p += 2;
            y = position / width;
            x = position % width;
        } else {
            // A 4-bit group of 5 pixels takes 3 bytes. The size check below uses this unpadded
            // length, so the last group may lack its padding byte.
            const size_t groupBytes = nibbles ? (value + 1) / 2 : value;
            if (groupBytes > size - p)
                return false;
            const int64_t n = std::min<int64_t>(value, std::max<int64_t>(width - x, 0));
            for (int64_t i = 0; i < n; ++i)
                row[x + i] = nibbles ? ((i & 1) ? data[p + i / 2] & 0x0F : data[p + i / 2] >> 4) : data[p + i];
            x = std::min<int64_t>(x + value, width);
            // Groups are padded to an even length, so 3 bytes advance p by 4. When the final
            // padding is absent, p ends one past size and the loop condition stops the decoding.
            p += (groupBytes + 1) & ~size_t(1);
        }
    }
    // Data that ends without the end-of-picture code is whole only when it
    // reached the end of the last row.
    return y >= height || (y == height - 1 && x >= width);
}

// Expects a layout that readDibLayout accepted and room for width * height words in out. Whatever
// the order in the file, the bottom row is written first.
bool decodeBmpPixels(ImageSource& source, const BmpLayout& layout, uint32_t* out, const char*& reason)
{
    const int64_t width = layout.width;
    const int64_t height = layout.height;
    std::vector<uint8_t> scratch;
    size_t got = 0;
    if (layout.runLength) {
        // No sensible encoder spends more than two bytes a pixel plus the
        // line ends; a longer tail is not loaded.
        const uint64_t mostUseful = 4 * uint64_t(width * height) + 4 * uint64_t(height) + 1024;
        const uint8_t* data =
            source.view(layout.dataOffset, size_t(std::min(layout.available, mostUseful)), scratch, got);
        std::vector<uint8_t> indices(size_t(width * height));
        if (!decodeBmpRunLength(layout, data, got, indices.data())) {
            reason = "truncated bitmap data";
            return false;
        }
        // Run-length data is decoded to palette indices first, so skipped pixels take the colour
        // of entry 0 instead of a fixed black.
        for (size_t i = 0; i < indices.size(); ++i)
            out[i] = layout.palette[indices[i]];
        return true;
    }
    const uint64_t rowBytes = layout.rowBytes;
    const bool stream = streamPictureRows(size_t(width * height) * 4);
    // A row longer than kImageChunkBytes makes the quotient 0; reading at least one row keeps the
    // loop advancing.
    const int64_t rowsPerChunk = std::max<int64_t>(1, int64_t(kImageChunkBytes / rowBytes));
    for (int64_t first = 0; first < height; first += rowsPerChunk) {
        const int64_t rows = std::min(rowsPerChunk, height - first);
        const size_t chunkBytes = size_t(rowBytes) * size_t(rows);
        const uint8_t* src = source.view(layout.dataOffset + uint64_t(first) * rowBytes, chunkBytes, scratch, got);
        if (got < chunkBytes) {
            // The last row may lack its padding; anything shorter means the
            // file shrank while it was read.
            if (first + rows < height || got < chunkBytes - (rowBytes - usedRowBytes(layout))) {
                reason = "truncated bitmap data";
                return false;
            }
            // The view may lie outside scratch, so the bytes are copied there before padding is
            // added. src is taken again afterwards because resize can move the buffer.
            if (src != scratch.data())
                scratch.assign(src, src + got);
            scratch.resize(chunkBytes);
            std::fill(scratch.begin() + long(got), scratch.end(), 0);
            src = scratch.data();
        }
        // A top-down file is flipped here: with 3 rows, stored row 0 goes to output row 2.
        for (int64_t row = first; row < first + rows; ++row, src += rowBytes)
            bmpRowToBgra(layout, src, out + (layout.topDown ? height - 1 - row : row) * width, stream);
    }
    // This has to come before the alpha test below, which reads the written pixels back.
    if (stream)
        finishStreamedRows();
    // Many writers leave the fourth byte at 0 although it counts as alpha. If every pixel is fully
    // transparent the picture is made opaque, so 0x00112233 becomes 0xFF112233; a single non-zero
    // alpha keeps all values as stored.
    if (layout.header.bitCount == 32 && layout.masks[3] != 0) {
        const size_t n = size_t(width * height);
        if (std::all_of(out, out + n, [](uint32_t v) { return (v >> 24) == 0; }))
            std::for_each(out, out + n, [](uint32_t& v) { v |= kOpaqueBlack; });
    }
    return true;
}

} // namespace qm
