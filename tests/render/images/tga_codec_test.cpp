/*
 * Checks TGA decoding from memory and from files, encoding, and the header probe, mostly with
 * files put together field by field. TgaFields and makeTga produce the bytes, and decode runs them
 * into a buffer prefilled with a sentinel, so a test can tell written pixels from those left
 * alone. A refused file must leave the whole buffer as it was. The caller passes the size it
 * expects, which has to match the header. Decoded pixels are 32-bit values with alpha in the top
 * byte.
 */
#include "render/images/tga_codec.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kSentinel = 0xDEADBEEFu;

// The header fields that the tests vary; the defaults describe an uncompressed 32-bit picture
// stored top row first. Designated initialisers must name the members in this order.
struct TgaFields
{
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 2;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntrySize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 32;
    uint8_t descriptor = 0x28;
};

// TGA stores words low byte first: 0x1234 becomes 0x34, 0x12.
void putWord(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes an 18-byte header followed by the three parts as given. Lengths in the header are not
// compared with the parts, so a file can promise more than it holds.
Bytes makeTga(const TgaFields& f, const Bytes& id, const Bytes& map, const Bytes& pixels)
{
    Bytes b{f.idLength, f.mapType, f.imageType};
    putWord(b, f.mapFirst);
    putWord(b, f.mapLength);
    b.push_back(f.mapEntrySize);
    putWord(b, 3); // x origin
    putWord(b, 4); // y origin
    putWord(b, f.width);
    putWord(b, f.height);
    b.push_back(f.depth);
    b.push_back(f.descriptor);
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

std::vector<uint32_t> decode(const Bytes& file, int32_t width, int32_t height, bool& ok)
{
    std::vector<uint32_t> out(size_t(width) * size_t(height), kSentinel);
    ok = qm::decodeTga(file, out.data(), width, height);
    return out;
}

// The multiplier is odd, so different pixels get different values in the low 32 bits; a swapped or
// shifted pixel, or a lost alpha byte, shows up.
std::vector<uint32_t> testPicture(int32_t width, int32_t height)
{
    std::vector<uint32_t> p(size_t(width) * size_t(height));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint32_t>(i * 0x9E3779B1u);
    return p;
}

TEST(TgaCodec, WrittenFileReadsBackIdentically)
{
    qm::test::TempDir dir;
    const std::string path = dir.file("pic.tga");
    const auto picture = testPicture(7, 5);
    ASSERT_EQ(WriteTga(path, 11, 22, 7, 5, picture.data()), 1);

    const Bytes bytes = qm::test::readFileBytes(path);
    ASSERT_EQ(bytes.size(), 18u + 7 * 5 * 4);
    const Bytes header(bytes.begin(), bytes.begin() + 18);
    // Type 2, origin 11 and 22, size 7 x 5, 32 bits; 0x28 stands for 8 alpha bits and the top row
    // first.
    EXPECT_EQ(header, (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 11, 0, 22, 0, 7, 0, 5, 0, 32, 0x28}));
    Bytes encoded;
    ASSERT_TRUE(qm::encodeTga(11, 22, 7, 5, picture.data(), encoded));
    EXPECT_EQ(encoded, bytes);

    qm::ImageInfo info{};
    ASSERT_EQ(ReadTgaHeader(path, info), 1);
    EXPECT_EQ(info, (qm::ImageInfo{11, 22, 7, 5, 32, 0, 0}));
    std::vector<uint32_t> back(35, kSentinel);
    ASSERT_EQ(ReadTga(path, back.data(), 7, 5), 1);
    EXPECT_EQ(back, picture);
}

TEST(TgaCodec, FileDecodingMatchesMemoryAcrossReadPieces)
{
    // Rows are fetched from files in pieces; this picture spans several.
    qm::test::TempDir dir;
    const TgaFields fields{.width = 517, .height = 400, .depth = 24, .descriptor = 0};
    Bytes pixels(size_t(517) * 400 * 3);
    // i * 131 alone repeats after 256 bytes. The shifted term changes the pattern every 512 bytes,
    // so a piece read from the wrong offset is less likely to match by chance.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    const Bytes file = makeTga(fields, {}, {}, pixels);
    bool ok = false;
    const auto memory = decode(file, 517, 400, ok);
    ASSERT_TRUE(ok);
    qm::test::writeFileBytes(dir.file("big.tga"), file);
    std::vector<uint32_t> fromFile(memory.size(), kSentinel);
    ASSERT_EQ(ReadTga(dir.file("big.tga"), fromFile.data(), 517, 400), 1);
    EXPECT_EQ(fromFile, memory);
    // The first stored row is the bottom one.
    EXPECT_EQ(fromFile[size_t(517) * 399], 0xFF000000u | pixels[0] | (pixels[1] << 8) | (pixels[2] << 16));

    // One byte short of 620400 bytes of pixel data. The gap is in the last stored row, yet the
    // buffer must stay untouched, so the length has to be checked before pixels are written.
    Bytes shorter = file;
    shorter.pop_back();
    qm::test::writeFileBytes(dir.file("short.tga"), shorter);
    std::vector<uint32_t> untouched(memory.size(), kSentinel);
    EXPECT_EQ(ReadTga(dir.file("short.tga"), untouched.data(), 517, 400), 0);
    EXPECT_EQ(untouched, std::vector<uint32_t>(memory.size(), kSentinel));
}

TEST(TgaCodec, DecodesEachDepthAndPlacement)
{
    // Stored rows of a 2 x 2 picture: (A B) then (C D).
    const Bytes bgr{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Stored bytes are blue, green, red: 1, 2, 3 make 0xFF030201, with alpha filled in as 0xFF.
    const uint32_t a = 0xFF030201, b = 0xFF060504, c = 0xFF090807, d = 0xFF0C0B0A;
    const Bytes map24{0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    const Bytes map32{0x10, 0x20, 0x30, 0x44, 0x50, 0x60, 0x70, 0x88};
    struct Case
    {
        const char* name;
        TgaFields fields;
        Bytes id, map, pixels;
        std::vector<uint32_t> expected;
    };
    // Descriptor bit 0x20 means top row first and 0x10 right to left; with 0x10 alone the rows
    // also run bottom-up, hence the half turn. Five-bit colours are shifted up by three, so 31
    // becomes 0xF8, not 0xFF. With a first map entry of 5, index 5 picks the first stored colour
    // and 6 the second. In 1-bit rows the highest bit is the leftmost pixel, so 0x80, 0x80 lights
    // pixels 0 and 8.
    const Case cases[] = {
        {"24-bit bottom-up is turned upright",
         {.imageType = 2, .width = 2, .height = 2, .depth = 24, .descriptor = 0},
         {},
         {},
         bgr,
         {c, d, a, b}},
        {"24-bit top-down stays",
         {.width = 2, .height = 2, .depth = 24, .descriptor = 0x20},
         {},
         {},
         bgr,
         {a, b, c, d}},
        {"right-to-left alone turns 180 degrees",
         {.width = 2, .height = 2, .depth = 24, .descriptor = 0x10},
         {},
         {},
         bgr,
         {d, c, b, a}},
        {"both bits mirror each row",
         {.width = 2, .height = 2, .depth = 24, .descriptor = 0x30},
         {},
         {},
         bgr,
         {b, a, d, c}},
        {"an ID field is skipped",
         {.idLength = 3, .width = 2, .height = 2, .depth = 24, .descriptor = 0x20},
         {9, 9, 9},
         {},
         bgr,
         {a, b, c, d}},
        {"16-bit 0x7C00 is pure red",
         {.width = 2, .height = 1, .depth = 16, .descriptor = 0x20},
         {},
         {},
         {0x00, 0x7C, 0x1F, 0x00},
         {0xFFF80000, 0xFF0000F8}},
        {"32-bit keeps alpha", {.width = 1, .height = 1, .depth = 32}, {}, {}, {1, 2, 3, 0x40}, {0x40030201}},
        {"grey without a map",
         {.imageType = 3, .width = 2, .height = 1, .depth = 8, .descriptor = 0x20},
         {},
         {},
         {0x00, 0x7F},
         {0xFF000000, 0xFF7F7F7F}},
        {"24-bit map from its first entry, unstored entries black",
         {.mapType = 1,
          .imageType = 1,
          .mapFirst = 5,
          .mapLength = 2,
          .mapEntrySize = 24,
          .width = 3,
          .height = 1,
          .depth = 8,
          .descriptor = 0x20},
         {},
         map24,
         {5, 6, 0},
         {0xFF302010, 0xFF605040, 0xFF000000}},
        {"32-bit map keeps its alpha",
         {.mapType = 1,
          .imageType = 1,
          .mapLength = 2,
          .mapEntrySize = 32,
          .width = 2,
          .height = 1,
          .depth = 8,
          .descriptor = 0x20},
         {},
         map32,
         {1, 0},
         {0x88706050, 0x44302010}},
        {"1-bit rows padded to 4 bytes, stored order kept",
         {.imageType = 3, .width = 9, .height = 2, .depth = 1, .descriptor = 0},
         {},
         {},
         {0x80, 0x80, 0, 0, 0x01, 0x00, 0, 0},
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
          0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool ok = false;
        const auto out = decode(makeTga(k.fields, k.id, k.map, k.pixels), k.fields.width, k.fields.height, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(out, k.expected);
    }
}

TEST(TgaCodec, RefusedFilesLeaveTheBufferUntouched)
{
    const TgaFields good{.width = 2, .height = 2, .depth = 24};
    const Bytes pixels(12, 7);
    struct Case
    {
        const char* name;
        Bytes file;
        int32_t width, height;
    };
    // Supplies a map of 3 bytes per entry when the type asks for one, so the file still holds a
    // map as long as its header says.
    auto with = [&](auto change) {
        TgaFields f = good;
        change(f);
        return makeTga(f, {}, f.mapType == 1 ? Bytes(size_t(f.mapLength) * 3, 1) : Bytes{}, pixels);
    };
    Bytes truncated = makeTga(good, {}, {}, pixels);
    truncated.pop_back();
    // A map of 7 entries from 250 reaches index 256, one too far. The 200-entry map would need 600
    // bytes and gets 30. The changed size passes a 2 x 1 buffer for a 2 x 2 file, which decoding
    // by the header alone would overrun.
    const Case cases[] = {
        {"run-length true colour", with([](TgaFields& f) { f.imageType = 10; }), 2, 2},
        {"run-length colour-mapped", with([](TgaFields& f) { f.imageType = 9; }), 2, 2},
        {"run-length grey", with([](TgaFields& f) { f.imageType = 11; }), 2, 2},
        {"no image", with([](TgaFields& f) { f.imageType = 0; }), 2, 2},
        {"colour-map type 2", with([](TgaFields& f) { f.mapType = 2; }), 2, 2},
        {"16-bit map entries", with([](TgaFields& f) { f.mapType = 1, f.mapLength = 2, f.mapEntrySize = 16; }), 2, 2},
        {"map beyond 256 entries",
         with([](TgaFields& f) { f.mapType = 1, f.mapFirst = 250, f.mapLength = 7, f.mapEntrySize = 24; }), 2, 2},
        {"map longer than the file",
         makeTga({.mapType = 1, .mapLength = 200, .mapEntrySize = 24, .width = 2, .height = 2, .depth = 8}, {},
                 Bytes(30, 1), {}),
         2, 2},
        {"depth 15", with([](TgaFields& f) { f.depth = 15; }), 2, 2},
        {"pixel data one byte short", truncated, 2, 2},
        {"header only", Bytes(truncated.begin(), truncated.begin() + 18), 2, 2},
        {"shorter than a header", Bytes(10, 0), 2, 2},
        {"ID field past the end", with([](TgaFields& f) { f.idLength = 255; }), 2, 2},
        {"size changed since the probe", makeTga(good, {}, {}, pixels), 2, 1},
        {"zero width", with([](TgaFields& f) { f.width = 0; }), 0, 2},
        {"above the side limit", with([](TgaFields& f) { f.width = 40000, f.height = 1; }), 40000, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool ok = true;
        const auto out = decode(k.file, k.width, k.height, ok);
        EXPECT_FALSE(ok);
        for (uint32_t p : out)
            ASSERT_EQ(p, kSentinel);
    }
    // The file is good here; only the null buffer is refused.
    EXPECT_FALSE(qm::decodeTga(makeTga(good, {}, {}, pixels), nullptr, 2, 2));
}

TEST(TgaCodec, HeaderProbeChecksTheHeaderAndTheDataLength)
{
    qm::test::TempDir dir;
    qm::ImageInfo info{};
    EXPECT_EQ(ReadTgaHeader(dir.file("missing.tga"), info), 0);

    struct Case
    {
        const char* name;
        uint16_t width, height;
        uint8_t imageType;
        uint64_t dataBytes;
        int expected;
    };
    // A run-length packet covers at most 128 pixels and takes at least 5 bytes at 32 bits, so 16 x
    // 8 pixels need 5 bytes and 16384 x 16384 need 10485760, far more than 4000. 32768 x 8192 at 4
    // bytes is exactly 1 GiB and passes; one more row does not.
    const Case cases[] = {
        {"run-length files pass; the kit's rules decode them", 16, 8, 10, 16 * 8 * 5 / 128, 1},
        {"run-length data too short for its size", 16384, 16384, 10, 4000, 0},
        {"exactly 1 GiB of pixels", 32768, 8192, 2, uint64_t(32768) * 8192 * 4, 1},
        {"uncompressed data one byte short", 300, 200, 2, 300 * 200 * 4 - 1, 0},
        {"16384 x 16384 in a few KB", 16384, 16384, 2, 4000, 0},
        {"beyond 1 GiB of pixels", 32768, 8193, 2, uint64_t(32768) * 8193 * 4, 0},
        {"beyond the side limit", 40000, 1, 2, 160000, 0},
        {"image type 4", 16, 8, 4, 16 * 8 * 4, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = dir.file("probe.tga");
        qm::test::writeFileBytes(path,
                                 makeTga({.imageType = k.imageType, .width = k.width, .height = k.height}, {}, {}, {}));
        // The pixel data is a hole: large pictures cost no disk space.
        ASSERT_EQ(truncate(path.c_str(), off_t(18 + k.dataBytes)), 0);
        ASSERT_EQ(ReadTgaHeader(path, info), k.expected);
        if (k.expected) {
            // The origin 3, 4 is the one makeTga writes.
            EXPECT_EQ(info, (qm::ImageInfo{3, 4, k.width, k.height, 32, 0, 0}));
        }
    }
    qm::test::writeFileBytes(dir.file("short.tga"), Bytes(17, 0));
    EXPECT_EQ(ReadTgaHeader(dir.file("short.tga"), info), 0);
    // JPEG data under a TGA name is no TGA picture.
    qm::test::writeFileBytes(dir.file("photo.tga"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F',  0,
                                                     1,    1,    0,    0,    1, 0,    1,   0,   0,   0xFF, 0xDB});
    // Read as a TGA header, these bytes give colour-map type 0xD8 and image type 0xFF. The file
    // has 22 bytes, enough for a header, so its content has to be what refuses it.
    EXPECT_EQ(ReadTgaHeader(dir.file("photo.tga"), info), 0);
}

TEST(TgaCodec, WriteFailuresReturnZero)
{
    qm::test::TempDir dir;
    const auto picture = testPicture(4, 4);
    const std::string readOnly = dir.file("locked.tga");
    qm::test::writeFileBytes(readOnly, {1, 2, 3});
    // Root ignores the missing write permission, so the test needs an ordinary user.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(WriteTga(readOnly, 0, 0, 4, 4, picture.data()), 0);
    // The old content must survive: a failed write may not truncate or replace the file.
    EXPECT_EQ(qm::test::readFileBytes(readOnly), (Bytes{1, 2, 3}));

    EXPECT_EQ(WriteTga(dir.file("no/such/folder.tga"), 0, 0, 4, 4, picture.data()), 0);
    EXPECT_EQ(WriteTga(dir.file("empty.tga"), 0, 0, 0, 4, picture.data()), 0);
    // The width field has 16 bits and ends at 65535.
    EXPECT_EQ(WriteTga(dir.file("wide.tga"), 0, 0, 70000, 1, picture.data()), 0);
    EXPECT_EQ(WriteTga(dir.file("null.tga"), 0, 0, 4, 4, nullptr), 0);
    // On Linux this device opens normally and fails writes as a full disk would, so the error
    // comes after the open.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(WriteTga("/dev/full", 0, 0, 4, 4, picture.data()), 0);
    }
}

} // namespace
