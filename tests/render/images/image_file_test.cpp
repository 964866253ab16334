/*
 * Checks CImageFile, which opens, reads, scales and saves pictures, with small files made on the
 * spot. Reading follows one order throughout: Open picks a reader by extension, GetInfo gives the
 * size, and the caller then supplies a buffer of that size to ReadPixels, or uses ReadPicture or
 * ReadScaled. A table of formats pairs each writer with a function that says what survives the
 * format, so the same checks run over all its entries. The remaining tests cover refused files,
 * run-length data, saving and the memory a preview takes.
 */
#include "render/images/image_file.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"
#include "render/images/bmp_codec.h"
#include "render/images/picture_cache.h"
#include "render/images/tga_codec.h"
#include "render/material/material_fill.h"
#include "tests/support/resident_memory.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace {

using qm::test::readFileBytes;
using qm::test::TempDir;
using qm::test::writeFileBytes;
using Pixels = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

// Fills buffers before a read, so that a pixel the reader never wrote stands out. It is not among
// kColours.
constexpr uint32_t kSentinel = 0xDEADBEEFu;
// Opaque dark, opaque light, half-transparent red, fully clear.
constexpr uint32_t kColours[] = {0xFF102030u, 0xFFA0B0C0u, 0x80FF0000u, 0x00000000u};

// Colours cycle along a row, and each row starts two further on. The width shifts the start too: a
// picture 4 wide begins with colour 0, one 7 wide with colour 3, so pictures of different widths
// differ from the first pixel. A 2 x 2 picture holds each colour once.
Pixels makePicture(int w, int h)
{
    Pixels p(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y * w + x)] = kColours[(x + 2 * y + w) % 4];
    return p;
}

// Photoshop numbers are stored high byte first, whatever the byte order of the machine.
void putBig16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void putBig32(Bytes& b, uint32_t v)
{
    putBig16(b, v >> 16);
    putBig16(b, v & 0xFFFF);
}

// A raw 8-bit RGB Photoshop document.
void writePsd(const std::string& path, int w, int h, const Pixels& p)
{
    // The field order matters: height comes before width, and the three empty sections must still
    // state their zero lengths.
    Bytes b = {'8', 'B', 'P', 'S'};
    putBig16(b, 1);
    b.insert(b.end(), 6, 0);
    putBig16(b, 3);
    putBig32(b, uint32_t(h));
    putBig32(b, uint32_t(w));
    putBig16(b, 8);
    putBig16(b, 3);
    putBig32(b, 0); // colour mode data
    putBig32(b, 0); // resources
    putBig32(b, 0); // layers
    putBig16(b, 0); // raw
    // Samples are stored plane by plane, not pixel by pixel: all reds, then all greens, then all
    // blues. Alpha is not written, which is why the table expects opaque pixels back.
    for (int shift : {16, 8, 0})
        for (uint32_t px : p)
            b.push_back(uint8_t(px >> shift));
    writeFileBytes(path, b);
}

// An 8-bit GIF whose palette is the colour list; clear pixels take the
// transparent index.
void writeGif(const std::string& path, int w, int h, const Pixels& p)
{
    CxImage image;
    ASSERT_TRUE(image.Create(w, h, 8));
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = kColours[i];
        // The low byte of a pixel is blue, so the palette entry is filled in the order blue,
        // green, red.
        image.SetPaletteColor(i, qm::RgbQuad{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    }
    // Index 3 is the fully clear entry of kColours; the two lists must stay in step.
    image.SetTransIndex(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = p[size_t(y * w + x)];
            int index = 0;
            // There is no bound on this search: it ends only because makePicture uses nothing but
            // kColours. A picture with another colour would run past the table.
            while (kColours[index] != c)
                ++index;
            // CxImage counts rows from the bottom, so the top row y = 0 goes to row h - 1.
            image.SetPixelIndex(x, h - 1 - y, uint8_t(index));
        }
    ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatGif));
}

// What is left of a pixel in a format saved without alpha: the colour stays and alpha becomes 255,
// so a fully clear 0 comes back as 0xFF000000.
uint32_t opaque(uint32_t p)
{
    return p | 0xFF000000u;
}
uint32_t same(uint32_t p)
{
    return p;
}
// GIF transparency is one palette index, all or nothing. Half-transparent 0x80FF0000 comes back as
// opaque 0xFFFF0000, while a clear pixel comes back as 0.
uint32_t gifColour(uint32_t p)
{
    return (p >> 24) == 0 ? 0 : opaque(p);
}

// One format of the table: the extension in name decides which reader is used, kind is what the
// opened file must report, and expected maps a written pixel to the one read back.
struct FormatCase
{
    const char* name;
    int kind;
    std::function<void(const std::string&, int, int, const Pixels&)> write;
    uint32_t (*expected)(uint32_t);
};

// The ASSERT macros inside the writers return from the writer alone; the test calling it carries
// on and fails later, at its own Open.
std::vector<FormatCase> formatCases()
{
    return {
        {"pic.tga", qm::kImageKindTga,
         [](const std::string& f, int w, int h, const Pixels& p) { ASSERT_EQ(WriteTga(f, 0, 0, w, h, p.data()), 1); },
         same},
        {"pic.bmp", qm::kImageKindBmp,
         [](const std::string& f, int w, int h, const Pixels& p) { ASSERT_EQ(WriteBmp(f, w, h, p.data()), 1); },
         opaque},
        {"pic.png", qm::kImageKindKit,
         [](const std::string& f, int w, int h, const Pixels& p) {
             CImageFile file;
             ASSERT_EQ(file.Save(f, 0, 0, w, h, p.data()), 1);
         },
         same},
        {"pic.gif", qm::kImageKindGif, writeGif, gifColour},
        {"pic.psd", qm::kImageKindPsd, writePsd, opaque},
    };
}

class ImageFile : public testing::Test
{
protected:
    void SetUp() override { GetPictureCache().clear(); }
    TempDir m_dir;
};

} // namespace

TEST_F(ImageFile, EachReaderDeliversTopDownBgra)
{
    constexpr int w = 4, h = 3;
    const Pixels picture = makePicture(w, h);
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.file(c.name);
        c.write(path, w, h, picture);

        CImageFile file;
        ASSERT_EQ(file.Open(path), 1);
        EXPECT_EQ(file.kind(), c.kind);
        // Starting at -1 shows that GetInfo really writes the zero origin.
        int32_t x = -1, y = -1, width = 0, height = 0;
        ASSERT_EQ(file.GetInfo(x, y, width, height), 1);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        Pixels got(size_t(w * h), kSentinel);
        ASSERT_EQ(file.ReadPixels(got.data(), w, h), 1);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected(picture[i])) << "pixel " << i;
        // Whole for a paint object, and scaled to its own size for a
        // preview: the same pixels.
        CPixelBuffer whole;
        ASSERT_EQ(file.ReadPicture(whole), 1);
        // The three ways of reading must agree. Scaling to the picture's own size must neither
        // blend neighbouring pixels nor lose alpha.
        EXPECT_EQ(whole.m_rect, (qm::Rect{0, 0, w, h}));
        EXPECT_EQ(Pixels(whole.Data(), whole.Data() + w * h), got);
        Pixels scaled(size_t(w * h), kSentinel);
        ASSERT_EQ(file.ReadScaled(scaled.data(), w, h), 1);
        EXPECT_EQ(scaled, got);
        EXPECT_EQ(file.Close(), 1);
    }
}

TEST_F(ImageFile, PictureThatChangedSizeSinceTheQueryIsNotDecoded)
{
    constexpr int w = 4, h = 3;
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.file(c.name);
        c.write(path, w, h, makePicture(w, h));
        CImageFile file;
        ASSERT_EQ(file.Open(path), 1);
        int32_t x, y, width, height;
        ASSERT_EQ(file.GetInfo(x, y, width, height), 1);

        // Another program replaces the file with a larger picture.
        c.write(path, w + 3, h + 2, makePicture(w + 3, h + 2));
        // The buffer has room for the 4 x 3 = 12 pixels GetInfo promised, while the file now holds
        // 7 x 5 = 35. Decoding it would write past the end, so the read must fail and leave the
        // sentinels alone.
        Pixels got(size_t(width * height), kSentinel);
        EXPECT_EQ(file.ReadPixels(got.data(), width, height), 0);
        EXPECT_EQ(got, Pixels(got.size(), kSentinel));
        CPixelBuffer whole;
        EXPECT_EQ(file.ReadPicture(whole), 0);
        // A failed ReadPicture must not leave a buffer behind either.
        EXPECT_EQ(whole.Data(), nullptr);
        EXPECT_EQ(file.ReadScaled(got.data(), width, height), 0);
    }
}

TEST_F(ImageFile, ExtensionChoosesTheReader)
{
    const Pixels picture = makePicture(2, 2);
    const std::string tgaLower = m_dir.file("x.Tga");
    const std::string tgaUpper = m_dir.file("y.TGA");
    ASSERT_EQ(WriteTga(tgaLower, 0, 0, 2, 2, picture.data()), 1);
    ASSERT_EQ(WriteTga(tgaUpper, 0, 0, 2, 2, picture.data()), 1);
    for (const std::string& path : {tgaLower, tgaUpper}) {
        CImageFile file;
        EXPECT_EQ(file.Open(path), 1) << path;
        EXPECT_EQ(file.kind(), qm::kImageKindTga);
    }

    // The four-letter names of JPEG and TIFF files are read like the short ones.
    CImageFile writer;
    ASSERT_EQ(writer.Save(m_dir.file("z.jpg"), 0, 0, 2, 2, picture.data()), 1);
    std::filesystem::copy_file(m_dir.file("z.jpg"), m_dir.file("z.jpeg"));
    CImageFile jpeg;
    EXPECT_EQ(jpeg.Open(m_dir.file("z.jpeg")), 1);
    EXPECT_EQ(jpeg.kind(), qm::kImageKindJpeg);
    // A failed open leaves nothing for GetInfo to report, and says why.
    std::filesystem::copy_file(m_dir.file("z.jpg"), m_dir.file("z.gif"));
    CImageFile wrong;
    EXPECT_EQ(wrong.Open(m_dir.file("z.gif")), 0);
    EXPECT_NE(wrong.error(), "");
    int32_t x, y, w, h;
    EXPECT_EQ(wrong.GetInfo(x, y, w, h), 0);

    EXPECT_EQ(qm::kitFormatFromExtension("a.pcx"), qm::kImageFormatPcx);
    EXPECT_EQ(qm::kitFormatFromExtension("a.ICO"), qm::kImageFormatIco);
    EXPECT_EQ(qm::kitFormatFromExtension("a.tif"), qm::kImageFormatTif);
    // EMF shares the format number of WMF.
    EXPECT_EQ(qm::kitFormatFromExtension("a.emf"), qm::kImageFormatWmf);
    EXPECT_EQ(qm::kitFormatFromExtension("a.tiff"), qm::kImageFormatTif);
    EXPECT_EQ(qm::kitFormatFromExtension("a.wbmp"), qm::kImageFormatWbmp);
    // The extension has to match as a whole; a known one with something after it does not count.
    EXPECT_EQ(qm::kitFormatFromExtension("a.jpg2"), -1);
}

TEST_F(ImageFile, BmpProbeNeedsAPictureItCanRead)
{
    // Open promises what ReadPixels keeps: a bare header of zeros is refused,
    // a whole 1 x 1 picture opens.
    Bytes bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    writeFileBytes(m_dir.file("bare.bmp"), bytes);
    const Pixels one{0xFF102030u};
    ASSERT_EQ(WriteBmp(m_dir.file("full.bmp"), 1, 1, one.data()), 1);
    Bytes full = readFileBytes(m_dir.file("full.bmp"));
    // A 1 x 1 picture takes 54 bytes of headers and one row of 3 bytes padded to 4, 58 in all. At
    // 53 bytes even the headers are incomplete.
    full.resize(53);
    writeFileBytes(m_dir.file("short.bmp"), full);
    CImageFile file;
    // The same object opens the good file first, so a success must not carry over to the failed
    // opens after it.
    EXPECT_EQ(file.Open(m_dir.file("full.bmp")), 1);
    EXPECT_EQ(file.Open(m_dir.file("bare.bmp")), 0);
    EXPECT_EQ(file.Open(m_dir.file("short.bmp")), 0);
    EXPECT_EQ(file.Open(m_dir.file("missing.bmp")), 0);
}

TEST_F(ImageFile, RunLengthTgaKeepsItsAlpha)
{
    // Type 10, 32 bits, 3 x 1, top-down: one run of three half-transparent pixels.
    const Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 32, 0x28, 0x82, 0x30, 0x20, 0x10, 0x80};
    writeFileBytes(m_dir.file("rle.tga"), tga);
    CImageFile file;
    ASSERT_EQ(file.Open(m_dir.file("rle.tga")), 1);
    Pixels got(3, kSentinel);
    ASSERT_EQ(file.ReadPixels(got.data(), 3, 1), 1);
    // Packet byte 0x82 has the run bit set and a count of 2 + 1 = 3. The one stored pixel, 0x30
    // 0x20 0x10 0x80, is in the order blue, green, red, alpha and so reads as 0x80102030.
    EXPECT_EQ(got, Pixels(3, 0x80102030u));
}

TEST_F(ImageFile, OddWidthPngIsWrittenAtExactlyItsWidth)
{
    // Odd widths were once written one transparent column wider: a picture
    // exported from a 941-pixel canvas came out 942 pixels wide.
    const Pixels picture(10, 0xFF336699u); // 5 x 2
    CImageFile file;
    ASSERT_EQ(file.Save(m_dir.file("odd.png"), 0, 0, 5, 2, picture.data()), 1);
    CImageFile reader;
    ASSERT_EQ(reader.Open(m_dir.file("odd.png")), 1);
    int32_t x, y, w, h;
    ASSERT_EQ(reader.GetInfo(x, y, w, h), 1);
    // An even-rounded width would show up here as 6.
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 2);
    Pixels got(10);
    ASSERT_EQ(reader.ReadPixels(got.data(), 5, 2), 1);
    EXPECT_EQ(got, picture);
}

TEST_F(ImageFile, SaveChoosesTheWriterByExtension)
{
    const Pixels picture(6, 0xFF808080u); // 3 x 2
    CImageFile file;
    // GIF and TIFF can be read but not saved. A refused save must not leave an empty file behind,
    // and missing pixels are refused even for a format that can be written.
    EXPECT_EQ(file.Save(m_dir.file("a.gif"), 0, 0, 3, 2, picture.data()), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("a.gif")));
    EXPECT_EQ(file.Save(m_dir.file("a.tiff"), 0, 0, 3, 2, picture.data()), 0);
    EXPECT_EQ(file.Save(m_dir.file("a.png"), 0, 0, 3, 2, nullptr), 0);

    // The TGA writer keeps the origin the caller gives.
    ASSERT_EQ(file.Save(m_dir.file("a.TGA"), 7, 9, 3, 2, picture.data()), 1);
    CImageFile tga;
    ASSERT_EQ(tga.Open(m_dir.file("a.TGA")), 1);
    int32_t x, y, w, h;
    ASSERT_EQ(tga.GetInfo(x, y, w, h), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    ASSERT_EQ(file.Save(m_dir.file("a.bmp"), 0, 0, 3, 2, picture.data()), 1);
    // BMP rows are padded to a multiple of four: 3 pixels of 3 bytes make 9, stored as 12. Two
    // rows and 54 bytes of headers give 78.
    EXPECT_EQ(readFileBytes(m_dir.file("a.bmp")).size(), 54u + 2 * 12u);
}

TEST_F(ImageFile, JpegQualityIsUsedAndColoursComeBackClose)
{
    // A smooth gradient, so that quality shows in the size.
    constexpr int w = 64, h = 64;
    Pixels picture(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[size_t(y * w + x)] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40;
    CImageFile low;
    low.SetQuality(10);
    CImageFile high;
    high.SetQuality(95);
    ASSERT_EQ(low.Save(m_dir.file("low.jpg"), 0, 0, w, h, picture.data()), 1);
    ASSERT_EQ(high.Save(m_dir.file("high.jpg"), 0, 0, w, h, picture.data()), 1);
    // Same picture, two qualities: a setting that was ignored would give files of equal size.
    EXPECT_LT(readFileBytes(m_dir.file("low.jpg")).size(), readFileBytes(m_dir.file("high.jpg")).size());

    CImageFile reader;
    ASSERT_EQ(reader.Open(m_dir.file("high.jpg")), 1);
    EXPECT_EQ(reader.kind(), qm::kImageKindJpeg);
    Pixels got(picture.size());
    ASSERT_EQ(reader.ReadPixels(got.data(), w, h), 1);
    for (size_t i = 0; i < got.size(); ++i) {
        // JPEG stores no alpha, so each pixel must come back opaque. The colours are lossy and get
        // a tolerance of 12 per channel.
        ASSERT_EQ(got[i] >> 24, 0xFFu);
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(int((got[i] >> shift) & 0xFF), int((picture[i] >> shift) & 0xFF), 12) << "pixel " << i;
    }
}

// The open dialog's preview of a large picture holds the preview and a few
// rows of the picture, never the picture (64 MB here): PNG rows stream into
// the scale, a JPEG is decoded at an eighth of its size.
TEST_F(ImageFile, APreviewOfALargePictureNeverHoldsItWhole)
{
    if (!qm::test::residentMemoryMeasuredHere())
        GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    constexpr int w = 4000, h = 4000, side = 110;
    Pixels picture(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture[size_t(y) * w + x] = 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | 0x40;
    for (const char* name : {"large.png", "large.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = m_dir.file(name);
        CImageFile writer;
        ASSERT_EQ(writer.Save(path, 0, 0, w, h, picture.data()), 1);
        // The reference is scaled from the pixels in memory, not from the file, so it does not
        // depend on the readers under test.
        Pixels want(size_t(side) * side);
        qm::scaleImageArea(picture.data(), w, h, want.data(), side, side);

        CImageFile file;
        ASSERT_EQ(file.Open(path), 1);
        Pixels preview(size_t(side) * side);
        // Measuring starts only now, with the picture, the reference and the preview buffer
        // already in memory and the file open. The growth is therefore that of ReadScaled alone,
        // and 8 MB is well below the 64 MB of the decoded picture.
        const qm::test::ResidentPeak peak;
        ASSERT_EQ(file.ReadScaled(preview.data(), side, side), 1);
        EXPECT_LE(peak.growth(), 8.0 * 1024 * 1024) << "the preview held the picture";
        int worst = 0;
        for (size_t i = 0; i < want.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((preview[i] >> shift) & 0xFF) - int((want[i] >> shift) & 0xFF)));
        // The largest difference over all four channels. The small allowance covers JPEG loss and
        // rounding, but not a shifted or turned picture, whose gradient would be far off.
        EXPECT_LE(worst, 3) << "the preview shows the picture";
    }
}
