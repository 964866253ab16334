// The Photoshop brush reader over bytes: run-length tips, versions 1, 2
// and 6, and damaged files (read up to the damage, never past it).
#include "ui/brush/abr_reader.h"

#include "tests/support/abr_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using qm::test::AbrFile;
using qm::test::AbrTipSpec;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the reader and its run-length decoder against files built in memory, so the expected tips
// are known exactly. A fixture turns a list of tip specs into file bytes and notes where the
// fields of each record lie. The intact files go straight to ReadAbr, and the damaged ones have
// bytes overwritten or cut off at those noted places first. The results are compared by tip number
// through numbers() and, for intact files, also pixel by pixel through expectTip().
std::vector<int> numbers(const qm::AbrContents& c)
{
    std::vector<int> out;
    for (const qm::AbrTip& t : c.tips)
        out.push_back(t.number);
    return out;
}

// The expected pixels are generated again from the spec's size and seed, so the same check serves
// tips stored raw and run-length packed. A failed pixel check prints the tip's number.
void expectTip(const qm::AbrTip& tip, const AbrTipSpec& spec)
{
    EXPECT_EQ(tip.width, spec.width);
    EXPECT_EQ(tip.height, spec.height);
    EXPECT_EQ(tip.grey, qm::test::tipPixels(spec.width, spec.height, spec.seed)) << tip.number;
}

} // namespace

// A control byte of 128 or more, read as signed n, repeats the next byte 1 - n times; a smaller
// one copies the next n + 1 bytes. In the first case 0xFE is -2, giving 7 three times, and 0x01
// then copies 5 and 6. The output has width times height bytes whatever the input holds: missing
// pixels stay 0 and surplus input is dropped.
TEST(AbrRunLength, DecodeTable)
{
    struct Case
    {
        const char* name;
        Bytes in;
        int width;
        int height;
        Bytes out;
    };
    // 0x80 is -128, the longest run at 129 pixels. A width of 130 leaves one pixel over, which
    // must stay 0.
    Bytes run129(129, 0x09);
    run129.push_back(0);
    const Case cases[] = {
        {"repeat then literal", {0xFE, 0x07, 0x01, 0x05, 0x06}, 5, 1, {7, 7, 7, 5, 6}},
        {"one byte decodes nothing", {0x05}, 3, 1, {0, 0, 0}},
        {"no bytes", {}, 2, 1, {0, 0}},
        {"128 repeats 129 times", {0x80, 0x09}, 130, 1, run129},
        {"literal cut at the input's end", {0xFE, 0x07, 0x03, 0x01}, 6, 1, {7, 7, 7, 1, 0, 0}},
        {"run cut at the tip's end", {0xFE, 0x07}, 2, 1, {7, 7}},
        {"surplus bytes dropped", {0x00, 0x05, 0x00, 0x06}, 1, 1, {5}},
        {"rows continue in one stream", {0xFD, 0x02, 0x00, 0x03}, 3, 2, {2, 2, 2, 2, 3, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::DecodeAbrRunLength(c.in, c.width, c.height), c.out) << c.name;
}

// The computed brush in record 0 yields no tip but still uses up its index, so the two sampled
// tips are numbered 1 and 2, not 0 and 1.
TEST(AbrReader, Version1And2NumberTipsByRecordIndex)
{
    const std::vector<AbrTipSpec> specs = {
        {.computed = true},
        {.width = 8, .height = 6, .runLength = false, .seed = 3},
        {.width = 10, .height = 4, .runLength = true, .seed = 5, .slack = 6},
    };
    for (int version : {1, 2}) {
        const AbrFile file = qm::test::makeAbrV12(version, specs);
        const qm::AbrContents c = qm::ReadAbr(file.bytes);
        EXPECT_EQ(c.version, version);
        EXPECT_TRUE(c.versionKnown);
        EXPECT_FALSE(c.damaged) << c.damage;
        // An assertion, because the lines below index the tips and must not run when there are
        // fewer than two.
        ASSERT_EQ(numbers(c), (std::vector<int>{1, 2}));
        expectTip(c.tips[0], specs[1]);
        expectTip(c.tips[1], specs[2]);
    }
}

TEST(AbrReader, Version6NumbersTipsInFileOrder)
{
    const std::vector<AbrTipSpec> specs = {
        {.width = 7, .height = 5, .runLength = true, .seed = 2},
        {.width = 12, .height = 3, .runLength = false, .seed = 4, .slack = 9},
        {.width = 5, .height = 9, .runLength = true, .seed = 6},
    };
    // Both sub-versions must give the same tips from the same specs.
    for (int sub : {1, 2}) {
        const AbrFile file = qm::test::makeAbrV6(sub, specs);
        const qm::AbrContents c = qm::ReadAbr(file.bytes);
        EXPECT_EQ(c.subVersion, sub);
        EXPECT_FALSE(c.damaged) << c.damage;
        ASSERT_EQ(numbers(c), (std::vector<int>{0, 1, 2}));
        for (size_t i = 0; i < specs.size(); ++i)
            expectTip(c.tips[i], specs[i]);
    }
}

// Record indexes here count from 0. Where a record is at fault, the tips before it are kept and
// its index is reported, so damage in record 2 keeps tips 0 and 1.
TEST(AbrReader, DamageStopsAtTheBrokenRecordAndKeepsWhatCameBefore)
{
    const std::vector<AbrTipSpec> v1 = {{.seed = 1}, {.runLength = true, .seed = 2}, {.runLength = true, .seed = 3}};
    const std::vector<AbrTipSpec> v6 = {{.runLength = true, .seed = 1}, {.seed = 2}, {.runLength = true, .seed = 3}};
    using Damage = std::function<void(AbrFile&)>;
    // Writes big-endian, high byte first. The 64-bit parameter takes negative values and large
    // sizes alike, and the low 32 bits are what lands in the file: -5 becomes FF FF FF FB.
    auto be32 = [](AbrFile& f, size_t at, int64_t v) {
        for (int i = 0; i < 4; ++i)
            f.bytes[at + i] = static_cast<uint8_t>((v >> (24 - 8 * i)) & 0xFF);
    };
    auto be16 = [](AbrFile& f, size_t at, int v) {
        f.bytes[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
        f.bytes[at + 1] = static_cast<uint8_t>(v & 0xFF);
    };
    struct Case
    {
        const char* name;
        int version; // 1, 2 or 60 + sub-version
        Damage damage;
        std::vector<int> kept;
        // One past the last record, 3, when the fault shows up after three good records; -1 when
        // the file fails before any record is reached.
        int brokenRecord;
    };
    const Case cases[] = {
        {"upside-down rectangle in the first record", 1,
         [&](AbrFile& f) { be32(f, f.records[0].rectangle + 8, -5); }, {}, 0},
        {"rectangle past the picture limit in the third record", 62,
         [&](AbrFile& f) {
             // Bottom lies 8 bytes into the rectangle and right 12 bytes in, so this claims a tip
             // of about 100000 by 100000 pixels.
             be32(f, f.records[2].rectangle + 8, 100000);
             be32(f, f.records[2].rectangle + 12, 100000);
         },
         {0, 1}, 2},
        {"negative row byte count", 1, [&](AbrFile& f) { be16(f, f.records[1].rowCounts, -3); }, {0}, 1},
        {"row byte counts summing past the record", 61,
         [&](AbrFile& f) {
             // Six counts of 32767 add up to 196602 bytes, though each is a valid positive 16-bit
             // number by itself. It takes a check of the sum to notice.
             for (int r = 0; r < 6; ++r)
                 be16(f, f.records[2].rowCounts + 2 * r, 0x7FFF);
         },
         {0, 1}, 2},
        {"name length past the end", 2, [&](AbrFile& f) { be32(f, f.records[2].nameLength, 0x7FFFFFFF); }, {0, 1}, 2},
        {"negative name length", 2, [&](AbrFile& f) { be32(f, f.records[0].nameLength, -1); }, {}, 0},
        {"identifier length past the end", 62,
         [&](AbrFile& f) {
             for (int i = 0; i < 4; ++i)
                 f.bytes[f.records[0].identifier + i] = 0xFF;
             f.bytes[f.records[0].identifier + 4] = 0x0F;
         },
         {}, 0},
        {"record size past the end", 1, [&](AbrFile& f) { be32(f, f.records[2].start + 2, 0x7FFFFFFF); }, {0, 1}, 2},
        {"negative record length", 61, [&](AbrFile& f) { be32(f, f.records[1].start, -8); }, {0}, 1},
        {"file cut inside the third record", 1,
         [&](AbrFile& f) { f.bytes.resize(f.records[2].rectangle + 10); }, {0, 1}, 2},
        {"file cut inside the third record", 62,
         [&](AbrFile& f) { f.bytes.resize(f.records[2].rectangle + 10); }, {0, 1}, 2},
        {"samples section longer than the file", 62,
         [&](AbrFile& f) { be32(f, f.sectionLength, static_cast<int64_t>(f.bytes.size()) * 4); }, {0, 1, 2}, 3},
        {"negative brush count", 1, [&](AbrFile& f) { be16(f, 2, -1); }, {}, -1},
    };
    for (const Case& c : cases) {
        // Version values below 10 are file versions 1 and 2; the others carry a sub-version, so 62
        // builds a version 6 file with sub-version 2.
        AbrFile file = c.version < 10 ? qm::test::makeAbrV12(c.version, v1) : qm::test::makeAbrV6(c.version - 60, v6);
        c.damage(file);
        const qm::AbrContents read = qm::ReadAbr(file.bytes);
        EXPECT_TRUE(read.damaged) << c.name;
        EXPECT_FALSE(read.damage.empty()) << c.name;
        EXPECT_EQ(numbers(read), c.kept) << c.name;
        EXPECT_EQ(read.damagedRecord, c.brokenRecord) << c.name;
        // Compared with the size after the damage, so for the cut files the offset must lie within
        // what is left. Equality is allowed, as reading may stop right at the end.
        EXPECT_LE(read.damagedOffset, file.bytes.size()) << c.name;
    }
}

// An unknown version is not damage: the file is left unread and the damaged flag stays off. A file
// too short to hold the two version bytes counts as damaged, because no version can be read.
TEST(AbrReader, UnknownVersionsAndEmptyFilesGiveNothing)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool damaged;
    };
    AbrFile sub3 = qm::test::makeAbrV6(2, {{}});
    // Byte 3 is the low byte of the big-endian sub-version, so an otherwise well-formed file now
    // claims sub-version 3.
    sub3.bytes[3] = 3;
    const Case cases[] = {
        {"version 3", {0x00, 0x03, 0x00, 0x01}, false},
        {"version -1", {0xFF, 0xFF}, false},
        {"version 6, sub-version 3", sub3.bytes, false},
        {"empty file", {}, true},
        {"one byte", {0x00}, true},
    };
    for (const Case& c : cases) {
        const qm::AbrContents read = qm::ReadAbr(c.bytes);
        EXPECT_FALSE(read.versionKnown) << c.name;
        EXPECT_TRUE(read.tips.empty()) << c.name;
        EXPECT_EQ(read.damaged, c.damaged) << c.name;
    }
}
