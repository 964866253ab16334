// The small formats the kit handles itself: PCX, ICO, WBMP and TGA (with its
// run-length variants, through the TGA core the program's own reader shares). Sizes come from untrusted headers: each
// is checked before anything is allocated, and runs never write outside the picture.

#include "platform/heap_policy.h"
#include "platform/image/bmp_format.h"
#include "platform/image/tga_format.h"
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
// The low six bits of a run byte hold the count, so a longer stretch of one value has to be split
// into several runs.
constexpr int kPcxMaxRun = 63;

// Byte source of PCX scan lines; runs may continue across lines.
struct PcxStream
{
    const uint8_t* data;
    // Reading stops here rather than at the end of the file, so a palette stored after the pixels
    // is never taken for pixel data.
    size_t end;
    size_t pos;
    bool rle;
    // What remains of the current run is kept between calls, which is how a run begun on one scan
    // line carries on into the next.
    int runLeft = 0;
    uint8_t runValue = 0;

    // Hands out one unpacked byte per call and returns false once the data is used up. With rle
    // set, the bytes C3 05 give 05 three times, while a lone 41 stands for itself. Without rle
    // each byte is a literal, even those from C0 up.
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
            // A run byte with no value byte after it counts as the end of the data.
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

// Packs n bytes into runs of at most 63. Runs never reach past n, so calling this once for each
// plane of a line keeps every plane separately packed. Seventy equal bytes become a run of 63
// followed by a run of 7.
void pcxEncodeLine(const uint8_t* line, size_t n, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < n) {
        const uint8_t v = line[i];
        size_t run = 1;
        while (i + run < n && line[i + run] == v && run < static_cast<size_t>(kPcxMaxRun))
            ++run;
        // A single byte from C0 up would be read back as a run marker, so it is written as a run
        // of one: C5 becomes C1 C5. Smaller single bytes go out bare.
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
    // Five groups of seven bits are enough for 32 bits; a fifth byte that still announces another
    // one makes the number invalid.
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = in.u8();
        // The size test comes before the shift, so no high bits can be lost: above 0x1FFFFFF,
        // moving up by seven would overflow 32 bits.
        if (in.failed || value > (0xFFFFFFFFu >> 7))
            return false;
        // The most significant group comes first: 81 00 gives 1, then 1 * 128 + 0 = 128.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

void writeMultiByte(std::vector<uint8_t>& out, uint32_t value)
{
    // The groups are collected lowest first and then written in reverse, with the high bit on all
    // but the last. 300 splits into 2C and 02 and goes out as 82 2C. The do loop makes sure zero
    // still yields one byte.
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

inline uint8_t grayLevel(const RgbQuad& c)
{
    // The weights add up to 100, so white stays at 255 and the result always fits a byte. Pure red
    // gives 76 and pure green 150.
    return static_cast<uint8_t>((c.rgbRed * 30 + c.rgbGreen * 59 + c.rgbBlue * 11) / 100);
}

} // namespace

namespace {

// A PCX run is two bytes for at most 63 bytes of scan line.
constexpr uint64_t kPcxMaxRunRatio = 32;

// The header values as readPcxHeader has checked them, shared by the probe and the decoder so both
// accept the same headers. bits is the depth of one plane, while kitBpp is the depth of the
// picture that decodePcx creates. The size is 64-bit so that products with it cannot overflow.
struct PcxHeader
{
    uint8_t version = 0;
    bool rle = false;
    int bits = 0;
    int planes = 0;
    int bytesPerLine = 0;
    int64_t width = 0;
    int64_t height = 0;
    int kitBpp = 0;
};

// data holds the 128 header bytes; size is the whole file's.
bool readPcxHeader(const uint8_t* data, uint64_t size, PcxHeader& h, const char*& reason)
{
    // The length is tested first because the other two tests read from data.
    if (size < kPcxHeaderSize || data[0] != kPcxManufacturer || data[2] > 1) {
        reason = "not a PCX file";
        return false;
    }
    ByteReader in(data, kPcxHeaderSize);
    in.pos = 1;
    h.version = in.u8();
    h.rle = in.u8() == 1;
    h.bits = in.u8();
    const int xmin = in.u16(), ymin = in.u16(), xmax = in.u16(), ymax = in.u16();
    // Jumps over the resolution fields and the 16-colour palette at offset 16, which decodePcx
    // reads for itself.
    in.pos = 65;
    h.planes = in.u8();
    h.bytesPerLine = in.u16();
    // The corners are inclusive, so equal values mean a size of one pixel; an xmax of 639 with an
    // xmin of 0 is 640 pixels wide.
    if (xmax < xmin || ymax < ymin) {
        reason = "PCX size out of range";
        return false;
    }
    h.width = int64_t(xmax) - xmin + 1;
    h.height = int64_t(ymax) - ymin + 1;
    if (!imageSizeAllowed(h.width, h.height)) {
        reason = "PCX size out of range";
        return false;
    }
    // Depth is bits per plane times planes: four planes of one bit and one plane of four bits both
    // end as 16 colours. A fourth 8-bit plane is alpha and leaves the colour depth at 24.
    if (h.bits == 1 && h.planes == 1)
        h.kitBpp = 1;
    else if ((h.bits == 1 && h.planes == 4) || (h.bits == 4 && h.planes == 1))
        h.kitBpp = 4;
    else if (h.bits == 8 && h.planes == 1)
        h.kitBpp = 8;
    else if (h.bits == 8 && (h.planes == 3 || h.planes == 4))
        h.kitBpp = 24;
    else {
        reason = "unsupported PCX depth";
        return false;
    }
    // Each plane's line must cover the full width, because decodePcx indexes the line by pixel
    // without testing again. Ten pixels of one bit need two bytes: 8 < 10 is refused, 16 is
    // enough.
    if (static_cast<int64_t>(h.bytesPerLine) * 8 < h.width * h.bits) {
        reason = "PCX line too short";
        return false;
    }
    // This is a first estimate made before anything is allocated. It still counts a trailing
    // palette as pixel data and assumes the best possible packing for runs, so decodePcx must also
    // check each byte as it unpacks.
    const uint64_t lineBytes = uint64_t(h.planes) * uint64_t(h.bytesPerLine);
    if (!imageDataCanHold(size - kPcxHeaderSize, lineBytes * uint64_t(h.height), h.rle ? kPcxMaxRunRatio : 1)) {
        reason = "PCX data too short for its size";
        return false;
    }
    return true;
}

} // namespace

bool probePcx(ImageSource& source, ImageHeader& header, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kPcxHeaderSize, scratch, got);
    PcxHeader h;
    if (got < kPcxHeaderSize) {
        reason = "not a PCX file";
        return false;
    }
    if (!readPcxHeader(p, source.size(), h, reason))
        return false;
    if (h.kitBpp == 8 && h.version >= 5) {
        const uint8_t* marker = source.view(source.size() - kPcxPaletteSize, 1, scratch, got);
        if (source.size() < kPcxHeaderSize + kPcxPaletteSize || got < 1 || *marker != kPcxPaletteMarker) {
            reason = "PCX palette missing";
            return false;
        }
    }
    header.width = static_cast<int>(h.width);
    header.height = static_cast<int>(h.height);
    return true;
}

// Unpacks one line of planes at a time and turns it into a kit row. Every header and palette check
// comes before the picture is created; running out of pixel data can still fail halfway through
// the rows.
bool decodePcx(CxImage& image, const uint8_t* data, size_t size)
{
    PcxHeader header;
    const char* reason = nullptr;
    if (!readPcxHeader(data, size, header, reason))
        return fail(image, reason);
    const uint8_t version = header.version;
    const bool rle = header.rle;
    const int bits = header.bits;
    const int planes = header.planes;
    const int bytesPerLine = header.bytesPerLine;
    const int64_t width = header.width, height = header.height;
    const int kitBpp = header.kitBpp;
    // The file stores red, green, blue, while RgbQuad takes blue first. readPcxHeader has already
    // made sure that the 128 header bytes are there.
    RgbQuad ega[16];
    for (int i = 0; i < 16; ++i)
        ega[i] = RgbQuad{data[16 + 3 * i + 2], data[16 + 3 * i + 1], data[16 + 3 * i], 0};

    size_t end = size;
    std::vector<RgbQuad> palette;
    if (kitBpp == 8) {
        palette.resize(256);
        if (version >= 5 && size >= kPcxHeaderSize + kPcxPaletteSize &&
            data[size - kPcxPaletteSize] == kPcxPaletteMarker) {
            // Moving the end back keeps the stream from reading the palette as pixels.
            end = size - kPcxPaletteSize;
            const uint8_t* p = data + end + 1;
            for (int i = 0; i < 256; ++i)
                palette[static_cast<size_t>(i)] = RgbQuad{p[3 * i + 2], p[3 * i + 1], p[3 * i], 0};
        } else if (version >= 5) {
            // Version 5 files keep their 256 colours after the pixels: a file
            // without them has lost its end.
            return fail(image, "PCX palette missing");
        } else {
            // Before version 5 no 256-colour palette is looked for, and the indexes are shown as a
            // grey ramp.
            for (int i = 0; i < 256; ++i)
                palette[static_cast<size_t>(i)] =
                    RgbQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
        }
    } else if (kitBpp == 4) {
        palette.assign(ega, ega + 16);
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // The alpha plane must exist before the rows are filled, since the loop below writes alpha
    // wherever it gets a pointer.
    if (!image.Create(w, h, kitBpp) || (planes == 4 && bits == 8 && !image.AlphaCreate()))
        return fail(image, "out of memory");
    if (!palette.empty())
        image.SetPalette(palette.data(), static_cast<int>(palette.size()));

    // One scan line holds every plane: at most 4 x 65535 bytes.
    std::vector<uint8_t> line(static_cast<size_t>(planes) * static_cast<size_t>(bytesPerLine));
    // One stream serves the whole picture. Making a new one for each row would drop the rest of a
    // run that crosses a line end.
    PcxStream stream{data, end, kPcxHeaderSize, rle};
    for (int r = 0; r < h; ++r) {
        for (uint8_t& b : line)
            if (!stream.next(b))
                return fail(image, "truncated PCX data");
        // PCX lines run from the top down and kit rows from the bottom up, so the first line goes
        // to row h - 1.
        const int y = h - 1 - r;
        uint8_t* dst = image.GetBits(y);
        const size_t bpl = static_cast<size_t>(bytesPerLine);
        if (kitBpp == 24) {
            uint8_t* alpha = image.AlphaGetPointer(y);
            for (int x = 0; x < w; ++x) {
                // The planes follow one another in the line, red, green, blue and then alpha, each
                // bytesPerLine long, whereas the kit wants blue, green, red for each pixel.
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
                // Plane 0 supplies the lowest bit of the index. Pixel 10 lies in byte 1 of each
                // plane, shifted down by 5; when it is set in planes 0 and 2, the index is 5.
                for (int pl = 0; pl < 4; ++pl)
                    index |= static_cast<uint8_t>(((line[pl * bpl + static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) & 1)
                                                  << pl);
                image.SetPixelIndex(x, y, index);
            }
        } else {
            // The file may pad its lines beyond the width, so just the bytes the picture needs are
            // copied: 10 pixels of one bit take 2, whatever bytesPerLine says.
            std::memcpy(dst, line.data(), std::min(bpl, (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8));
        }
    }
    return true;
}

// Writes version 5 with 8 bits per plane: one plane and a palette for pictures of up to 8 bits,
// three planes for the rest. Alpha is not stored.
bool encodePcx(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 65536 || h > 65536)
        return false;
    const bool indexed = image.GetBpp() <= 8;
    const int planes = indexed ? 1 : 3;
    // Lines are rounded up to an even length, 5 to 6. Since that length is a 16-bit field, a width
    // of 65535 is refused as well, because it would round to 65536.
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
    // The smallest corner stays at zero from the fill above, so the largest one is the size less
    // one.
    put16(8, static_cast<unsigned>(w - 1));
    put16(10, static_cast<unsigned>(h - 1));
    put16(12, 72);
    put16(14, 72);
    out[65] = static_cast<uint8_t>(planes);
    put16(66, static_cast<unsigned>(bpl));
    put16(68, 1);
    // The zero fill matters for odd widths: the loops below write w bytes per plane, and the
    // padding byte stays zero.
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
    // The marker and 256 colours come to 769 bytes and must be the last thing written, because
    // decodePcx finds them by counting back from the end of the file.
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

namespace {

constexpr size_t kIcoDirectoryHeader = 6;
constexpr size_t kIcoEntrySize = 16;

// The largest picture of an icon file, and of those the deepest: where it
// lies and how long it is (cut at the end of the source).
bool chooseIconEntry(ImageSource& source, uint64_t& offset, uint64_t& length, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* head = source.view(0, kIcoDirectoryHeader, scratch, got);
    ByteReader top(head, got);
    const unsigned reserved = top.u16(), type = top.u16(), count = top.u16();
    if (top.failed || reserved != 0 || (type != 1 && type != 2) || count == 0) {
        reason = "not an icon file";
        return false;
    }
    // The view may come back shorter than asked when the directory is cut off; the reader covers
    // just the bytes obtained, so the loop notices through in.failed.
    const uint8_t* entries = source.view(kIcoDirectoryHeader, kIcoEntrySize * count, scratch, got);
    ByteReader in(entries, got);
    // Starting below zero lets the first entry win whatever its size. Later ones must be strictly
    // better, so among equals the earliest stays.
    int64_t bestArea = -1;
    unsigned bestDepth = 0;
    uint32_t bestSize = 0, bestOffset = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned w = in.u8(), h = in.u8();
        in.skip(4);
        const unsigned depth = in.u16();
        const uint32_t bytes = in.u32(), at = in.u32();
        if (in.failed) {
            reason = "truncated icon directory";
            return false;
        }
        // A side is stored in one byte, with 0 standing for 256. An entry of 0 x 0 therefore
        // counts as 65536 pixels and beats one of 48 x 48 with 2304.
        const int64_t area = int64_t(w ? w : 256) * (h ? h : 256);
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            bestArea = area;
            bestDepth = depth;
            bestSize = bytes;
            bestOffset = at;
        }
    }
    // With the offset known to be inside the source, the subtraction below cannot wrap round. A
    // stored length that runs past the end is shortened rather than refused.
    if (bestOffset >= source.size()) {
        reason = "icon picture out of range";
        return false;
    }
    offset = bestOffset;
    length = std::min<uint64_t>(bestSize, source.size() - bestOffset);
    return true;
}

bool isPng(ImageSource& source)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, 8, scratch, got);
    return got == 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0;
}

} // namespace

bool probeIco(ImageSource& source, ImageHeader& header, const char*& reason)
{
    uint64_t offset = 0, length = 0;
    if (!chooseIconEntry(source, offset, length, reason))
        return false;
    // The window makes offsets count from the start of the chosen picture, so it can be probed as
    // if it were a file of its own.
    ImageSourceWindow picture(source, offset, length);
    if (isPng(picture))
        return probePng(picture, header, reason);
    BmpLayout layout;
    if (!readDibLayout(picture, 0, 0, true, layout, reason))
        return false;
    header.width = layout.width;
    header.height = layout.height;
    return true;
}

bool decodeIco(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size);
    uint64_t offset = 0, length = 0;
    const char* reason = nullptr;
    if (!chooseIconEntry(source, offset, length, reason))
        return fail(image, reason);
    // chooseIconEntry keeps offset below size and length within what remains, so the whole range
    // from p lies inside data.
    const uint8_t* p = data + offset;
    if (length >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng(image, p, static_cast<size_t>(length));
    return decodeDib(image, p, static_cast<size_t>(length), 0, true);
}

bool probeWbmp(ImageSource& source, ImageHeader& header, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    // Type, fixed header and two integers of at most five bytes each.
    const uint8_t* p = source.view(0, 16, scratch, got);
    ByteReader in(p, got);
    uint32_t type = 0, width = 0, height = 0;
    if (!readMultiByte(in, type) || type != 0) {
        reason = "not a WBMP file";
        return false;
    }
    // A set high bit announces further header fields, which are not handled; reading on would take
    // them for the width.
    const uint8_t fixHeader = in.u8();
    if (in.failed || (fixHeader & 0x80) || !readMultiByte(in, width) || !readMultiByte(in, height)) {
        reason = "unsupported or truncated WBMP header";
        return false;
    }
    if (!imageSizeAllowed(width, height)) {
        reason = "WBMP size out of range";
        return false;
    }
    // After the two integers in.pos is the length of the header, so the subtraction leaves the
    // bytes available for rows. Each row is padded to whole bytes: 10 pixels take 2.
    if (!imageDataCanHold(source.size() - in.pos, (uint64_t(width) + 7) / 8 * height)) {
        reason = "truncated WBMP data";
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return true;
}

bool probeTga(ImageSource& source, ImageHeader& header, const char*& reason)
{
    TgaLayout layout;
    if (!readTgaLayout(source, TgaFiles::All, layout, reason))
        return false;
    header.width = layout.header.width;
    header.height = layout.header.height;
    return true;
}

// Writes an icon with a single 32-bit picture: directory, bitmap header, colour rows, then a
// one-bit mask. It appends to out, which must arrive empty for the picture offset in the directory
// to be right.
bool encodeIco(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 256 || h > 256)
        return false;
    const size_t colorBytes = static_cast<size_t>(w) * 4 * static_cast<size_t>(h);
    // Mask rows hold one bit per pixel and are padded to four bytes: a width of 48 gives 2 * 4 =
    // 8, a width of 16 gives 4.
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    const size_t dibSize = 40 + colorBytes + maskStride * static_cast<size_t>(h);
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    // A side of 256 becomes 0 here, which chooseIconEntry reads back as 256.
    putU8(out, static_cast<unsigned>(w & 0xFF));
    putU8(out, static_cast<unsigned>(h & 0xFF));
    putU8(out, 0);
    putU8(out, 0);
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, static_cast<uint32_t>(dibSize));
    // The picture starts right after the 6-byte directory header and its one 16-byte entry, at 22.
    putU32(out, 6 + 16);
    putU32(out, 40);
    putU32(out, static_cast<uint32_t>(w));
    // An icon's bitmap header gives twice the height, since it counts the colour rows and the mask
    // rows together.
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
    // A set mask bit means transparent, and is written just for pixels whose alpha is 0; partly
    // transparent ones rely on their alpha value. Without an alpha plane the mask stays zero, so
    // the picture is opaque.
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
    // Checked before the picture is created, so the copy below never reads past the data. Bytes
    // left over after the last row are ignored.
    if (rowBytes * height > in.left())
        return fail(image, "truncated WBMP data");
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 1))
        return fail(image, "out of memory");
    const int h = static_cast<int>(height);
    // The file packs its pixels as the kit's one-bit rows do, highest bit first, so whole rows are
    // copied and just their order is reversed.
    for (int r = 0; r < h; ++r)
        std::memcpy(image.GetBits(h - 1 - r), data + in.pos + static_cast<size_t>(r) * rowBytes, rowBytes);
    return true;
}

bool encodeWbmp(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    // The first zero is the type and the second the fixed header, the values decodeWbmp expects.
    putU8(out, 0);
    putU8(out, 0);
    writeMultiByte(out, static_cast<uint32_t>(w));
    writeMultiByte(out, static_cast<uint32_t>(h));
    const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        const size_t start = out.size();
        out.resize(start + rowBytes, 0);
        // Colours are cut to black and white at half brightness, without dithering: pure green
        // (150) sets its bit, pure red (76) leaves it clear.
        for (int x = 0; x < w; ++x)
            if (grayLevel(image.GetPixelColor(x, y)) >= 128)
                out[start + static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return true;
}

bool decodeTga(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size);
    TgaLayout layout;
    const char* reason = nullptr;
    if (!readTgaLayout(source, TgaFiles::All, layout, reason))
        return fail(image, reason);
    const int w = layout.header.width, h = layout.header.height;
    // The shared TGA core unpacks into a 32-bit buffer first, so the kit picture is created after
    // the pixels have been decoded. For a while both are held in memory.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!decodeTgaPixels(source, layout, pixels.data(), reason))
        return fail(image, reason);
    if (!image.Create(w, h, 24) || (layout.alpha && !image.AlphaCreate()))
        return fail(image, "out of memory");
    // The buffer has its top row first, hence the flip to the kit's order.
    for (int r = 0; r < h; ++r)
        bgraRowToKit(pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(w), image, h - 1 - r);
    return true;
}

bool encodeTga(const CxImage& image, std::vector<uint8_t>& out)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w > 0xFFFF || h > 0xFFFF)
        return false;
    const bool alpha = image.AlphaIsValid();
    const int bytes = alpha ? 4 : 3;
    std::vector<uint8_t> head;
    putU8(head, 0);
    putU8(head, 0);
    // Type 2 is uncompressed true colour; indexed pictures are expanded as well, so no palette is
    // written.
    putU8(head, 2);
    putU16(head, 0);
    putU16(head, 0);
    putU8(head, 0);
    putU16(head, 0);
    putU16(head, 0);
    putU16(head, static_cast<unsigned>(w));
    putU16(head, static_cast<unsigned>(h));
    putU8(head, static_cast<unsigned>(bytes * 8));
    putU8(head, alpha ? 8u : 0u); // bottom-up rows, like the kit's
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytes);
    const size_t headerBytes = head.size();
    // The final size is known in advance, and the header and the rows together fill every byte of
    // it.
    resizeForWriting(out, headerBytes + rowBytes * static_cast<size_t>(h));
    std::memcpy(out.data(), head.data(), headerBytes);
    uint8_t* row = out.data() + headerBytes;
    // Both sides run from the bottom up, so rows are written in the kit's own order, with no flip.
    for (int y = 0; y < h; ++y, row += rowBytes) {
        if (alpha)
            rowToBgra(image, y, row);
        else
            rowToBgr(image, y, row);
    }
    return true;
}

} // namespace qm::kit
