// Device-independent bitmaps (BMP files and the pictures inside icons).
// Every size and offset is checked in 64-bit arithmetic against the bytes we
// were given; run-length data is clipped to the picture.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <vector>

namespace qm::kit {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

inline uint64_t strideOf(uint64_t width, uint64_t bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

// Position and width of a colour mask, to scale its field to 8 bits.
struct MaskField
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit MaskField(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    uint8_t operator()(uint32_t v) const
    {
        if (!max)
            return 0;
        return static_cast<uint8_t>(((v & mask) >> shift) * 255 / max);
    }
};

// Run-length decoding into an 8-bit index picture (kit rows = file rows,
// bottom-up). Runs and deltas outside the picture are clipped; data that
// ends without the end-of-picture code keeps what was decoded.
void decodeRle(CxImage& image, const uint8_t* p, size_t n, bool rle4)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t index) {
        if (x < w && y < h)
            image.GetBits(y)[x] = index;
        ++x;
    };
    while (i + 1 < n && y < h) {
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count && x < w; ++k)
                put(rle4 ? static_cast<uint8_t>((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return;
        } else if (value == 2) { // delta
            if (i + 1 >= n)
                return;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // absolute run of `value` indices, padded to 16 bits
            const size_t bytes = rle4 ? (static_cast<size_t>(value) + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (padded > n - i)
                return;
            for (int k = 0; k < value && x < w; ++k)
                put(rle4 ? static_cast<uint8_t>((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
            i += padded;
        }
    }
}

} // namespace

bool decodeDib(CxImage& image, const uint8_t* data, size_t size, size_t pixelOffset, bool icon)
{
    ByteReader in(data, size);
    const uint32_t headerSize = in.u32();
    if (in.failed || headerSize < kInfoHeaderSize || headerSize > size)
        return fail(image, "unsupported bitmap header");
    const int64_t width = static_cast<int32_t>(in.u32());
    int64_t height = static_cast<int32_t>(in.u32());
    in.u16(); // planes
    const int bpp = in.u16();
    const uint32_t compression = in.u32();
    in.skip(12); // image size, resolution
    const uint32_t colorsUsed = in.u32();
    in.u32(); // important colours
    if (in.failed)
        return fail(image, "truncated bitmap header");
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (icon)
        height /= 2;
    if (!imageSizeAllowed(width, height))
        return fail(image, "bitmap size out of range");
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    if (compression > kBiBitfields || (compression == kBiRle8 && bpp != 8) || (compression == kBiRle4 && bpp != 4) ||
        (rle && topDown) || (compression == kBiBitfields && bpp != 16 && bpp != 32))
        return fail(image, "unsupported bitmap compression");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(image, "unsupported bitmap depth");

    uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (bpp == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
    in.pos = headerSize;
    if (compression == kBiBitfields) {
        // Masks follow a 40-byte header; longer headers hold them inside.
        ByteReader m(data, size);
        m.pos = kInfoHeaderSize;
        for (int k = 0; k < 3; ++k)
            masks[k] = m.u32();
        if (headerSize >= 56)
            masks[3] = m.u32();
        if (m.failed)
            return fail(image, "truncated bitmap masks");
        if (headerSize == kInfoHeaderSize)
            in.pos = kInfoHeaderSize + 12;
    }
    std::vector<RgbQuad> palette;
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        const uint32_t count = colorsUsed ? colorsUsed : maxColors;
        if (count > maxColors)
            return fail(image, "bitmap palette too large");
        palette.resize(maxColors);
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t b = in.u8(), g = in.u8(), r = in.u8();
            in.u8();
            palette[k] = RgbQuad{b, g, r, 0};
        }
        if (in.failed)
            return fail(image, "truncated bitmap palette");
    }
    const size_t start = pixelOffset ? pixelOffset : in.pos;
    if (start > size)
        return fail(image, "bitmap pixel offset out of range");
    const uint8_t* pixels = data + start;
    const size_t available = size - start;

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (rle) {
        if (!image.Create(w, h, 8))
            return fail(image, "out of memory");
        image.SetPalette(palette.data(), static_cast<int>(palette.size()));
        decodeRle(image, pixels, available, compression == kBiRle4);
        return true;
    }

    const uint64_t stride = strideOf(static_cast<uint64_t>(width), static_cast<uint64_t>(bpp));
    const uint64_t needed = stride * static_cast<uint64_t>(height);
    if (needed > available)
        return fail(image, "truncated bitmap pixels");
    const bool withAlpha = bpp == 32 && (compression == kBiRgb || masks[3] != 0);
    if (!image.Create(w, h, bpp <= 8 ? bpp : 24) || ((withAlpha || icon) && !image.AlphaCreate()))
        return fail(image, "out of memory");
    if (bpp <= 8)
        image.SetPalette(palette.data(), static_cast<int>(palette.size()));
    const MaskField red(masks[0]), green(masks[1]), blue(masks[2]), alphaField(masks[3]);
    bool anyAlpha = false;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = pixels + static_cast<size_t>(r) * stride;
        const int y = topDown ? h - 1 - r : r;
        uint8_t* dst = image.GetBits(y);
        uint8_t* alpha = image.AlphaGetPointer(y);
        if (bpp <= 8 || bpp == 24) {
            std::copy_n(src, std::min<size_t>(stride, image.GetEffWidth()), dst);
        } else if (bpp == 16) {
            for (int x = 0; x < w; ++x) {
                const uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
                dst[3 * x] = blue(v);
                dst[3 * x + 1] = green(v);
                dst[3 * x + 2] = red(v);
            }
        } else if (compression == kBiRgb) {
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
                alpha[x] = src[4 * x + 3];
                anyAlpha = anyAlpha || src[4 * x + 3] != 0;
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const uint32_t v = static_cast<uint32_t>(src[4 * x]) | (static_cast<uint32_t>(src[4 * x + 1]) << 8) |
                                   (static_cast<uint32_t>(src[4 * x + 2]) << 16) |
                                   (static_cast<uint32_t>(src[4 * x + 3]) << 24);
                dst[3 * x] = blue(v);
                dst[3 * x + 1] = green(v);
                dst[3 * x + 2] = red(v);
                if (alpha) {
                    alpha[x] = alphaField(v);
                    anyAlpha = anyAlpha || alpha[x] != 0;
                }
            }
        }
    }
    // Plain 32-bit bitmaps often leave the fourth byte zero: that means opaque.
    if (withAlpha && !anyAlpha && !icon)
        image.AlphaDelete();
    if (icon && !(withAlpha && anyAlpha)) {
        // The AND mask after the colours: 1 = transparent.
        const uint64_t maskStride = strideOf(static_cast<uint64_t>(width), 1);
        const uint8_t* mask = pixels + needed;
        const bool haveMask = maskStride * static_cast<uint64_t>(height) <= available - needed;
        for (int r = 0; r < h; ++r) {
            uint8_t* alpha = image.AlphaGetPointer(r);
            for (int x = 0; x < w; ++x) {
                const bool clear =
                    haveMask &&
                    ((mask[static_cast<size_t>(r) * maskStride + static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1);
                alpha[x] = clear ? 0 : 255;
            }
        }
    }
    return true;
}

bool decodeBmp(CxImage& image, const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    if (in.u8() != 'B' || in.u8() != 'M')
        return fail(image, "not a BMP file");
    in.skip(8);
    const uint32_t offset = in.u32();
    if (in.failed)
        return fail(image, "truncated BMP header");
    size_t pixelOffset = 0;
    if (offset != 0) {
        if (offset < kFileHeaderSize + kInfoHeaderSize || offset > size)
            return fail(image, "BMP pixel offset out of range");
        pixelOffset = offset - kFileHeaderSize;
    }
    return decodeDib(image, data + kFileHeaderSize, size - kFileHeaderSize, pixelOffset, false);
}

bool encodeBmp(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool alpha = image.AlphaIsValid();
    const int bpp = alpha ? 32 : image.GetBpp();
    const uint64_t stride = strideOf(static_cast<uint64_t>(w), static_cast<uint64_t>(bpp));
    const uint32_t colors = bpp <= 8 ? static_cast<uint32_t>(image.GetNumColors()) : 0;
    const uint64_t offset = kFileHeaderSize + kInfoHeaderSize + 4ull * colors;
    const uint64_t fileSize = offset + stride * static_cast<uint64_t>(h);
    if (fileSize > 0xFFFFFFFFull)
        return false;
    out.reserve(static_cast<size_t>(fileSize));
    putU8(out, 'B');
    putU8(out, 'M');
    putU32(out, static_cast<uint32_t>(fileSize));
    putU32(out, 0);
    putU32(out, static_cast<uint32_t>(offset));
    putU32(out, kInfoHeaderSize);
    putU32(out, static_cast<uint32_t>(w));
    putU32(out, static_cast<uint32_t>(h));
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(bpp));
    putU32(out, kBiRgb);
    putU32(out, static_cast<uint32_t>(stride * static_cast<uint64_t>(h)));
    putU32(out, 2835);
    putU32(out, 2835);
    putU32(out, colors);
    putU32(out, 0);
    for (uint32_t i = 0; i < colors; ++i) {
        const RgbQuad c = image.GetPaletteColor(static_cast<int>(i));
        putU8(out, c.rgbBlue);
        putU8(out, c.rgbGreen);
        putU8(out, c.rgbRed);
        putU8(out, 0);
    }
    std::vector<uint8_t> bgra(bpp == 32 ? static_cast<size_t>(w) * 4 : 0);
    for (int y = 0; y < h; ++y) {
        const size_t rowStart = out.size();
        if (bpp == 32) {
            rowToBgra(image, y, bgra.data());
            out.insert(out.end(), bgra.begin(), bgra.end());
        } else {
            const uint8_t* row = image.GetBits(y);
            out.insert(out.end(), row, row + std::min<size_t>(stride, image.GetEffWidth()));
        }
        out.resize(rowStart + static_cast<size_t>(stride), 0);
    }
    return true;
}

} // namespace qm::kit
