/*
 * Builds small PSD documents in memory, byte for byte, and checks what the reader makes of them:
 * converted pixels, or the code of the stage that refused the document. A test fills in a Psd,
 * mostly through rgbPsd, and build turns it into bytes with section lengths that fit the contents.
 * Malformed documents come from contradicting fields before build or from altering the finished
 * bytes. The header probe must agree with the full read on the size of the readable documents in
 * the colour mode table.
 */
#include "render/images/psd_reader.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kWhite = qm::kPsdBlank;

// Appends the low bytes of v, high byte first, as PSD stores its numbers: 0x1234 with size 2 gives
// 0x12, 0x34. The size must not exceed 4.
void putBe(Bytes& b, uint32_t v, int size)
{
    for (int i = size - 1; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// Contents of one document for build. Nothing checks the fields against each other, so a test can
// declare sizes or channels that the data does not match.
struct Psd
{
    uint16_t mode = qm::kPsdModeRgb;
    uint16_t channels = 3;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint16_t depth = 8;
    Bytes modeData;
    Bytes resources;
    Bytes layers;
    uint16_t compression = qm::kPsdCompressionRaw;
    Bytes data;
};

// Writes a 26-byte header, three sections with a 4-byte length each, the compression and the image
// data. With empty sections the compression sits at 38 and the data at 40; the malformed cases
// patch and cut at such offsets.
Bytes build(const Psd& p)
{
    Bytes b{'8', 'B', 'P', 'S'};
    putBe(b, 1, 2);
    b.resize(b.size() + 6, 0);
    putBe(b, p.channels, 2);
    putBe(b, p.rows, 4);
    putBe(b, p.columns, 4);
    putBe(b, p.depth, 2);
    putBe(b, p.mode, 2);
    for (const Bytes* section : {&p.modeData, &p.resources, &p.layers}) {
        putBe(b, uint32_t(section->size()), 4);
        append(b, *section);
    }
    putBe(b, p.compression, 2);
    append(b, p.data);
    return b;
}

// Raw image data: the channel planes one after another.
Bytes raw(const std::vector<Bytes>& planes)
{
    Bytes b;
    for (const Bytes& plane : planes)
        append(b, plane);
    return b;
}

// Run-length image data: row byte counts (never read), then each plane as
// PackBits literals of at most 128 bytes.
Bytes packed(const std::vector<Bytes>& planes, uint32_t rows)
{
    // The table takes two bytes per row and plane, so the data starts at the right place only if
    // rows matches the document.
    Bytes b(size_t(rows) * planes.size() * 2, 0);
    for (const Bytes& plane : planes) {
        for (size_t i = 0; i < plane.size(); i += 128) {
            const size_t n = std::min<size_t>(128, plane.size() - i);
            // A PackBits header of 0 to 127 announces one literal byte more than its value. A
            // plane of 200 bytes becomes 127 with 128 bytes, then 71 with 72 bytes.
            b.push_back(static_cast<uint8_t>(n - 1));
            b.insert(b.end(), plane.begin() + long(i), plane.begin() + long(i + n));
        }
    }
    return b;
}

// Builds one image resource block. The length byte and the name are padded to an even size
// together, so an empty name takes two zero bytes. The data is padded too, but its length field
// counts only the real bytes.
Bytes resource(uint16_t id, const Bytes& name, const Bytes& data)
{
    Bytes b{'8', 'B', 'I', 'M'};
    putBe(b, id, 2);
    b.push_back(static_cast<uint8_t>(name.size()));
    append(b, name);
    if (name.size() % 2 == 0)
        b.push_back(0);
    putBe(b, uint32_t(data.size()), 4);
    append(b, data);
    if (data.size() % 2)
        b.push_back(0);
    return b;
}

// The table is planar: 256 reds, then 256 greens, then 256 blues. Entry 5 lies at 5, 261 and 517;
// the other entries stay black.
Bytes colourTable(uint8_t index, uint8_t r, uint8_t g, uint8_t bl)
{
    Bytes t(qm::kPsdColourTableBytes, 0);
    t[index] = r;
    t[256 + index] = g;
    t[512 + index] = bl;
    return t;
}

// Makes a document of one row in any mode, not only RGB, with its width taken from the first
// plane. Tests that need more rows set rows and columns afterwards.
Psd rgbPsd(uint16_t mode, uint16_t channels, std::vector<Bytes> planes, uint16_t depth = 8,
           uint16_t compression = qm::kPsdCompressionRaw)
{
    Psd p;
    p.mode = mode;
    p.channels = channels;
    p.depth = depth;
    p.columns = depth >= 8 ? uint32_t(planes[0].size() / (depth / 8)) : uint32_t(planes[0].size() * 8);
    p.compression = compression;
    p.data = compression == qm::kPsdCompressionRaw ? raw(planes) : packed(planes, 1);
    return p;
}

TEST(PsdReader, ConvertsEveryColourMode)
{
    using namespace qm;
    const Bytes count6 = resource(kPsdResourceIndexedColourCount, {}, {0, 6});
    // Index 5 picks the one coloured entry and index 0 a black one. Without a count, or with a
    // count of zero, the colours must stay the same.
    Psd indexed = rgbPsd(kPsdModeIndexed, 1, {{5, 0}});
    indexed.modeData = colourTable(5, 0x11, 0x22, 0x33);
    indexed.resources = count6;
    Psd indexedNoCount = indexed;
    indexedNoCount.resources = {};
    Psd indexedZeroCount = indexed;
    indexedZeroCount.resources = resource(kPsdResourceIndexedColourCount, {}, {0, 0});
    Psd indexedTransparent = indexedNoCount;
    indexedTransparent.resources = resource(kPsdResourceTransparentIndex, {}, {0, 5});
    const uint16_t rle = kPsdCompressionRle;
    // A negative layer count marks the channel after the colours as the
    // merged picture's transparency.
    const Bytes negativeLayerCount{0, 0, 0, 2, 0xFF, 0xFF};
    // The fourth plane becomes the top byte: 0x00 gives 0x00103050 and 0x80 gives 0x80204060.
    Psd rgbTransparent = rgbPsd(kPsdModeRgb, 4, {{0x10, 0x20}, {0x30, 0x40}, {0x50, 0x60}, {0x00, 0x80}});
    rgbTransparent.layers = negativeLayerCount;
    Psd greyTransparentRle = rgbPsd(kPsdModeGrey, 2, {{0x33}, {0x44}}, 8, rle);
    greyTransparentRle.layers = negativeLayerCount;
    // 0xA0 starts with bits 101 and 0x40 with 010, so the two rows of three alternate between
    // black and white. rgbPsd would count 16 columns in one row, hence the size set by hand.
    Psd bitmap = rgbPsd(kPsdModeBitmap, 1, {{0xA0, 0x40}}, 1);
    bitmap.columns = 3;
    bitmap.rows = 2;

    struct Case
    {
        const char* name;
        Psd psd;
        std::vector<uint32_t> expected;
    };
    // The top byte of an expected pixel stays zero unless the document carries transparency. CMYK
    // planes are stored inverted: 255 is no ink, so cyan 0 with the rest at 255 gives 0x00FFFF. In
    // 8-bit Lab, 128 in the second and third planes is neutral.
    const Case cases[] = {
        {"grey", rgbPsd(kPsdModeGrey, 1, {{0x80, 0x10}}), {0x808080, 0x101010}},
        {"grey 16-bit counts by the high byte", rgbPsd(kPsdModeGrey, 1, {{0x12, 0x34}}, 16), {0x121212}},
        {"duotone", rgbPsd(kPsdModeDuotone, 1, {{0x40}}), {0x404040}},
        {"duotone 16-bit", rgbPsd(kPsdModeDuotone, 1, {{0xAB, 0xFF}}, 16), {0xABABAB}},
        {"indexed", indexed, {0x112233, 0x000000}},
        {"indexed without a colour count uses its table", indexedNoCount, {0x112233, 0x000000}},
        {"indexed with a zero colour count uses its table", indexedZeroCount, {0x112233, 0x000000}},
        {"indexed transparent index", indexedTransparent, {0x00112233, 0xFF000000}},
        {"RGB", rgbPsd(kPsdModeRgb, 3, {{0x10, 0xFF}, {0x20, 0x00}, {0x30, 0x7F}}), {0x102030, 0xFF007F}},
        {"RGB 16-bit", rgbPsd(kPsdModeRgb, 3, {{0x10, 0x99}, {0x20, 0x99}, {0x30, 0x99}}, 16), {0x102030}},
        {"RGB with an extra channel and no layers is opaque",
         rgbPsd(kPsdModeRgb, 4, {{1}, {2}, {3}, {4}}, 8, rle),
         {0x010203}},
        {"raw RGB with an extra channel", rgbPsd(kPsdModeRgb, 4, {{1}, {2}, {3}, {4}}), {0x010203}},
        {"RGB with merged transparency", rgbTransparent, {0x00103050, 0x80204060}},
        {"grey with merged transparency from run-length data", greyTransparentRle, {0x44333333}},
        {"bitmap: 1 is black, rows padded to bytes", bitmap, {0x000000, kWhite, 0x000000, kWhite, 0x000000, kWhite}},
        {"CMYK without ink", rgbPsd(kPsdModeCmyk, 4, {{255}, {255}, {255}, {255}}), {0xFFFFFF}},
        {"CMYK full cyan", rgbPsd(kPsdModeCmyk, 4, {{0}, {255}, {255}, {255}}), {0x00FFFF}},
        {"CMYK full black", rgbPsd(kPsdModeCmyk, 4, {{255}, {255}, {255}, {0}}), {0x000000}},
        {"CMYK 16-bit", rgbPsd(kPsdModeCmyk, 4, {{0xFF, 0xFF}, {0x80, 0}, {0, 0}, {0xFF, 0xFF}}, 16), {0xFF8000}},
        {"CMYK with a fifth channel", rgbPsd(kPsdModeCmyk, 5, {{255}, {255}, {255}, {255}, {0}}), {0xFFFFFF}},
        {"multichannel of three has no black",
         rgbPsd(kPsdModeMultichannel, 3, {{128}, {255}, {0}}, 8, rle),
         {0x80FF00}},
        {"raw multichannel", rgbPsd(kPsdModeMultichannel, 3, {{128}, {255}, {0}}), {0x80FF00}},
        {"multichannel takes black from the fourth",
         rgbPsd(kPsdModeMultichannel, 4, {{255}, {255}, {255}, {0}}, 8, rle),
         {0x000000}},
        {"Lab white", rgbPsd(kPsdModeLab, 3, {{255}, {128}, {128}}), {0xFEFEFE}},
        {"Lab black", rgbPsd(kPsdModeLab, 3, {{0}, {128}, {128}}), {0x000000}},
        {"Lab red", rgbPsd(kPsdModeLab, 3, {{136}, {208}, {195}}), {0xFF0000}},
        {"Lab 16-bit white", rgbPsd(kPsdModeLab, 3, {{0xFF, 0xFF}, {0x80, 0}, {0x80, 0}}, 16), {0xFFFFFF}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Bytes file = build(k.psd);
        PsdReader reader;
        ASSERT_EQ(reader.readFrom(file), kPsdOk);
        EXPECT_EQ(int64_t(reader.rows()) * reader.columns(), int64_t(k.expected.size()));
        EXPECT_EQ(reader.picture(), k.expected);
        // The header probe takes what the reader takes and sees its size.
        qm::MemoryImageSource source(file.data(), file.size());
        // A fresh reader, so its size can only come from the probe.
        PsdReader probe;
        ASSERT_EQ(probe.probe(source), kPsdOk);
        EXPECT_EQ(probe.columns(), reader.columns());
        EXPECT_EQ(probe.rows(), reader.rows());
    }
}

TEST(PsdReader, PlanesAreArrangedPerPixelRowMajor)
{
    Psd p = rgbPsd(qm::kPsdModeRgb, 3, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}}, 8,
                   qm::kPsdCompressionRle);
    // rgbPsd laid the six values out as one row. As two rows of three, the fourth value starts the
    // second row, so pixel 3 joins 4, 10 and 16 into 0x040A10.
    p.rows = 2;
    p.columns = 3;
    // Packed again because the count table grows with the rows, from 6 bytes to 12.
    p.data = packed({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}}, 2);
    qm::PsdReader reader;
    ASSERT_EQ(reader.readFrom(build(p)), qm::kPsdOk);
    EXPECT_EQ(reader.picture(), (std::vector<uint32_t>{0x01070D, 0x02080E, 0x03090F, 0x040A10, 0x050B11, 0x060C12}));
}

TEST(PsdReader, ResourceScanFindsTheIndexedColourCount)
{
    Psd p = rgbPsd(qm::kPsdModeIndexed, 1, {{7}});
    p.modeData = colourTable(7, 1, 2, 3);
    // A stray group, an odd name, odd-sized data with its pad byte, then the count.
    p.resources = {'J', 'U', 'N', 'K'};
    // The two blocks pad in opposite places: here the data needs a pad byte and the name does not,
    // in the next block it is the other way round. A scan that misjudges either loses its place
    // before the count.
    append(p.resources, resource(1005, {'a', 'b', 'c'}, {9, 9, 9}));
    append(p.resources, resource(qm::kPsdResourceIndexedColourCount, {'x', 'y'}, {0, 200}));
    qm::PsdReader reader;
    ASSERT_EQ(reader.readFrom(build(p)), qm::kPsdOk);
    EXPECT_EQ(reader.indexedColourCount(), 200);
    EXPECT_EQ(reader.colourModeData().size(), qm::kPsdColourTableBytes);
    EXPECT_EQ(reader.picture(), (std::vector<uint32_t>{0x010203}));
}

TEST(PsdReader, RunsCrossingTheChannelEndAreCut)
{
    // One run of 100 for a 2-pixel channel, then the next channel.
    Psd p = rgbPsd(qm::kPsdModeRgb, 3, {{0}, {0}, {0}}, 8, qm::kPsdCompressionRle);
    p.columns = 2;
    p.data = Bytes(6, 0);
    // Header 157 repeats 0x11 a hundred times; two fill the red channel and the other 98 must not
    // spill into green. 0x80 is a PackBits no-op, 1 announces the two literals 0x22 and 0x33, and
    // 255 repeats 0x44 twice for blue.
    append(p.data, {uint8_t(257 - 100), 0x11, 0x80, 1, 0x22, 0x33, uint8_t(257 - 2), 0x44});
    qm::PsdReader reader;
    ASSERT_EQ(reader.readFrom(build(p)), qm::kPsdOk);
    EXPECT_EQ(reader.picture(), (std::vector<uint32_t>{0x112244, 0x113344}));
}

TEST(PsdReader, MalformedDocumentsGiveTheirStageCode)
{
    using namespace qm;
    const Psd good = rgbPsd(kPsdModeRgb, 3, {{1, 2}, {3, 4}, {5, 6}});
    // Changes fields before the bytes are built, so the section lengths still fit.
    auto with = [&](auto change) {
        Psd p = good;
        change(p);
        return build(p);
    };
    // Changes a byte of the finished document, for values that build writes as constants.
    auto patched = [&](size_t offset, uint8_t value) {
        Bytes b = build(good);
        b[offset] = value;
        return b;
    };
    auto cut = [&](const Bytes& b, size_t drop) { return Bytes(b.begin(), b.end() - long(drop)); };
    const Bytes goodBytes = build(good);
    // The section lengths sit at 26 (colour mode data), 30 (resources), 34 (layers).
    Bytes longModeData = goodBytes;
    // Low byte of the length at 26: it claims 200 bytes where 16 remain.
    longModeData[29] = 200;
    Bytes longResources = goodBytes;
    longResources[33] = 200;
    Bytes longLayers = goodBytes;
    longLayers[37] = 200;

    struct Case
    {
        const char* name;
        Bytes file;
        int expected;
    };
    // 20000 x 20000 pixels at 4 bytes are 1.6 billion bytes, more than 1 GiB. The raw four-channel
    // case has 7 of its 8 bytes: the fourth channel must be complete although it does not show in
    // an opaque picture.
    const Case cases[] = {
        {"shorter than a header", Bytes(goodBytes.begin(), goodBytes.begin() + 20), kPsdBadHeader},
        {"wrong signature", patched(0, '9'), kPsdBadHeader},
        {"version 2", patched(5, 2), kPsdBadHeader},
        {"reserved byte set", patched(9, 1), kPsdBadHeader},
        {"no channels", with([](Psd& p) { p.channels = 0; }), kPsdBadHeader},
        {"57 channels", with([](Psd& p) { p.channels = 57; }), kPsdBadHeader},
        {"RGB with two channels", with([](Psd& p) { p.channels = 2; }), kPsdBadHeader},
        {"CMYK with three channels", with([](Psd& p) { p.mode = kPsdModeCmyk; }), kPsdBadHeader},
        {"Lab with two channels", with([](Psd& p) { p.mode = kPsdModeLab, p.channels = 2; }), kPsdBadHeader},
        {"multichannel with two channels", with([](Psd& p) { p.mode = kPsdModeMultichannel, p.channels = 2; }),
         kPsdBadHeader},
        {"colour mode data past the end", longModeData, kPsdBadColourModeData},
        {"no colour mode length", Bytes(goodBytes.begin(), goodBytes.begin() + 28), kPsdBadColourModeData},
        {"resources past the end", longResources, kPsdBadResources},
        {"resource block past its section", with([](Psd& p) {
             p.resources = resource(1000, {}, {1, 2, 3, 4});
             // The block still declares 4 data bytes but keeps 2, while the section length written
             // by build fits what is left, so only the block scan can notice.
             p.resources.erase(p.resources.end() - 2, p.resources.end());
         }),
         kPsdBadResources},
        {"layer section past the end", longLayers, kPsdBadLayerSection},
        {"ends before the compression", Bytes(goodBytes.begin(), goodBytes.begin() + 38), kPsdBadImageData},
        {"ZIP", with([](Psd& p) { p.compression = kPsdCompressionZip; }), kPsdZipCompression},
        {"ZIP with prediction", with([](Psd& p) { p.compression = kPsdCompressionZipPrediction; }),
         kPsdZipPredictionCompression},
        {"compression 4", with([](Psd& p) { p.compression = 4; }), kPsdBadCompression},
        {"depth 1", with([](Psd& p) { p.depth = 1; }), kPsdBadDepth},
        {"depth 32", with([](Psd& p) { p.depth = 32; }), kPsdBadDepth},
        {"16-bit indexed", with([](Psd& p) {
             p.mode = kPsdModeIndexed, p.channels = 1, p.depth = 16, p.modeData = colourTable(0, 0, 0, 0);
         }),
         kPsdBadDepth},
        {"indexed without its colour table", with([](Psd& p) { p.mode = kPsdModeIndexed, p.channels = 1; }),
         kPsdBadColourModeData},
        {"bitmap of 8 bits", with([](Psd& p) { p.mode = kPsdModeBitmap, p.channels = 1; }), kPsdBadDepth},
        {"no rows", with([](Psd& p) { p.rows = 0; }), kPsdBadDepth},
        {"side above the limit", with([](Psd& p) { p.columns = 40000; }), kPsdBadDepth},
        {"more than 1 GiB of pixels", with([](Psd& p) { p.columns = 20000, p.rows = 20000; }), kPsdBadDepth},
        {"rows beyond 32 bits", with([](Psd& p) { p.rows = 0xFFFFFFFFu; }), kPsdBadDepth},
        {"raw data one byte short", cut(goodBytes, 1), kPsdBadImageData},
        {"raw RGB with an alpha channel cut short", with([](Psd& p) { p.channels = 4, p.data.resize(7, 0); }),
         kPsdBadImageData},
        {"mode 5", with([](Psd& p) { p.mode = 5; }), kPsdBadHeader},
        {"run-length data too short for 16384 x 16384",
         with([](Psd& p) { p.columns = p.rows = 16384, p.compression = kPsdCompressionRle, p.data = Bytes(4000, 0); }),
         kPsdBadImageData},
        {"run-length row counts missing",
         with([](Psd& p) { p.compression = kPsdCompressionRle, p.data = Bytes(5, 0); }), kPsdBadImageData},
        {"run-length channel missing", with([](Psd& p) {
             // Two planes packed for a header that declares three: the count table has 4 bytes
             // instead of 6, and the data ends before the third channel.
             p.compression = kPsdCompressionRle, p.data = packed({{1, 2}, {3, 4}}, 1);
         }),
         kPsdBadImageData},
        {"run-length literal past the end", with([](Psd& p) {
             p.compression = kPsdCompressionRle;
             p.data = packed({{1, 2}, {3, 4}, {5, 6}}, 1);
             p.data.pop_back();
         }),
         kPsdBadImageData},
        {"run-length repeat without its byte", with([](Psd& p) {
             p.compression = kPsdCompressionRle;
             p.data = packed({{1, 2}, {3, 4}}, 1);
             // Brings the count table up to 6 bytes, so red and green decode whole and the failure
             // falls on the lone 0xFF, a repeat header with no byte to repeat.
             p.data.insert(p.data.begin(), 2, 0);
             p.data.push_back(0xFF);
         }),
         kPsdBadImageData},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PsdReader reader;
        EXPECT_EQ(reader.readFrom(k.file), k.expected);
        EXPECT_TRUE(reader.picture().empty());
    }
    // The probe refuses a small file that declares a huge picture as well.
    const Bytes huge = with([](Psd& p) { p.columns = p.rows = 16384, p.data = Bytes(4000, 0); });
    qm::MemoryImageSource source(huge.data(), huge.size());
    PsdReader probe;
    // 16384 x 16384 pixels at 4 bytes are exactly 1 GiB, not above the limit, so it is the 4000
    // bytes of data that must cause the refusal.
    EXPECT_EQ(probe.probe(source), kPsdBadImageData);
}

TEST(PsdReader, ReadsFromAFile)
{
    qm::test::TempDir dir;
    qm::PsdReader reader;
    EXPECT_EQ(reader.ReadPsd(dir.file("missing.psd")), qm::kPsdCannotOpen);
    Psd p = rgbPsd(qm::kPsdModeGrey, 1, {{1, 2, 3, 4, 5, 6}});
    p.rows = 2;
    p.columns = 3;
    qm::test::writeFileBytes(dir.file("a.psd"), build(p));
    ASSERT_EQ(reader.ReadPsd(dir.file("a.psd")), qm::kPsdOk);
    EXPECT_EQ(reader.rows(), 2);
    EXPECT_EQ(reader.columns(), 3);
    // Index 4 is the middle of the second row, where the grey value is 5.
    EXPECT_EQ(reader.picture()[4], 0x050505u);
}

} // namespace
