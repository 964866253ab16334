// Device-independent bitmaps (BMP files and the pictures inside icons),
// through the bitmap core the program's own BMP reader shares
// (platform/image/bmp_format.h). Palette pictures stay indexed in the kit.

#include "platform/heap_policy.h"
#include "platform/image/bmp_format.h"
#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qm::kit {
namespace {

// Turns bitmap bytes into kit pictures and kit pictures into BMP files. Decoding has two steps:
// the shared core parses the headers into a layout, then decodeLayout picks a path by storage
// form: run-length data, indices of up to 8 bits, or deeper pixels by way of 32-bit BGRA. For
// icons it goes on to fill the alpha channel from the mask behind the colours. Encoding builds the
// headers and colour table first and then appends the rows, bottom row first as the kit holds
// them.
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;

// Bytes in a bitmap row, rounded up to a multiple of 4. 10 pixels at 24 bits are 240 bits: (240 +
// 31) / 32 = 8 words, so 32 bytes for 30 bytes of pixels. The 64-bit operands keep width * bpp
// from overflowing an int.
inline uint64_t strideOf(uint64_t width, uint64_t bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

bool setPalette(CxImage& image, const BmpLayout& layout)
{
    std::vector<RgbQuad> palette(layout.palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        // Blue sits in the lowest byte: 0x00FF8000 gives blue 0x00, green 0x80, red 0xFF. The top
        // byte is dropped.
        const uint32_t c = layout.palette[i];
        palette[i] = RgbQuad{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
    }
    return image.SetPalette(palette.data(), static_cast<int>(palette.size()));
}

bool decodeLayout(CxImage& image, ImageSource& source, const BmpLayout& layout, bool icon)
{
    const int w = layout.width, h = layout.height;
    const int bpp = layout.header.bitCount;
    const char* reason = nullptr;
    std::vector<uint8_t> scratch;
    size_t got = 0;
    if (layout.runLength) {
        // One byte per index, whatever depth the file has, which is why the picture below is
        // created with 8 bits. Rows are copied y to y, so the run-length decoder must deliver them
        // in the kit's order.
        std::vector<uint8_t> indices(static_cast<size_t>(w) * static_cast<size_t>(h));
        const uint8_t* data = source.view(layout.dataOffset, static_cast<size_t>(layout.available), scratch, got);
        if (!decodeBmpRunLength(layout, data, got, indices.data()))
            return fail(image, "truncated bitmap data");
        if (!image.Create(w, h, 8) || (icon && !image.AlphaCreate()))
            return fail(image, "out of memory");
        setPalette(image, layout);
        for (int y = 0; y < h; ++y)
            std::copy_n(indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w, image.GetBits(y));
    } else if (bpp <= 8) {
        if (!image.Create(w, h, bpp) || (icon && !image.AlphaCreate()))
            return fail(image, "out of memory");
        setPalette(image, layout);
        // Kit rows are stored like bitmap rows; the last may lack its padding.
        const uint8_t* pixels = source.view(layout.dataOffset, static_cast<size_t>(layout.available), scratch, got);
        for (int r = 0; r < h; ++r) {
            const uint64_t start = static_cast<uint64_t>(r) * layout.rowBytes;
            // At 5 pixels of 4 bits a row is 3 bytes of pixels padded to 4. If the file stops
            // before the last padding byte, got - start is 3 and just those 3 are copied.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(image.GetEffWidth(), got - start));
            // Kit row 0 is the bottom one, so the first row of a top-down file goes to h - 1.
            std::copy_n(pixels + start, n, image.GetBits(layout.topDown ? h - 1 - r : r));
        }
    } else {
        std::vector<uint32_t> bgra(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (!decodeBmpPixels(source, layout, bgra.data(), reason))
            return fail(image, reason);
        // A 32-bit picture whose alpha is 255 throughout counts as having none and becomes plain
        // 24-bit.
        const bool alpha = bpp == 32 && layout.masks[3] != 0 &&
                           std::any_of(bgra.begin(), bgra.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
        if (!image.Create(w, h, 24) || ((alpha || icon) && !image.AlphaCreate()))
            return fail(image, "out of memory");
        for (int y = 0; y < h; ++y)
            bgraRowToKit(bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(w), image, y);
        // Real alpha wins over the mask; going on would overwrite its soft edges with 0 or 255. A
        // fully opaque 32-bit icon does go on and takes its shape from the mask.
        if (icon && alpha)
            return true;
    }
    if (!icon)
        return true;
    // The AND mask after the colours: 1 = transparent.
    const uint64_t maskStride = strideOf(static_cast<uint64_t>(w), 1);
    const uint64_t maskStart = layout.dataOffset + layout.rowBytes * static_cast<uint64_t>(h);
    const uint8_t* mask = source.view(maskStart, static_cast<size_t>(maskStride * h), scratch, got);
    // A mask that is cut short is ignored as a whole and the icon becomes opaque; haveMask also
    // keeps the loop from reading past got.
    const bool haveMask = got == maskStride * static_cast<uint64_t>(h);
    for (int r = 0; r < h; ++r) {
        uint8_t* alpha = image.AlphaGetPointer(r);
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 =
            // 5.
            const bool clear =
                haveMask &&
                ((mask[static_cast<size_t>(r) * maskStride + static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1);
            alpha[x] = clear ? 0 : 255;
        }
    }
    return true;
}

} // namespace

bool decodeDib(CxImage& image, const uint8_t* data, size_t size, size_t pixelOffset, bool icon)
{
    MemoryImageSource source(data, size);
    BmpLayout layout;
    const char* reason = nullptr;
    if (!readDibLayout(source, 0, pixelOffset, icon, layout, reason))
        return fail(image, reason);
    return decodeLayout(image, source, layout, icon);
}

// Goes through the same layout reader as decodeBmp, so both agree on the size and on which headers
// are refused; no pixels are decoded.
bool probeBmp(ImageSource& source, ImageHeader& header, const char*& reason)
{
    BmpLayout layout;
    if (!readBmpLayout(source, layout, reason))
        return false;
    header.width = layout.width;
    header.height = layout.height;
    return true;
}

bool decodeBmp(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size);
    BmpLayout layout;
    const char* reason = nullptr;
    if (!readBmpLayout(source, layout, reason))
        return fail(image, reason);
    return decodeLayout(image, source, layout, false);
}

bool encodeBmp(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool alpha = image.AlphaIsValid();
    // A picture with alpha is written with 32 bits even if it is indexed, and then needs no colour
    // table.
    const int bpp = alpha ? 32 : image.GetBpp();
    const uint64_t stride = strideOf(static_cast<uint64_t>(w), static_cast<uint64_t>(bpp));
    const uint32_t colors = bpp <= 8 ? static_cast<uint32_t>(image.GetNumColors()) : 0;
    const uint64_t offset = kFileHeaderSize + kInfoHeaderSize + 4ull * colors;
    const uint64_t fileSize = offset + stride * static_cast<uint64_t>(h);
    // The size fields in the header are 32 bits wide. The sums are made in 64 bits so that this
    // test sees the true size, before the output is allocated.
    if (fileSize > 0xFFFFFFFFull)
        return false;
    std::vector<uint8_t> head;
    putU8(head, 'B');
    putU8(head, 'M');
    putU32(head, static_cast<uint32_t>(fileSize));
    putU32(head, 0);
    putU32(head, static_cast<uint32_t>(offset));
    putU32(head, kInfoHeaderSize);
    putU32(head, static_cast<uint32_t>(w));
    // A positive height means rows from the bottom up, which lets the loop below write kit rows in
    // ascending order.
    putU32(head, static_cast<uint32_t>(h));
    putU16(head, 1);
    putU16(head, static_cast<unsigned>(bpp));
    putU32(head, kBiRgb);
    putU32(head, static_cast<uint32_t>(stride * static_cast<uint64_t>(h)));
    putU32(head, 2835);
    putU32(head, 2835);
    putU32(head, colors);
    putU32(head, 0);
    for (uint32_t i = 0; i < colors; ++i) {
        const RgbQuad c = image.GetPaletteColor(static_cast<int>(i));
        putU8(head, c.rgbBlue);
        putU8(head, c.rgbGreen);
        putU8(head, c.rgbRed);
        putU8(head, 0);
    }
    const size_t headerBytes = head.size();
    const size_t rowBytes = static_cast<size_t>(stride);
    // The bytes that file row and kit row have in common; whatever the file row has beyond them is
    // zeroed, so no leftover memory reaches the file.
    const size_t kept = std::min<size_t>(rowBytes, image.GetEffWidth());
    resizeForWriting(out, headerBytes + rowBytes * static_cast<size_t>(h));
    std::memcpy(out.data(), head.data(), headerBytes);
    uint8_t* row = out.data() + headerBytes;
    for (int y = 0; y < h; ++y, row += rowBytes) {
        // 32-bit rows are 4 * w bytes, already a multiple of 4, so there is no padding to clear.
        if (bpp == 32) {
            rowToBgra(image, y, row);
            continue;
        }
        std::memcpy(row, image.GetBits(y), kept);
        std::memset(row + kept, 0, rowBytes - kept);
    }
    return true;
}

} // namespace qm::kit
