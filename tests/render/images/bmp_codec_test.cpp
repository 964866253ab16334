/*
 * Holds the BMP reader and writer to exact bytes and pixels. Many inputs are built in memory:
 * makeBmp() lays out headers, palette and data through putLe(), decode() runs the decoder, and the
 * test compares the outcome. Other tests go through a temporary folder to cover the file
 * functions, which return 1 or 0 where the in-memory ones return a bool. Decoded pixels are
 * 0xAARRGGBB with the bottom row first, whatever order the file stores them in.
 */
#include "render/images/bmp_codec.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `size` bytes of v, lowest first, as BMP stores its numbers. Higher bytes are
// dropped, and a negative number cast to uint32_t goes out as two's complement, so a height of -2
// becomes FE FF FF FF.
void putLe(Bytes& b, uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The defaults describe a valid 1 x 1 uncompressed 24-bit picture, so a test names only what it
// changes. Designated initializers must follow the order of declaration, so moving a field breaks
// the cases below.
struct BmpFields
{
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    // Zero stands for the full palette of the bit count, 256 entries at 8 bits.
    uint32_t colorsUsed = 0;
    uint32_t dataOffset = 0; // 0: right after the palette
    uint32_t infoSize = 40;
};

// Writes the 14-byte file header, the info header, the palette, the gap and the data, in that
// order. Nothing is checked, which lets the tests build broken files. The gap holds bytes between
// palette and pixels, such as the three colour masks of a bit-field picture.
Bytes makeBmp(const BmpFields& f, const std::vector<uint32_t>& palette, const Bytes& data, const Bytes& gap = {})
{
    Bytes b{'B', 'M'};
    // Without an explicit offset the data follows what is written before it: a 40-byte header and
    // four palette entries give 14 + 40 + 16 = 70.
    const uint32_t offset = f.dataOffset ? f.dataOffset : uint32_t(14 + f.infoSize + palette.size() * 4 + gap.size());
    putLe(b, uint32_t(offset + data.size()), 4);
    putLe(b, 0, 4);
    putLe(b, offset, 4);
    putLe(b, f.infoSize, 4);
    putLe(b, uint32_t(f.width), 4);
    putLe(b, uint32_t(f.height), 4);
    putLe(b, 1, 2);
    putLe(b, f.bitCount, 2);
    putLe(b, f.compression, 4);
    // Twenty bytes of the info header are out by now; five 4-byte fields complete the 40. The
    // fourth is the number of colours used, and the rest stay zero.
    for (int i = 0; i < 5; ++i)
        putLe(b, i == 3 ? f.colorsUsed : 0, 4);
    // Longer info headers carry more fields; these readers skip them.
    for (uint32_t i = 40; i < f.infoSize; ++i)
        b.push_back(0xEE);
    // Little-endian order turns 0x00CC0000 into 00 00 CC 00, which is the blue, green, red, unused
    // layout of a palette entry.
    for (uint32_t c : palette)
        putLe(b, c, 4);
    b.insert(b.end(), gap.begin(), gap.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

struct Decoded
{
    bool ok = false;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Starts from an empty result for each call, so pixels seen after a failure can only come from the
// decoder itself.
Decoded decode(const Bytes& file)
{
    Decoded d;
    d.ok = qm::decodeBmp(file, d.pixels, d.width, d.height);
    return d;
}

// Each constant is the palette entry of the same index with alpha set to 0xFF, because the unused
// fourth byte of an entry must not make the colour transparent.
constexpr uint32_t P0 = 0xFF0000AA, P1 = 0xFF00BB00, P2 = 0xFFCC0000, P3 = 0xFF123456;
const std::vector<uint32_t> kPalette{0x000000AA, 0x0000BB00, 0x00CC0000, 0x00123456};

TEST(BmpCodec, Written24BitFileReadsBackOpaqueAndBottomUp)
{
    qm::test::TempDir dir;
    // These widths need 1, 3, 0 and 1 padding bytes per row, so both padded and unpadded rows are
    // written and read.
    for (int32_t width : {1, 3, 4, 5}) {
        SCOPED_TRACE(width);
        const int32_t height = 3;
        std::vector<uint32_t> picture(size_t(width * height));
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint32_t>(i * 0x01030507u + 0x10203040u);
        const std::string path = dir.file("pic.bmp");
        ASSERT_EQ(WriteBmp(path, width, height, picture.data()), 1);
        const Bytes bytes = qm::test::readFileBytes(path);
        // Rows are rounded up to a multiple of four bytes: width 5 has 15 colour bytes and takes
        // 16. The 54 below is the two headers, 14 + 40.
        const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + rowBytes * height);
        Bytes encoded;
        ASSERT_TRUE(qm::encodeBmp(width, height, picture.data(), encoded));
        EXPECT_EQ(encoded, bytes);

        qm::ImageInfo info{};
        ASSERT_EQ(ReadBmpHeader(path, info), 1);
        EXPECT_EQ(info, (qm::ImageInfo{0, 0, width, height, 24, 0, 0}));
        std::vector<uint32_t> back;
        int32_t w = 0, h = 0;
        ASSERT_EQ(ReadBmp(path, back, w, h), 1);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        // The writer takes the top row first and the reader delivers the bottom row first, so
        // picture row 0 comes back as row 2. The source alpha varies, but 24 bits cannot hold it,
        // hence the forced 0xFF.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                EXPECT_EQ(back[size_t((height - 1 - y) * width + x)], picture[size_t(y * width + x)] | 0xFF000000u);
    }
}

TEST(BmpCodec, FileDecodingMatchesMemoryAcrossReadPieces)
{
    // Rows are fetched from files in pieces; these pictures span several.
    qm::test::TempDir dir;
    struct Case
    {
        const char* name;
        BmpFields fields;
        size_t dataBytes;
    };
    // 333 pixels take 999 bytes, padded to 1000, so dropping one byte at the end loses padding but
    // no colour. The 32-bit rows of 1204 bytes need no padding.
    const Case cases[] = {
        {"24-bit", {.width = 333, .height = 700}, 1000 * 700},
        {"24-bit without the last row's padding", {.width = 333, .height = 700}, 1000 * 700 - 1},
        {"32-bit top-down", {.width = 301, .height = -500, .bitCount = 32}, 301 * 4 * 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Bytes data(k.dataBytes);
        // i * 131 alone repeats every 256 bytes. The shifted term changes the pattern from one
        // 512-byte block to the next, so a piece taken from the neighbouring block shows up as
        // wrong pixels.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
        const Bytes file = makeBmp(k.fields, {}, data);
        qm::test::writeFileBytes(dir.file("big.bmp"), file);
        const Decoded memory = decode(file);
        ASSERT_TRUE(memory.ok);
        std::vector<uint32_t> fromFile;
        int32_t w = 0, h = 0;
        ASSERT_EQ(ReadBmp(dir.file("big.bmp"), fromFile, w, h), 1);
        EXPECT_EQ(fromFile, memory.pixels);
        if (k.fields.bitCount == 24) {
            EXPECT_EQ(fromFile[0], 0xFF000000u | data[0] | (data[1] << 8) | (data[2] << 16));
        } else {
            // The first stored row of a top-down file is the top one, so it ends up last in the
            // output, at row 499 of 500. Its fourth byte is kept as alpha.
            EXPECT_EQ(fromFile[size_t(301) * 499],
                      uint32_t(data[0] | (data[1] << 8) | (data[2] << 16) | (data[3] << 24)));
        }
    }
}

TEST(BmpCodec, ReadsOs2CoreHeaders)
{
    // 12-byte header, 16-bit sizes, 3-byte palette entries; 3 x 2 at 4 bits.
    Bytes b{'B', 'M'};
    putLe(b, 0, 4);
    putLe(b, 0, 4);
    // The pixels start at 14 + 12 + 48 = 74. This header has no colour count, so the palette has
    // all 16 entries that 4 bits can address.
    putLe(b, 14 + 12 + 16 * 3, 4);
    putLe(b, 12, 4);
    putLe(b, 3, 2);
    putLe(b, 2, 2);
    putLe(b, 1, 2);
    putLe(b, 4, 2);
    for (int i = 0; i < 16; ++i)
        for (uint8_t c : {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)})
            b.push_back(c);
    // Three 4-bit pixels fill a byte and a half, padded to four bytes. 0x12 0x30 gives entries 1,
    // 2, 3, and the last nibble is ignored; entry 15 is stored as 0F 1E 2D and becomes 0xFF2D1E0F.
    for (uint8_t v : {0x12, 0x30, 0, 0, 0xF0, 0x10, 0, 0})
        b.push_back(v);
    const Decoded d = decode(b);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.pixels,
              (std::vector<uint32_t>{0xFF030201, 0xFF060402, 0xFF090603, 0xFF2D1E0F, 0xFF000000, 0xFF030201}));
}

TEST(BmpCodec, ThreeByOnePictureMakesA66ByteFile)
{
    qm::test::TempDir dir;
    const uint32_t picture[3] = {0x11223344, 0x55667788, 0x99AABBCC};
    ASSERT_EQ(WriteBmp(dir.file("a.bmp"), 3, 1, picture), 1);
    const Bytes bytes = qm::test::readFileBytes(dir.file("a.bmp"));
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.end()),
              (Bytes{0x44, 0x33, 0x22, 0x88, 0x77, 0x66, 0xCC, 0xBB, 0xAA, 0, 0, 0}));
}

TEST(BmpCodec, DecodesEachBitCount)
{
    struct Case
    {
        const char* name;
        BmpFields fields;
        std::vector<uint32_t> palette;
        Bytes data;
        std::vector<uint32_t> expected; // rows bottom-up
        Bytes gap = {};
    };
    // The leftmost pixel sits in the highest bits: 0xA8 is 10101000, so five 1-bit pixels read 1,
    // 0, 1, 0, 1. Narrow channels are stretched to the full range: in 5-5-5, 0x7C00 is red 31 and
    // becomes 255, while 0x0010 is blue 16 and becomes 0x84. The 12-byte gap holds colour masks in
    // the 5-6-5 case, but is mere filler in the data offset case, where a decoder starting right
    // after the header would read the wrong bytes.
    const Case cases[] = {
        {"1-bit, rows of 4 bytes",
         {.width = 5, .height = 2, .bitCount = 1},
         {kPalette[0], kPalette[1]},
         {0xA8, 0, 0, 0, 0x50, 0, 0, 0},
         {P1, P0, P1, P0, P1, P0, P1, P0, P1, P0}},
        {"4-bit, high nibble left",
         {.width = 5, .height = 1, .bitCount = 4, .colorsUsed = 4},
         kPalette,
         {0x01, 0x23, 0x30, 0},
         {P0, P1, P2, P3, P3}},
        {"8-bit, index past the palette is black",
         {.width = 3, .height = 1, .bitCount = 8, .colorsUsed = 4},
         kPalette,
         {3, 2, 9, 0},
         {P3, P2, 0xFF000000}},
        {"24-bit rows padded",
         {.width = 2, .height = 2},
         {},
         {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        {"24-bit last row without its padding",
         {.width = 2, .height = 2},
         {},
         {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12},
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        {"16-bit without masks is 5-5-5",
         {.width = 2, .height = 1, .bitCount = 16},
         {},
         {0x00, 0x7C, 0x10, 0x00},
         {0xFFFF0000, 0xFF000084}},
        {"16-bit 5-6-5 bit fields after the header",
         {.width = 2, .height = 1, .bitCount = 16, .compression = 3},
         {},
         {0x00, 0xF8, 0xE0, 0x07},
         {0xFFFF0000, 0xFF00FF00},
         {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}},
        {"32-bit whose fourth bytes are all zero is opaque",
         {.width = 2, .height = 1, .bitCount = 32},
         {},
         {1, 2, 3, 0, 5, 6, 7, 0},
         {0xFF030201, 0xFF070605}},
        {"32-bit keeps the fourth byte",
         {.width = 2, .height = 1, .bitCount = 32, .compression = 3},
         {},
         {1, 2, 3, 4, 5, 6, 7, 8},
         {0x04030201, 0x08070605}},
        {"negative height: top-down rows delivered bottom-up",
         {.width = 1, .height = -2},
         {},
         {1, 2, 3, 0, 4, 5, 6, 0},
         {0xFF060504, 0xFF030201}},
        {"data offset past the palette is honoured",
         {.width = 1, .height = 1, .bitCount = 32},
         {},
         {1, 2, 3, 4},
         {0x04030201},
         {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
        {"palette after a 124-byte info header",
         {.width = 2, .height = 1, .bitCount = 8, .colorsUsed = 2, .infoSize = 124},
         {kPalette[0], kPalette[1]},
         {1, 0, 0, 0},
         {P1, P0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Decoded d = decode(makeBmp(k.fields, k.palette, k.data, k.gap));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, k.fields.width);
        EXPECT_EQ(d.height, std::abs(k.fields.height));
        EXPECT_EQ(d.pixels, k.expected);
    }
}

TEST(BmpCodec, RunLengthEscapesAndClipping)
{
    struct Case
    {
        const char* name;
        int32_t width, height;
        uint16_t bitCount;
        Bytes data;
        std::vector<uint32_t> expected;
    };
    // Data comes in byte pairs. A nonzero first byte repeats the second that many times; after a
    // zero, 0 ends the line, 1 ends the picture, 2 moves by the next two bytes, and 3 or more
    // copies that many literal pixels. In the first delta case one pixel leaves x at 1, the move
    // by (1, 1) leads to column 2 of row 1, and the next pixel lands at 1 * 3 + 2 = 5. Clipped
    // pixels are dropped, not carried into the next row.
    const Case cases[] = {
        {"RLE8 runs, end of line fills with entry 0",
         4,
         2,
         8,
         {2, 1, 0, 0, 1, 2, 0, 1},
         {P1, P1, P0, P0, P2, P0, P0, P0}},
        {"RLE8 absolute group padded to even", 4, 1, 8, {0, 3, 1, 2, 3, 0, 1, 1, 0, 1}, {P1, P2, P3, P1}},
        {"RLE8 run past the row end is clipped", 3, 2, 8, {255, 2, 0, 0, 1, 3, 0, 1}, {P2, P2, P2, P3, P0, P0}},
        {"RLE8 absolute group past the row end is clipped", 2, 1, 8, {0, 4, 1, 2, 3, 3, 0, 1}, {P1, P2}},
        {"RLE8 delta skips with entry 0",
         3,
         3,
         8,
         {1, 1, 0, 2, 1, 1, 1, 2, 0, 1},
         {P1, P0, P0, P0, P0, P2, P0, P0, P0}},
        {"RLE8 delta past the picture ends it", 2, 2, 8, {0, 2, 9, 9, 1, 3}, {P0, P0, P0, P0}},
        {"data ending at the end of the last row", 3, 1, 8, {2, 3, 1, 1}, {P3, P3, P1}},
        {"RLE4 runs alternate nibbles, high first", 5, 1, 4, {5, 0x12, 0, 1}, {P1, P2, P1, P2, P1}},
        {"RLE4 absolute nibbles", 4, 1, 4, {0, 3, 0x32, 0x10, 1, 0x33, 0, 1}, {P3, P2, P1, P3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Compression 1 is the 8-bit run-length form and 2 the 4-bit one; any other pairing is
        // refused, as the malformed cases check.
        const uint32_t compression = k.bitCount == 8 ? 1 : 2;
        const Decoded d = decode(makeBmp(
            {.width = k.width, .height = k.height, .bitCount = k.bitCount, .compression = compression, .colorsUsed = 4},
            kPalette, k.data));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.pixels, k.expected);
    }
}

TEST(BmpCodec, DeltaOverTwoLinesSkipsWidthTimesTwoPlusDx)
{
    // Moves 5 right and 2 lines on, writes one pixel of entry 1, then ends the picture: 2 * 200 +
    // 5 = 405. Everything skipped or never reached must read as entry 0.
    Bytes data{0, 2, 5, 2, 1, 1, 0, 1};
    const Decoded d =
        decode(makeBmp({.width = 200, .height = 4, .bitCount = 8, .compression = 1, .colorsUsed = 4}, kPalette, data));
    ASSERT_TRUE(d.ok);
    for (size_t i = 0; i < d.pixels.size(); ++i)
        ASSERT_EQ(d.pixels[i], i == 405 ? P1 : P0) << i;
}

TEST(BmpCodec, MalformedFilesFailCleanly)
{
    // One 24-bit pixel with its padding byte, which is complete data for the default picture.
    // Cases using it at 1 x 1 therefore fail for the changed header field, not for lack of data.
    const Bytes row24(4, 1);
    Bytes notBm = makeBmp({}, {}, row24);
    notBm[1] = 'A';
    Bytes shortHeader = makeBmp({}, {}, row24);
    shortHeader.resize(53);
    struct Case
    {
        const char* name;
        Bytes file;
    };
    // Limits are approached from both sides. A 2 x 2 picture at 24 bits needs at least 8 + 6 = 14
    // bytes, as the last padding may be absent, and gets 9. A side of 20000 squared at 4 bytes a
    // pixel is 1.6 billion bytes, over 1 GiB, whereas 16384 squared is exactly 1 GiB; that case
    // fails because 4000 zero bytes are just 2000 line ends for 16384 rows. The most negative
    // height has no positive counterpart in 32 bits, so it cannot simply be negated.
    const Case cases[] = {
        {"no signature", notBm},
        {"shorter than both headers", shortHeader},
        {"compression 4", makeBmp({.compression = 4}, {}, row24)},
        {"24-bit data cut short mid-picture", makeBmp({.width = 2, .height = 2}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7})},
        {"RLE8 data ending before the picture is complete",
         makeBmp({.width = 3, .height = 1, .bitCount = 8, .compression = 1, .colorsUsed = 4}, kPalette, {2, 3})},
        {"RLE8 absolute group cut short",
         makeBmp({.width = 4, .height = 1, .bitCount = 8, .compression = 1, .colorsUsed = 4}, kPalette, {0, 4, 2})},
        {"RLE8 of a few bytes claiming 16384 x 16384",
         makeBmp({.width = 16384, .height = 16384, .bitCount = 8, .compression = 1}, std::vector<uint32_t>(256),
                 Bytes(4000, 0))},
        {"compression 5 (embedded PNG)", makeBmp({.compression = 5}, {}, row24)},
        {"bit fields on an 8-bit picture", makeBmp({.bitCount = 8, .compression = 3}, kPalette, {0, 0, 0, 0})},
        {"zero width", makeBmp({.width = 0}, {}, row24)},
        {"negative width", makeBmp({.width = -3}, {}, row24)},
        {"zero height", makeBmp({.height = 0}, {}, row24)},
        {"most negative height", makeBmp({.height = INT32_MIN}, {}, row24)},
        {"side above the limit", makeBmp({.width = 40000, .height = 1}, {}, row24)},
        {"more than 1 GiB of pixels", makeBmp({.width = 20000, .height = 20000}, {}, row24)},
        {"palette of 300 entries",
         makeBmp({.bitCount = 8, .colorsUsed = 300}, std::vector<uint32_t>(300), {0, 0, 0, 0})},
        {"palette cut short", makeBmp({.bitCount = 8}, std::vector<uint32_t>(100), {})},
        {"8-bit data cut short",
         makeBmp({.width = 4, .height = 2, .bitCount = 8, .colorsUsed = 4}, kPalette, {1, 2, 3, 0})},
        {"1-bit data missing", makeBmp({.width = 4, .height = 2, .bitCount = 1}, {0, 0}, {0x80, 0, 0, 0})},
        {"32-bit data cut short", makeBmp({.width = 2, .height = 1, .bitCount = 32}, {}, {1, 2, 3, 4, 5, 6, 7})},
        {"RLE8 on a 4-bit picture", makeBmp({.bitCount = 4, .compression = 1}, kPalette, {1, 1, 0, 1})},
        {"RLE4 on an 8-bit picture", makeBmp({.bitCount = 8, .compression = 2}, kPalette, {1, 1, 0, 1})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Decoded d = decode(k.file);
        EXPECT_FALSE(d.ok);
        // Holds even where the fault appears after some pixels were decoded, as in the run-length
        // cases, so callers never see half a picture.
        EXPECT_TRUE(d.pixels.empty());
    }
}

TEST(BmpCodec, HeaderProbe)
{
    qm::test::TempDir dir;
    qm::ImageInfo info{};
    EXPECT_EQ(ReadBmpHeader(dir.file("missing.bmp"), info), 0);

    // Headers alone do not make a picture: the probe checks what the decoder
    // would, so that a file it accepts is one the decoder reads.
    Bytes bare{'B', 'M'};
    // Full header length and a signature, but every field is zero, including the width and height.
    bare.resize(54, 0);
    qm::test::writeFileBytes(dir.file("bare.bmp"), bare);
    EXPECT_EQ(ReadBmpHeader(dir.file("bare.bmp"), info), 0);
    Bytes one = makeBmp({}, {}, {1, 2, 3, 0});
    qm::test::writeFileBytes(dir.file("one.bmp"), one);
    EXPECT_EQ(ReadBmpHeader(dir.file("one.bmp"), info), 1);
    // One byte less than the two headers need together.
    one.resize(53);
    qm::test::writeFileBytes(dir.file("short.bmp"), one);
    EXPECT_EQ(ReadBmpHeader(dir.file("short.bmp"), info), 0);

    // Eighteen zero bytes are nine line-end pairs, one for each of the nine rows. The expected
    // info below carries bit count 8 and then compression 1.
    qm::test::writeFileBytes(dir.file("rle.bmp"),
                             makeBmp({.width = 7, .height = 9, .bitCount = 8, .compression = 1}, {}, Bytes(18, 0)));
    ASSERT_EQ(ReadBmpHeader(dir.file("rle.bmp"), info), 1);
    EXPECT_EQ(info, (qm::ImageInfo{0, 0, 7, 9, 8, 1, 0}));
    qm::test::writeFileBytes(dir.file("huge.bmp"), makeBmp({.width = 30000, .height = -30000}, {}, {}));
    EXPECT_EQ(ReadBmpHeader(dir.file("huge.bmp"), info), 0);
    // 16384 x 16384 at 24 bits in a few KB: refused from the header.
    qm::test::writeFileBytes(dir.file("claims.bmp"), makeBmp({.width = 16384, .height = 16384}, {}, Bytes(4000, 7)));
    EXPECT_EQ(ReadBmpHeader(dir.file("claims.bmp"), info), 0);
}

TEST(BmpCodec, WriteFailuresReturnZero)
{
    qm::test::TempDir dir;
    const std::vector<uint32_t> picture(16, 0xFF808080u);
    const std::string readOnly = dir.file("locked.bmp");
    // The single byte 9 is a marker: finding it afterwards proves that the failed write neither
    // emptied nor replaced the existing file.
    qm::test::writeFileBytes(readOnly, {9});
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(WriteBmp(readOnly, 4, 4, picture.data()), 0);
    EXPECT_EQ(qm::test::readFileBytes(readOnly), (Bytes{9}));
    EXPECT_EQ(WriteBmp(dir.file("no/such/folder.bmp"), 4, 4, picture.data()), 0);
    EXPECT_EQ(WriteBmp(dir.file("empty.bmp"), 4, 0, picture.data()), 0);
    // The array has only 16 pixels, so the width must be refused before any pixel is read, or the
    // encoder would run past its end.
    EXPECT_EQ(WriteBmp(dir.file("huge.bmp"), 40000, 1, picture.data()), 0);
    // This Linux device opens normally but reports a full disk on writing. The whole file is 54 +
    // 4 * 12 = 102 bytes, small enough to sit in a stream buffer, so an error that appears only at
    // flush or close must count as a failure too.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(WriteBmp("/dev/full", 4, 4, picture.data()), 0);
    }
}

} // namespace
