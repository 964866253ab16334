// The small formats the kit handles itself: PCX, ICO, WBMP and TGA (with its
// run-length variants). Sizes come from untrusted headers: each is checked
// before anything is allocated, and runs never write outside the picture.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qm::kit {
namespace {

// ---- PCX ----
constexpr size_t kPcxHeaderSize = 128;
constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxPaletteMarker = 0x0C;
constexpr size_t kPcxPaletteSize = 769; // marker + 256 x RGB
constexpr uint8_t kPcxRunFlag = 0xC0;
constexpr int kPcxMaxRun = 63;

// Byte source of PCX scan lines; runs may continue across lines.
struct PcxStream
{
    const uint8_t* data;
    size_t end;
    size_t pos;
    bool rle;
    int runLeft = 0;
    uint8_t runValue = 0;

    bool next(uint8_t& out)
    {
        while (runLeft == 0) {
            if (pos >= end)
                return false;
            const uint8_t b = data[pos++];
            if (!rle || (b & kPcxRunFlag) != kPcxRunFlag) {
                out = b;
                return true;
            }
            if (pos >= end)
                return false;
            runLeft = b & 0x3F; // a run of 0 is skipped
            runValue = data[pos++];
        }
        --runLeft;
        out = runValue;
        return true;
    }
};

void pcxEncodeLine(const uint8_t* line, size_t n, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < n) {
        const uint8_t v = line[i];
        size_t run = 1;
        while (i + run < n && line[i + run] == v && run < static_cast<size_t>(kPcxMaxRun))
            ++run;
        if (run > 1 || (v & kPcxRunFlag) == kPcxRunFlag)
            putU8(out, kPcxRunFlag | static_cast<unsigned>(run));
        putU8(out, v);
        i += run;
    }
}

// ---- WBMP ----
// Multi-byte integer: 7 bits per byte, high bit = more follows.
bool readMultiByte(ByteReader& in, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = in.u8();
        if (in.failed || value > (0xFFFFFFFFu >> 7))
            return false;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

void writeMultiByte(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1)
        putU8(out, bytes[--n] | 0x80u);
    putU8(out, bytes[0]);
}

// ---- TGA ----
constexpr size_t kTgaHeaderSize = 18;
constexpr uint8_t kTgaTopToBottom = 0x20;
constexpr uint8_t kTgaRightToLeft = 0x10;

// One TGA pixel of `bytes` bytes as BGRA.
inline RgbQuad tgaColor(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 2: {
        const unsigned v = p[0] | (p[1] << 8);
        return RgbQuad{static_cast<uint8_t>((v & 0x1F) << 3), static_cast<uint8_t>(((v >> 5) & 0x1F) << 3),
                       static_cast<uint8_t>(((v >> 10) & 0x1F) << 3), 255};
    }
    case 3:
        return RgbQuad{p[0], p[1], p[2], 255};
    case 4:
        return RgbQuad{p[0], p[1], p[2], p[3]};
    default:
        return RgbQuad{p[0], p[0], p[0], 255};
    }
}

inline uint8_t grayLevel(const RgbQuad& c)
{
    return static_cast<uint8_t>((c.rgbRed * 30 + c.rgbGreen * 59 + c.rgbBlue * 11) / 100);
}

} // namespace

bool decodePcx(CxImage& image, const uint8_t* data, size_t size)
{
    if (size < kPcxHeaderSize || data[0] != kPcxManufacturer || data[2] > 1)
        return fail(image, "not a PCX file");
    ByteReader in(data, size);
    in.pos = 1;
    const uint8_t version = in.u8();
    const bool rle = in.u8() == 1;
    const int bits = in.u8();
    const int xmin = in.u16(), ymin = in.u16(), xmax = in.u16(), ymax = in.u16();
    in.pos = 16;
    RgbQuad ega[16];
    for (RgbQuad& c : ega) {
        c.rgbRed = in.u8();
        c.rgbGreen = in.u8();
        c.rgbBlue = in.u8();
    }
    in.pos = 65;
    const int planes = in.u8();
    const int bytesPerLine = in.u16();
    if (xmax < xmin || ymax < ymin)
        return fail(image, "PCX size out of range");
    const int64_t width = int64_t(xmax) - xmin + 1, height = int64_t(ymax) - ymin + 1;
    if (!imageSizeAllowed(width, height))
        return fail(image, "PCX size out of range");
    int kitBpp = 0;
    if (bits == 1 && planes == 1)
        kitBpp = 1;
    else if ((bits == 1 && planes == 4) || (bits == 4 && planes == 1))
        kitBpp = 4;
    else if (bits == 8 && planes == 1)
        kitBpp = 8;
    else if (bits == 8 && (planes == 3 || planes == 4))
        kitBpp = 24;
    else
        return fail(image, "unsupported PCX depth");
    if (static_cast<int64_t>(bytesPerLine) * 8 < width * bits)
        return fail(image, "PCX line too short");

    size_t end = size;
    std::vector<RgbQuad> palette;
    if (kitBpp == 8) {
        palette.resize(256);
        if (version >= 5 && size >= kPcxHeaderSize + kPcxPaletteSize &&
            data[size - kPcxPaletteSize] == kPcxPaletteMarker) {
            end = size - kPcxPaletteSize;
            const uint8_t* p = data + end + 1;
            for (int i = 0; i < 256; ++i)
                palette[static_cast<size_t>(i)] = RgbQuad{p[3 * i + 2], p[3 * i + 1], p[3 * i], 0};
        } else {
            for (int i = 0; i < 256; ++i)
                palette[static_cast<size_t>(i)] =
                    RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
        }
    } else if (kitBpp == 4) {
        palette.assign(ega, ega + 16);
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!image.Create(w, h, kitBpp) || (planes == 4 && bits == 8 && !image.AlphaCreate()))
        return fail(image, "out of memory");
    if (!palette.empty())
        image.SetPalette(palette.data(), static_cast<int>(palette.size()));

    // One scan line holds every plane: at most 4 x 65535 bytes.
    std::vector<uint8_t> line(static_cast<size_t>(planes) * static_cast<size_t>(bytesPerLine));
    PcxStream stream{data, end, kPcxHeaderSize, rle};
    for (int r = 0; r < h; ++r) {
        for (uint8_t& b : line)
            if (!stream.next(b))
                return fail(image, "truncated PCX data");
        const int y = h - 1 - r;
        uint8_t* dst = image.GetBits(y);
        const size_t bpl = static_cast<size_t>(bytesPerLine);
        if (kitBpp == 24) {
            uint8_t* alpha = image.AlphaGetPointer(y);
            for (int x = 0; x < w; ++x) {
                dst[3 * x + 2] = line[static_cast<size_t>(x)];
                dst[3 * x + 1] = line[bpl + static_cast<size_t>(x)];
                dst[3 * x] = line[2 * bpl + static_cast<size_t>(x)];
                if (alpha)
                    alpha[x] = line[3 * bpl + static_cast<size_t>(x)];
            }
        } else if (planes == 4) {
            // Four bit planes make a 16-colour index.
            for (int x = 0; x < w; ++x) {
                uint8_t index = 0;
                for (int pl = 0; pl < 4; ++pl)
                    index |= static_cast<uint8_t>(((line[pl * bpl + static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1)
                                                  << pl);
                image.SetPixelIndex(x, y, index);
            }
        } else {
            std::memcpy(dst, line.data(), std::min(bpl, (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8));
        }
    }
    return true;
}

bool encodePcx(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 65536 || h > 65536)
        return false;
    const bool indexed = image.GetBpp() <= 8;
    const int planes = indexed ? 1 : 3;
    const size_t bpl = (static_cast<size_t>(w) + 1) & ~size_t(1);
    if (bpl > 0xFFFF)
        return false;
    out.assign(kPcxHeaderSize, 0);
    out[0] = kPcxManufacturer;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    auto put16 = [&](size_t at, unsigned v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(8, static_cast<unsigned>(w - 1));
    put16(10, static_cast<unsigned>(h - 1));
    put16(12, 72);
    put16(14, 72);
    out[65] = static_cast<uint8_t>(planes);
    put16(66, static_cast<unsigned>(bpl));
    put16(68, 1);
    std::vector<uint8_t> line(bpl * static_cast<size_t>(planes), 0);
    std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        if (indexed) {
            for (int x = 0; x < w; ++x)
                line[static_cast<size_t>(x)] = image.GetPixelIndex(x, y);
        } else {
            rowToBgr(image, y, bgr.data());
            for (int x = 0; x < w; ++x) {
                line[static_cast<size_t>(x)] = bgr[3 * x + 2];
                line[bpl + static_cast<size_t>(x)] = bgr[3 * x + 1];
                line[2 * bpl + static_cast<size_t>(x)] = bgr[3 * x];
            }
        }
        for (int pl = 0; pl < planes; ++pl)
            pcxEncodeLine(line.data() + static_cast<size_t>(pl) * bpl, bpl, out);
    }
    if (indexed) {
        putU8(out, kPcxPaletteMarker);
        for (int i = 0; i < 256; ++i) {
            const RgbQuad c = image.GetPaletteColor(i);
            putU8(out, c.rgbRed);
            putU8(out, c.rgbGreen);
            putU8(out, c.rgbBlue);
        }
    }
    return true;
}

bool decodeIco(CxImage& image, const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    const unsigned reserved = in.u16(), type = in.u16(), count = in.u16();
    if (in.failed || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return fail(image, "not an icon file");
    // The largest picture, and of those the deepest.
    int best = -1;
    int64_t bestArea = -1;
    unsigned bestDepth = 0;
    uint32_t bestSize = 0, bestOffset = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned w = in.u8(), h = in.u8();
        in.skip(4);
        const unsigned depth = in.u16();
        const uint32_t bytes = in.u32(), offset = in.u32();
        if (in.failed)
            return fail(image, "truncated icon directory");
        const int64_t area = int64_t(w ? w : 256) * (h ? h : 256);
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = static_cast<int>(i);
            bestArea = area;
            bestDepth = depth;
            bestSize = bytes;
            bestOffset = offset;
        }
    }
    if (best < 0 || bestOffset >= size)
        return fail(image, "icon picture out of range");
    const size_t length = std::min<size_t>(bestSize, size - bestOffset);
    const uint8_t* p = data + bestOffset;
    if (length >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng(image, p, length);
    return decodeDib(image, p, length, 0, true);
}

bool encodeIco(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 256 || h > 256)
        return false;
    const size_t colorBytes = static_cast<size_t>(w) * 4 * static_cast<size_t>(h);
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    const size_t dibSize = 40 + colorBytes + maskStride * static_cast<size_t>(h);
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    putU8(out, static_cast<unsigned>(w & 0xFF));
    putU8(out, static_cast<unsigned>(h & 0xFF));
    putU8(out, 0);
    putU8(out, 0);
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, static_cast<uint32_t>(dibSize));
    putU32(out, 6 + 16);
    putU32(out, 40);
    putU32(out, static_cast<uint32_t>(w));
    putU32(out, static_cast<uint32_t>(h * 2));
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, 0);
    putU32(out, static_cast<uint32_t>(colorBytes));
    for (int i = 0; i < 4; ++i)
        putU32(out, 0);
    std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        rowToBgr(image, y, bgr.data());
        const uint8_t* alpha = image.AlphaGetPointer(y);
        for (int x = 0; x < w; ++x) {
            out.insert(out.end(), bgr.begin() + 3 * x, bgr.begin() + 3 * x + 3);
            putU8(out, alpha ? alpha[x] : 255);
        }
    }
    for (int y = 0; y < h; ++y) {
        const size_t start = out.size();
        out.resize(start + maskStride, 0);
        const uint8_t* alpha = image.AlphaGetPointer(y);
        for (int x = 0; alpha && x < w; ++x)
            if (alpha[x] == 0)
                out[start + static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return true;
}

bool decodeWbmp(CxImage& image, const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    uint32_t type = 0, width = 0, height = 0;
    if (!readMultiByte(in, type) || type != 0)
        return fail(image, "not a WBMP file");
    const uint8_t fixHeader = in.u8();
    if (in.failed || (fixHeader & 0x80))
        return fail(image, "unsupported WBMP header");
    if (!readMultiByte(in, width) || !readMultiByte(in, height))
        return fail(image, "truncated WBMP header");
    if (!imageSizeAllowed(width, height))
        return fail(image, "WBMP size out of range");
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (rowBytes * height > in.left())
        return fail(image, "truncated WBMP data");
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 1))
        return fail(image, "out of memory");
    const int h = static_cast<int>(height);
    for (int r = 0; r < h; ++r)
        std::memcpy(image.GetBits(h - 1 - r), data + in.pos + static_cast<size_t>(r) * rowBytes, rowBytes);
    return true;
}

bool encodeWbmp(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    putU8(out, 0);
    putU8(out, 0);
    writeMultiByte(out, static_cast<uint32_t>(w));
    writeMultiByte(out, static_cast<uint32_t>(h));
    const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        const size_t start = out.size();
        out.resize(start + rowBytes, 0);
        for (int x = 0; x < w; ++x)
            if (grayLevel(image.GetPixelColor(x, y)) >= 128)
                out[start + static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return true;
}

bool decodeTga(CxImage& image, const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    const unsigned idLength = in.u8(), mapType = in.u8(), imageType = in.u8();
    const unsigned mapFirst = in.u16(), mapLength = in.u16(), mapEntryBits = in.u8();
    in.u16(); // x origin
    in.u16(); // y origin
    const unsigned width = in.u16(), height = in.u16(), depth = in.u8(), descriptor = in.u8();
    if (in.failed)
        return fail(image, "truncated TGA header");
    const unsigned baseType = imageType & ~8u;
    const bool rle = (imageType & 8u) != 0;
    if (mapType > 1 || (baseType != 1 && baseType != 2 && baseType != 3) || imageType > 11)
        return fail(image, "unsupported TGA type");
    if (!imageSizeAllowed(width, height))
        return fail(image, "TGA size out of range");
    if (baseType == 1 && (mapType != 1 || depth != 8))
        return fail(image, "unsupported TGA colour map"); // 16-bit indices refused
    if (baseType == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return fail(image, "unsupported TGA depth");
    if (baseType == 3 && depth != 8)
        return fail(image, "unsupported TGA depth");
    in.skip(idLength);
    std::vector<RgbQuad> map;
    bool mapAlpha = false;
    if (mapType == 1) {
        const unsigned entryBytes = (mapEntryBits + 7) / 8;
        if (entryBytes < 2 || entryBytes > 4)
            return fail(image, "unsupported TGA colour map");
        if (baseType == 1 && mapFirst + mapLength > 256)
            return fail(image, "TGA colour map too large");
        if (!in.has(static_cast<size_t>(mapLength) * entryBytes))
            return fail(image, "truncated TGA colour map");
        if (baseType == 1) {
            map.assign(256, RgbQuad{0, 0, 0, 255});
            for (unsigned i = 0; i < mapLength; ++i)
                map[mapFirst + i] =
                    tgaColor(data + in.pos + static_cast<size_t>(i) * entryBytes, static_cast<int>(entryBytes));
            mapAlpha = entryBytes == 4;
        }
        in.skip(static_cast<size_t>(mapLength) * entryBytes);
    }
    const int bytes = static_cast<int>((depth + 7) / 8);
    const bool alpha = depth == 32 || mapAlpha;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!image.Create(w, h, 24) || (alpha && !image.AlphaCreate()))
        return fail(image, "out of memory");

    const bool topDown = (descriptor & kTgaTopToBottom) != 0;
    const bool rightToLeft = (descriptor & kTgaRightToLeft) != 0;
    const uint64_t total = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    auto store = [&](uint64_t n, const uint8_t* p) {
        RgbQuad c = tgaColor(p, bytes);
        if (baseType == 1)
            c = map[p[0]];
        const int r = static_cast<int>(n / static_cast<uint64_t>(w));
        int x = static_cast<int>(n % static_cast<uint64_t>(w));
        if (rightToLeft)
            x = w - 1 - x;
        const int y = topDown ? h - 1 - r : r;
        uint8_t* dst = image.GetBits(y) + 3 * x;
        dst[0] = c.rgbBlue;
        dst[1] = c.rgbGreen;
        dst[2] = c.rgbRed;
        if (alpha)
            image.AlphaGetPointer(y)[x] = c.rgbReserved;
    };
    if (!rle) {
        if (total * static_cast<uint64_t>(bytes) > in.left())
            return fail(image, "truncated TGA data");
        const uint8_t* p = data + in.pos;
        for (uint64_t n = 0; n < total; ++n)
            store(n, p + n * static_cast<uint64_t>(bytes));
        return true;
    }
    uint64_t n = 0;
    while (n < total) {
        const uint8_t header = in.u8();
        if (in.failed)
            return fail(image, "truncated TGA data");
        // Runs that reach past the picture are cut at its end.
        const uint64_t count = std::min<uint64_t>((header & 0x7F) + 1u, total - n);
        if (header & 0x80) {
            if (!in.has(static_cast<size_t>(bytes)))
                return fail(image, "truncated TGA data");
            const uint8_t* p = data + in.pos;
            in.skip(static_cast<size_t>(bytes));
            for (uint64_t k = 0; k < count; ++k)
                store(n++, p);
        } else {
            const size_t raw = static_cast<size_t>((header & 0x7F) + 1u) * static_cast<size_t>(bytes);
            if (!in.has(raw))
                return fail(image, "truncated TGA data");
            const uint8_t* p = data + in.pos;
            in.skip(raw);
            for (uint64_t k = 0; k < count; ++k)
                store(n++, p + k * static_cast<uint64_t>(bytes));
        }
    }
    return true;
}

bool encodeTga(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 0xFFFF || h > 0xFFFF)
        return false;
    const bool alpha = image.AlphaIsValid();
    const int bytes = alpha ? 4 : 3;
    out.reserve(kTgaHeaderSize + static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
    putU8(out, 0);
    putU8(out, 0);
    putU8(out, 2);
    putU16(out, 0);
    putU16(out, 0);
    putU8(out, 0);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, static_cast<unsigned>(w));
    putU16(out, static_cast<unsigned>(h));
    putU8(out, static_cast<unsigned>(bytes * 8));
    putU8(out, alpha ? 8u : 0u); // bottom-up rows, like the kit's
    // A row at a time into a buffer, then onto the end in one go.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytes);
    for (int y = 0; y < h; ++y) {
        if (alpha)
            rowToBgra(image, y, row.data());
        else
            rowToBgr(image, y, row.data());
        out.insert(out.end(), row.data(), row.data() + rowBytes);
    }
    return true;
}

} // namespace qm::kit
