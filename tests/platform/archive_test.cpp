/*
 * Pins down the byte layout that Archive writes and checks that loading reverses it. Most tests
 * store fields through an Archive into a MemoryStream, compare the raw bytes, then load them
 * through a second Archive; others feed hand-made bytes to the reader. Fields carry no type or
 * name, so reads must follow the order and widths of the writes. The file and trickle tests cover
 * what happens where values meet the edges of the internal buffer or the stream returns less than
 * was asked.
 */
#include "platform/archive.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using qm::Archive;
using qm::ArchiveError;
using qm::MemoryStream;

namespace {

std::vector<uint8_t> store(const std::function<void(Archive&)>& body)
{
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        body(ar);
        // The archive buffers its output, so it is flushed before the stream's bytes are taken.
        ar.flush();
    }
    return stream.bytes();
}

} // namespace

TEST(Archive, ScalarsAreLittleEndianAndRoundTrip)
{
    auto bytes = store([](Archive& ar) {
        // The casts select the overload and with it the stored width: 1 + 2 + 4 + 4 + 8 bytes,
        // then 4 for the float and 8 for the double, 31 in all.
        ar << uint8_t(0xAB) << uint16_t(0x1234) << int32_t(-2) << uint32_t(0xA1B2C3D4) << int64_t(0x0102030405060708)
           << 1.5f << -2.25;
    });
    std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1,
                                     0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0,
                                     0x3F, 0,    0,    0,    0,    0,    0,    0x02, 0xC0};
    EXPECT_EQ(bytes, expected);

    MemoryStream in(bytes);
    Archive ar(in, Archive::Mode::Load);
    EXPECT_EQ(ar.readByte(), 0xAB);
    EXPECT_EQ(ar.readWord(), 0x1234);
    EXPECT_EQ(ar.readInt32(), -2);
    EXPECT_EQ(ar.readUInt32(), 0xA1B2C3D4u);
    EXPECT_EQ(ar.readInt64(), 0x0102030405060708);
    EXPECT_EQ(ar.readFloat(), 1.5f);
    EXPECT_EQ(ar.readDouble(), -2.25);
    EXPECT_EQ(ar.remaining(), 0u);
}

TEST(Archive, StringPrefixBoundaries)
{
    struct Case
    {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // Lengths up to 254 take one byte. 0xFF escapes to a 16-bit length, and 0xFF 0xFFFF to a
    // 32-bit one. The 16-bit form stops at 65533 because the word 0xFFFE marks wide text, so 65534
    // already needs the long form. 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'q');
        auto bytes = store([&](Archive& ar) { ar.writeString(text); });
        // Has to be an ASSERT: std::equal below reads as many bytes as the prefix holds without
        // checking that they exist.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));

        MemoryStream in(bytes);
        Archive ar(in, Archive::Mode::Load);
        EXPECT_EQ(ar.readString(), text);
    }
}

TEST(Archive, NonAsciiTextUsesTheWideFormAndRoundTrips)
{
    const std::string text = "\xE7\x94\xBB\xE5\xB8\x83 caf\xC3\xA9 \xF0\x9F\x8E\xA8"; // CJK, accented, an emoji
    auto bytes = store([&](Archive& ar) { ar.writeString(text); });
    // Tag 0xFF 0xFFFE, then a UTF-16 unit count: 2 + 1 + 4 + 1 + 2 (surrogate pair) = 10 units.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 10);
    // The count is in UTF-16 units, not bytes: 10 units of two bytes follow the four prefix bytes,
    // although the UTF-8 text has 17 bytes.
    EXPECT_EQ(bytes.size(), 4u + 20u);

    MemoryStream in(bytes);
    Archive ar(in, Archive::Mode::Load);
    EXPECT_EQ(ar.readString(), text);
}

TEST(Archive, LongWideStringTakesTheWordPrefixAfterTheTag)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\xC3\xA9"; // 300 units of U+00E9
    auto bytes = store([&](Archive& ar) { ar.writeString(text); });
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 6);
    // After the tag FF FE FF the length follows the usual scheme: 300 does not fit one byte, so
    // 0xFF escapes to the word 0x012C, stored as 2C 01.
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
    MemoryStream in(bytes);
    Archive ar(in, Archive::Mode::Load);
    EXPECT_EQ(ar.readString(), text);
}

TEST(Archive, LegacySingleByteTextReadsAsCp936)
{
    // "\xC4\xE3\xBA\xC3" is GBK for U+4F60 U+597D; it is not valid UTF-8.
    std::vector<uint8_t> bytes = {4, 0xC4, 0xE3, 0xBA, 0xC3};
    MemoryStream in(bytes);
    Archive ar(in, Archive::Mode::Load);
    // The result is UTF-8 whatever the stored encoding was: four bytes in the file become six
    // here.
    EXPECT_EQ(ar.readString(), "\xE4\xBD\xA0\xE5\xA5\xBD");
}

TEST(Archive, CountsUseAWordOrTheEscapedDword)
{
    // Counts have no wide-text tag, so 0xFFFE is still a plain word here, unlike in a string
    // length. 0xFFFF is the escape to 32 bits.
    auto small = store([](Archive& ar) { ar.writeCount(0xFFFE); });
    EXPECT_EQ(small, (std::vector<uint8_t>{0xFE, 0xFF}));
    auto large = store([](Archive& ar) { ar.writeCount(0x10000); });
    EXPECT_EQ(large, (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
}

TEST(Archive, TruncatedAndImpossibleInputThrows)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(Archive&)> read;
    };
    // Lengths and counts are held against the data that is left. In "count beyond data", 0x10
    // announces 16 elements of at least 4 bytes, 64 in all, with 3 present, so readCount itself
    // throws before a caller could size anything by it. In "wide body short", 3 units need 6 bytes
    // and 2 are there.
    const Case cases[] = {
        {"int32 short by one", {1, 2, 3}, [](Archive& ar) { ar.readInt32(); }},
        {"empty", {}, [](Archive& ar) { ar.readByte(); }},
        {"string body short", {5, 'a', 'b'}, [](Archive& ar) { ar.readString(); }},
        {"huge string length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [](Archive& ar) { ar.readString(); }},
        {"wide body short", {0xFF, 0xFE, 0xFF, 3, 'a', 0}, [](Archive& ar) { ar.readString(); }},
        {"count beyond data", {0x10, 0x00, 1, 2, 3}, [](Archive& ar) { ar.readCount(4); }},
        {"dword count beyond data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, [](Archive& ar) { ar.readCount(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream in(c.bytes);
        Archive ar(in, Archive::Mode::Load);
        EXPECT_THROW(c.read(ar), ArchiveError);
    }
}

TEST(Archive, CrossesTheBufferBoundaryInBothDirections)
{
    qm::test::TempDir dir;
    const std::string path = dir.file("big.bin");
    const int n = 5000; // 20000 bytes: several 4096-byte buffers, values straddle their edges
    {
        // The stream lives only in this block, so the writer is gone before the file is measured
        // and reopened.
        auto out = qm::FileStream::open(path, qm::FileStream::Mode::Write);
        ASSERT_TRUE(out);
        Archive ar(*out, Archive::Mode::Store);
        ar.writeByte(7); // shift every int32 off the buffer alignment
        for (int i = 0; i < n; ++i)
            ar.writeInt32(i * 7919);
        ar.flush();
    }
    EXPECT_EQ(qm::test::readFileBytes(path).size(), 1u + 4u * n);

    auto in = qm::FileStream::open(path, qm::FileStream::Mode::Read);
    ASSERT_TRUE(in);
    Archive ar(*in, Archive::Mode::Load);
    // Counts everything unread in the file, not just what one buffer holds.
    EXPECT_EQ(ar.remaining(), 1u + 4u * n);
    EXPECT_EQ(ar.readByte(), 7);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(ar.readInt32(), i * 7919);
    EXPECT_THROW(ar.readByte(), ArchiveError);
}

// A stream that hands out at most 1000 bytes a read, as pipes and some
// file systems do.
class TrickleStream : public MemoryStream
{
public:
    using MemoryStream::MemoryStream;
    // The explicit size_t is needed because n and the literal 1000 have different types, which
    // std::min cannot deduce.
    size_t read(void* dst, size_t n) override { return MemoryStream::read(dst, std::min<size_t>(n, 1000)); }
};

TEST(Archive, LargeBlocksMixWithSmallFieldsInOrder)
{
    // Blocks larger than the buffer go past it; the bytes and their order
    // stay those of field-by-field writing, and short reads are continued.
    std::vector<uint8_t> block(10000);
    // 31 is odd, so any 256 neighbouring bytes all differ and a block shifted by a few bytes does
    // not compare equal.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 31 + 7);
    MemoryStream stream;
    {
        Archive ar(stream, Archive::Mode::Store);
        ar.writeByte(1);
        ar.writeBytes(block.data(), block.size());
        ar.writeInt32(-5);
        ar.writeBytes(block.data(), 4096);
        ar.writeWord(9);
        ar.flush();
    }
    ASSERT_EQ(stream.bytes().size(), 1u + 10000u + 4u + 4096u + 2u);
    EXPECT_EQ(stream.bytes()[1 + 9999], block[9999]);
    // At 1000 bytes a read, the 10000-byte block needs at least ten reads, so readBytes must keep
    // asking after a short one.
    TrickleStream trickle(stream.bytes().data(), stream.bytes().size());
    Archive ar(trickle, Archive::Mode::Load);
    EXPECT_EQ(ar.readByte(), 1);
    std::vector<uint8_t> back(10000);
    ar.readBytes(back.data(), back.size());
    EXPECT_EQ(back, block);
    EXPECT_EQ(ar.readInt32(), -5);
    ar.readBytes(back.data(), 4096);
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + 4096, block.begin()));
    EXPECT_EQ(ar.readWord(), 9);
    // A block that runs past the end throws.
    TrickleStream shortStream(block.data(), 5000);
    Archive shortAr(shortStream, Archive::Mode::Load);
    EXPECT_THROW(shortAr.readBytes(back.data(), 6000), ArchiveError);
}

TEST(Archive, OpeningAMissingFileGivesNull)
{
    qm::test::TempDir dir;
    EXPECT_EQ(qm::FileStream::open(dir.file("none"), qm::FileStream::Mode::Read), nullptr);
    // Opening a folder for reading can succeed on POSIX systems, so this is a separate case from a
    // missing path.
    EXPECT_EQ(qm::FileStream::open(dir.path(), qm::FileStream::Mode::Read), nullptr); // a folder
}

TEST(Archive, IoReadsAndWritesTheSameLayout)
{
    struct Record
    {
        int32_t a = 0;
        float b = 0;
        std::string c;
        void Serialize(Archive& ar)
        {
            // io stores or loads according to the archive's mode, so one Serialize serves both
            // directions and the field order cannot drift apart.
            ar.io(a);
            ar.io(b);
            ar.io(c);
        }
    };
    Record out{42, 0.25f, "layer"};
    auto bytes = store([&](Archive& ar) { out.Serialize(ar); });
    EXPECT_EQ(bytes.size(), 4u + 4u + 1u + 5u);
    Record back;
    MemoryStream in(bytes);
    Archive ar(in, Archive::Mode::Load);
    back.Serialize(ar);
    EXPECT_EQ(back.a, 42);
    EXPECT_EQ(back.b, 0.25f);
    EXPECT_EQ(back.c, "layer");
}
