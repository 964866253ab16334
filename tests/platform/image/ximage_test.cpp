/*
 * Tests CxImage as a whole: reading and writing the picture formats, probing, refusal of damaged
 * files, and the operations on pixels and palettes. Small makers build pictures that are encoded
 * and decoded again; other files come straight from libpng, libjpeg, libtiff and giflib or are put
 * together byte by byte, so that a decoder is not checked just against the kit's own encoder. The
 * kit counts rows from the bottom, so file row r is looked up at height - 1 - r throughout.
 * RgbQuad values are written in the order blue, green, red, reserved.
 */
#include "platform/image/ximage.h"
#include "platform/image_limits.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using qm::RgbQuad;

namespace {

// A 24-bit picture with a colour ramp, so that flips and channel swaps show.
CxImage makeRamp(int w, int h, bool alpha)
{
    // The makers use EXPECT because they return a value, and gtest's ASSERT needs a void function.
    CxImage image;
    EXPECT_TRUE(image.Create(w, h, 24));
    if (alpha)
        image.AlphaCreate();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The factors differ per channel and direction, so swapped channels or a flipped axis
            // change the colours. At 37 x 23 blue reaches 36 * 7 = 252 and green 22 * 11 = 242,
            // while red goes up to 290 and wraps to 34.
            image.SetPixelColor(x, y,
                                RgbQuad{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                        static_cast<uint8_t>((x + y) * 5), 0});
            if (alpha)
                image.AlphaSet(x, y, static_cast<uint8_t>(x * 13 + y));
        }
    return image;
}

// An 8-bit picture over a 16-entry palette.
// A smooth picture for lossy encoders.
CxImage makeSmooth(int w, int h)
{
    // At 37 x 23 blue stays at or below 108 and green at or below 88. Without a wrap at 256 there
    // is no hard edge, which a lossy encoder would blur beyond the tolerance.
    CxImage image;
    EXPECT_TRUE(image.Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelColor(x, y, RgbQuad{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 4), 128, 0});
    return image;
}

CxImage makeIndexed(int w, int h)
{
    CxImage image;
    EXPECT_TRUE(image.Create(w, h, 8));
    // The palette is filled to its end, though the pixels use entries 0 to 15. Within those, blue
    // rises by 16 from entry to entry, so no two colours are equal and a search by colour finds
    // the right index.
    for (int i = 0; i < 256; ++i)
        image.SetPaletteColor(i, RgbQuad{static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16),
                                         static_cast<uint8_t>(i * 3), 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>((x + 3 * y) % 16));
    return image;
}

// Indices with an alpha plane: writers that cannot keep both write true
// colour with alpha.
CxImage makeIndexedWithAlpha(int w, int h)
{
    CxImage image = makeIndexed(w, h);
    image.AlphaCreate();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.AlphaSet(x, y, static_cast<uint8_t>(x * 29 + y * 3));
    return image;
}

CxImage makeBilevel(int w, int h)
{
    // Bars three pixels wide that swap on each row, so both colours occur in a row and a row put
    // in the wrong place by one shows.
    CxImage image;
    EXPECT_TRUE(image.Create(w, h, 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(((x / 3) + y) & 1));
    return image;
}

// Largest channel difference between two pictures of the same size.
int maxColorDifference(const CxImage& a, const CxImage& b)
{
    // The loops use a's size, so b must be at least as large. Alpha is not looked at here;
    // sameAlpha does that.
    int worst = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const RgbQuad p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            worst = std::max({worst, std::abs(p.rgbBlue - q.rgbBlue), std::abs(p.rgbGreen - q.rgbGreen),
                              std::abs(p.rgbRed - q.rgbRed)});
        }
    return worst;
}

bool sameAlpha(const CxImage& a, const CxImage& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.AlphaGet(x, y) != b.AlphaGet(x, y))
                return false;
    return true;
}

// Takes the picture by value, so temporaries and const pictures can be passed and the caller's
// object stays as it was.
std::vector<uint8_t> encode(CxImage image, int type)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(image.Encode(bytes, type)) << image.GetLastError();
    return bytes;
}

} // namespace

// ---------------------------------------------------------------- round trips

TEST(XImage, EveryWritingFormatRoundTrips)
{
    // make builds a new picture when its case runs. A compression of 0 leaves the picture's
    // setting alone, and keepsAlpha tells whether the decoded picture must have an alpha plane.
    struct Case
    {
        const char* name;
        int type;
        std::function<CxImage()> make;
        int compression; // TIFF only
        int tolerance;   // lossy formats
        bool keepsAlpha;
    };
    // Lossless cases allow no difference at all; the two JPEG ones use the smooth picture and
    // allow 24 per channel. Fax compression gets two-colour pictures, and GIF one with a palette.
    const std::vector<Case> cases = {
        {"png rgb", qm::kImageFormatPng, [] { return makeRamp(37, 23, false); }, 0, 0, false},
        {"png rgba", qm::kImageFormatPng, [] { return makeRamp(37, 23, true); }, 0, 0, true},
        {"png indexed", qm::kImageFormatPng, [] { return makeIndexed(19, 7); }, 0, 0, false},
        {"png indexed with alpha", qm::kImageFormatPng, [] { return makeIndexedWithAlpha(19, 7); }, 0, 0, true},
        {"jpeg", qm::kImageFormatJpg, [] { return makeSmooth(37, 23); }, 0, 24, false},
        {"tif lzw", qm::kImageFormatTif, [] { return makeRamp(37, 23, true); }, qm::kTiffCompressionLzw, 0, true},
        {"tif packbits", qm::kImageFormatTif, [] { return makeRamp(37, 23, false); }, qm::kTiffCompressionPackBits, 0,
         false},
        {"tif deflate", qm::kImageFormatTif, [] { return makeIndexed(19, 7); }, qm::kTiffCompressionDeflate, 0, false},
        {"tif none", qm::kImageFormatTif, [] { return makeRamp(5, 3, false); }, qm::kTiffCompressionNone, 0, false},
        {"tif jpeg", qm::kImageFormatTif, [] { return makeSmooth(37, 23); }, qm::kTiffCompressionJpeg, 24, false},
        {"tif g3", qm::kImageFormatTif, [] { return makeBilevel(37, 23); }, qm::kTiffCompressionCcittG3, 0, false},
        {"tif g4", qm::kImageFormatTif, [] { return makeBilevel(37, 23); }, qm::kTiffCompressionCcittG4, 0, false},
        {"gif", qm::kImageFormatGif, [] { return makeIndexed(19, 7); }, 0, 0, false},
        {"bmp rgb", qm::kImageFormatBmp, [] { return makeRamp(37, 23, false); }, 0, 0, false},
        {"bmp rgba", qm::kImageFormatBmp, [] { return makeRamp(37, 23, true); }, 0, 0, true},
        {"bmp indexed", qm::kImageFormatBmp, [] { return makeIndexed(19, 7); }, 0, 0, false},
        {"bmp indexed with alpha", qm::kImageFormatBmp, [] { return makeIndexedWithAlpha(19, 7); }, 0, 0, true},
        {"tga rgba", qm::kImageFormatTga, [] { return makeRamp(37, 23, true); }, 0, 0, true},
        {"tga rgb", qm::kImageFormatTga, [] { return makeRamp(37, 23, false); }, 0, 0, false},
        {"tga indexed with alpha", qm::kImageFormatTga, [] { return makeIndexedWithAlpha(19, 7); }, 0, 0, true},
        {"pcx rgb", qm::kImageFormatPcx, [] { return makeRamp(37, 23, false); }, 0, 0, false},
        {"pcx indexed", qm::kImageFormatPcx, [] { return makeIndexed(19, 7); }, 0, 0, false},
        {"ico rgba", qm::kImageFormatIco, [] { return makeRamp(37, 23, true); }, 0, 0, true},
        {"wbmp", qm::kImageFormatWbmp, [] { return makeBilevel(37, 23); }, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage original = c.make();
        if (c.compression)
            original.SetCompression(c.compression);
        // High enough to keep the JPEG cases within their tolerance.
        original.SetJpegQuality(95);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(original.Encode(bytes, c.type)) << original.GetLastError();
        CxImage decoded;
        ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size(), c.type)) << decoded.GetLastError();
        EXPECT_EQ(decoded.GetType(), c.type);
        ASSERT_EQ(decoded.GetWidth(), original.GetWidth());
        ASSERT_EQ(decoded.GetHeight(), original.GetHeight());
        // Colours are compared, not depth or indices, since a writer may store a palette picture
        // with alpha as true colour.
        EXPECT_LE(maxColorDifference(original, decoded), c.tolerance);
        // Checked in both directions: a decoder that makes up an alpha plane fails as well as one
        // that loses it.
        EXPECT_EQ(decoded.AlphaIsValid(), c.keepsAlpha);
        if (c.keepsAlpha) {
            EXPECT_TRUE(sameAlpha(original, decoded));
        }
        // Detection by signature agrees with the explicit code where the format has one.
        if (c.type != qm::kImageFormatTga && c.type != qm::kImageFormatWbmp) {
            CxImage detected;
            EXPECT_TRUE(detected.Decode(bytes.data(), bytes.size(), qm::kImageFormatUnknown));
            EXPECT_EQ(detected.GetType(), c.type);
        }
    }
}

// TGA and BMP are written over whatever the vector held (a larger file, a
// smaller one, the same one): the bytes are always those of a fresh encode.
TEST(XImage, TgaAndBmpWriteTheSameBytesOverAnyOldContents)
{
    for (int type : {qm::kImageFormatTga, qm::kImageFormatBmp})
        for (bool alpha : {false, true}) {
            const CxImage image = makeRamp(37, 23, alpha);
            std::vector<uint8_t> fresh;
            // Encodes a copy, since the picture itself is const.
            ASSERT_TRUE(CxImage(image).Encode(fresh, type));
            // An empty vector, one shorter than either format's header, one of the right size and
            // one three times as long. Old bytes left in a gap or behind the end would make the
            // files differ.
            for (size_t oldSize : {size_t(0), size_t(10), fresh.size(), fresh.size() * 3}) {
                std::vector<uint8_t> out(oldSize, 0xA5);
                ASSERT_TRUE(CxImage(image).Encode(out, type));
                EXPECT_EQ(out, fresh) << "type " << type << " alpha " << alpha << " old size " << oldSize;
            }
        }
}

TEST(XImage, SaveAndLoadGoThroughFilesAndReportWriteFailures)
{
    qm::test::TempDir dir;
    CxImage image = makeRamp(9, 4, true);
    const std::string path = dir.file("a.png");
    ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng));
    CxImage back;
    ASSERT_TRUE(back.Load(path.c_str(), qm::kImageFormatPng));
    EXPECT_EQ(maxColorDifference(image, back), 0);
    EXPECT_TRUE(sameAlpha(image, back));

    // back still holds the picture loaded above, so the next line shows that a failed load drops
    // it.
    EXPECT_FALSE(back.Load(dir.file("missing.png").c_str(), qm::kImageFormatPng));
    EXPECT_FALSE(back.IsValid());
    EXPECT_FALSE(image.Save(dir.file("no/such/folder.png").c_str(), qm::kImageFormatPng));
    // The device accepts the open but every write fails.
    if (std::FILE* probe = std::fopen("/dev/full", "wb")) {
        // The probe just finds out whether the system has the device; without it these checks are
        // skipped.
        std::fclose(probe);
        EXPECT_FALSE(image.Save("/dev/full", qm::kImageFormatPng));
        std::FILE* full = std::fopen("/dev/full", "wb");
        // A file this small may fit into stdio's buffer, so the write error comes up only if
        // Encode flushes before it answers.
        EXPECT_FALSE(image.Encode(full, qm::kImageFormatJpg));
        std::fclose(full);
    }
    // No encoder for metafiles, and an empty image writes nothing.
    EXPECT_FALSE(image.Save(dir.file("a.wmf").c_str(), qm::kImageFormatWmf));
    CxImage empty;
    EXPECT_FALSE(empty.Save(dir.file("e.png").c_str(), qm::kImageFormatPng));
}

TEST(XImage, MetafileWithoutItsRecordsIsRefused)
{
    // A placeable WMF header and nothing after it.
    const std::vector<uint8_t> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100,
                                      0,    100,  0,    0x60, 0, 0, 0, 0, 0, 0, 0};
    CxImage image;
    EXPECT_FALSE(image.Decode(wmf.data(), wmf.size(), qm::kImageFormatWmf));
    EXPECT_FALSE(image.IsValid());
    qm::ImageHeader header;
    std::string error;
    // Probe must refuse what Decode refuses. The reason comes back through the optional last
    // argument, and its text is fixed here.
    EXPECT_FALSE(CxImage::Probe(wmf.data(), wmf.size(), qm::kImageFormatWmf, header, &error));
    EXPECT_EQ(error, "not a WMF file");
}

TEST(XImage, ProbeTellsTheSizeTheDecoderDelivers)
{
    for (int type :
         {qm::kImageFormatPng, qm::kImageFormatJpg, qm::kImageFormatGif, qm::kImageFormatTif, qm::kImageFormatPcx,
          qm::kImageFormatIco, qm::kImageFormatWbmp, qm::kImageFormatTga, qm::kImageFormatBmp}) {
        SCOPED_TRACE(type);
        // Each format gets a picture it can store: two colours for WBMP, a palette for GIF, and
        // alpha for PNG alone.
        CxImage source = type == qm::kImageFormatWbmp  ? makeBilevel(37, 23)
                         : type == qm::kImageFormatGif ? makeIndexed(37, 23)
                                                       : makeRamp(37, 23, type == qm::kImageFormatPng);
        const std::vector<uint8_t> bytes = encode(source, type);
        qm::ImageHeader header;
        ASSERT_TRUE(CxImage::Probe(bytes.data(), bytes.size(), type, header));
        // Width and height differ, so swapped fields would show, and an odd width makes formats
        // that pad their rows tell the true width rather than the padded one.
        EXPECT_EQ(header.width, 37);
        EXPECT_EQ(header.height, 23);
        // Detected from the signature where the format has one.
        if (type != qm::kImageFormatTga && type != qm::kImageFormatWbmp) {
            qm::ImageHeader detected;
            EXPECT_TRUE(CxImage::Probe(bytes.data(), bytes.size(), qm::kImageFormatUnknown, detected));
        }
    }
}

// --------------------------------------------------- fixtures made by the libraries

namespace {

// Appends to the vector that libpngFile passed as the io pointer.
void pngToVector(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG written by libpng directly, rows given top-down as raw bytes.
std::vector<uint8_t> libpngFile(int w, int h, int depth, int colorType, bool interlaced,
                                const std::vector<std::vector<uint8_t>>& rows,
                                const std::vector<png_color>& palette = {}, const std::vector<png_byte>& trans = {})
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng lands here. It fails the test and gives an empty file, which the
    // decoder would then refuse.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed";
        return {};
    }
    png_set_write_fn(png, &out, pngToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette goes in before tRNS and both before png_write_info, which writes them. tRNS may
    // have fewer entries than the palette; the colours left over are opaque.
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trans.empty())
        png_set_tRNS(png, info, trans.data(), static_cast<int>(trans.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows)
        pointers.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libjpeg's own encoding of a 24-bit or grey picture, its rows handed over
// one at a time from the top: the bytes the kit's encoder must reproduce.
std::vector<uint8_t> libjpegOf(const CxImage& image, int quality)
{
    // Decided by the picture's palette, so a grey picture needs SetGrayPalette before it comes
    // here. It then goes in as one component per pixel, other pictures as three.
    const bool gray = image.IsGrayScale();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // libjpeg's standard handler ends the program on an error, so no return codes are checked
    // below.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and may replace it by a larger one. Pointer and size are
    // final after jpeg_finish_compress, and the memory is ours to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(image.GetHeight());
    cinfo.input_components = gray ? 1 : 3;
    // JCS_EXT_BGR takes the kit's blue, green, red rows as they are. The colour space must be set
    // before jpeg_set_defaults, which chooses the file's own colour space from it, and the quality
    // after it, or the defaults would replace it.
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The scanline counter runs from the top and the kit's rows from the bottom: with 16 rows,
        // scanline 0 is kit row 15.
        JSAMPROW p = const_cast<JSAMPROW>(image.GetBits(image.GetHeight() - 1 - static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A grey JPEG written by libjpeg: its top half 40, its bottom half 200.
std::vector<uint8_t> libjpegGray(int w, int h)
{
    CxImage image;
    EXPECT_TRUE(image.Create(w, h, 8));
    // Makes index and grey value the same and lets libjpegOf see the picture as grey.
    image.SetGrayPalette();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(h - 1 - y < h / 2 ? 40 : 200));
    return libjpegOf(image, 100);
}

// A TIFF file written by libtiff, rows top-down.
std::vector<uint8_t> libtiffFile(const std::string& path, int w, int h, int samples, int bits, int photometric,
                                 int compression, const std::function<void(int, uint8_t*)>& fillRow,
                                 const std::function<void(TIFF*)>& extra = {})
{
    // The callers describe a picture by its tags and a function that fills one row of raw bytes.
    // libtiff writes to a real file, which is then read back into memory.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(photometric));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
    // The whole picture in a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(h));
    // Runs before the first row, since tags such as the colour map should be in place before data
    // is written.
    if (extra)
        extra(tif);
    // The size follows from the tags set above: 8 pixels of 4 bits are 4 bytes, 8 RGB pixels are
    // 24.
    std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    for (int r = 0; r < h; ++r) {
        // Cleared again for each row, so fillRow sets just the bytes that are not 0.
        std::fill(row.begin(), row.end(), 0);
        fillRow(r, row.data());
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(r), 0);
    }
    // Closing writes the directory to the file, so it has to come before the bytes are read.
    TIFFClose(tif);
    return qm::test::readFileBytes(path);
}

// giflib takes a return value below n as a write error.
int gifToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A 2-frame GIF written by giflib: interlaced first frame at an offset
// inside a larger screen, with a transparent index.
std::vector<uint8_t> giflibFile()
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifToVector, &error);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 10, 12, 8, 0, map);
    // The fields are disposal, user input, delay and transparent index: a delay of 5 hundredths of
    // a second and index 3 as transparent. The block has to be written before the image it applies
    // to.
    GraphicsControlBlock gcb{0, false, 5, 3};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    // A 6 x 9 frame at column 2, row 1 of the 10 x 12 screen. No map of its own, so the screen's
    // colours apply.
    EGifPutImageDesc(gif, 2, 1, 6, 9, true, nullptr);
    // Interlaced rows go out in pass order: 0, 8, 4, 2, 6, 1, 3, 5, 7.
    for (int r : {0, 8, 4, 2, 6, 1, 3, 5, 7}) {
        GifPixelType line[6];
        // The frame uses indices 0 to 2. An index 3 in the decoded picture can therefore come just
        // from the area around the frame.
        for (int x = 0; x < 6; ++x)
            line[x] = static_cast<GifPixelType>((r + x) % 3);
        EGifPutLine(gif, line, 6);
    }
    // A second frame of one pixel in the screen's top left corner, index 1. A decoder that went on
    // past the first frame would paint it over the transparent background there.
    EGifPutImageDesc(gif, 0, 0, 1, 1, false, nullptr);
    GifPixelType one = 1;
    EGifPutLine(gif, &one, 1);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

} // namespace

TEST(XImage, DecodesPngKindsWrittenByLibpng)
{
    // Palette with tRNS: alpha comes from the table.
    {
        // tRNS has two entries for three colours. Index 0 becomes alpha 0, index 1 becomes 128,
        // and index 2, without an entry, must come out as 255.
        auto bytes = libpngFile(3, 2, 8, PNG_COLOR_TYPE_PALETTE, false, {{0, 1, 2}, {2, 1, 0}},
                                {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 128});
        CxImage image;
        ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatPng));
        ASSERT_TRUE(image.AlphaIsValid());
        // Kit row 1 is the upper of the two rows, which holds the indices 0, 1, 2. The lower row
        // starts with index 2, hence green 80 at (0, 0) further down.
        const RgbQuad top0 = image.GetPixelColor(0, 1);
        EXPECT_EQ(top0.rgbRed, 10);
        EXPECT_EQ(top0.rgbBlue, 30);
        EXPECT_EQ(image.AlphaGet(0, 1), 0);
        EXPECT_EQ(image.AlphaGet(1, 1), 128);
        EXPECT_EQ(image.AlphaGet(2, 1), 255);
        EXPECT_EQ(image.GetPixelColor(0, 0).rgbGreen, 80);
    }
    // 16-bit grey, interlaced: reduced to 8 bits, turned into grey colour.
    {
        std::vector<std::vector<uint8_t>> rows;
        for (int r = 0; r < 9; ++r) {
            std::vector<uint8_t> row;
            for (int x = 0; x < 11; ++x) {
                // 16-bit samples have their high byte first. The largest is 10 * 20 + 8 = 208, so
                // the values do not wrap.
                row.push_back(static_cast<uint8_t>(x * 20 + r));
                row.push_back(0x80);
            }
            rows.push_back(row);
        }
        auto bytes = libpngFile(11, 9, 16, PNG_COLOR_TYPE_GRAY, true, rows);
        CxImage image;
        ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatPng));
        EXPECT_FALSE(image.AlphaIsValid());
        // Column 4 of file row 3 holds the high byte 4 * 20 + 3 = 83 and the low byte 0x80.
        // Dropping the low byte gives 83, and so does scaling 21376 by 255 / 65535.
        const RgbQuad c = image.GetPixelColor(4, 9 - 1 - 3);
        EXPECT_EQ(c.rgbRed, 83);
        EXPECT_EQ(c.rgbGreen, 83);
        EXPECT_EQ(c.rgbBlue, 83);
    }
    // Grey + alpha, interlaced.
    {
        // Pairs of grey and alpha: the third pixel is grey 50 at alpha 60. With a width of 3, the
        // Adam7 pass that starts at column 4 has no pixels and must be skipped.
        std::vector<std::vector<uint8_t>> rows(5, std::vector<uint8_t>{10, 20, 30, 40, 50, 60});
        auto bytes = libpngFile(3, 5, 8, PNG_COLOR_TYPE_GRAY_ALPHA, true, rows);
        CxImage image;
        ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatPng));
        ASSERT_TRUE(image.AlphaIsValid());
        EXPECT_EQ(image.GetPixelColor(2, 0).rgbGreen, 50);
        EXPECT_EQ(image.AlphaGet(2, 0), 60);
    }
}

TEST(XImage, DecodesGrayJpegAsGrayPalette)
{
    // Sixteen rows make each half eight rows high, one block of the JPEG transform, so no block
    // holds both greys and the values come back almost exactly.
    auto bytes = libjpegGray(16, 16);
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatJpg));
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_TRUE(image.IsGrayScale());
    EXPECT_NEAR(image.GetPixelIndex(3, 15), 40, 2); // top half, kit row 15
    EXPECT_NEAR(image.GetPixelIndex(3, 0), 200, 2);
    // Widening goes through the grey palette, so the index must turn into the same value in the
    // colour channels.
    ASSERT_TRUE(image.IncreaseBpp(24));
    EXPECT_NEAR(image.GetPixelColor(3, 0).rgbRed, 200, 2);
}

// The encoder hands libjpeg bands of rows; heights around the band size and
// pictures it converts first (palette) must still give libjpeg's own bytes.
TEST(XImage, EncodesJpegAsLibjpegDoes)
{
    struct Case
    {
        int w, h;
    };
    // The heights give a picture of one row, ones just below, at and above sixteen rows, and ones
    // that leave a remainder after several sixteens: 50 = 3 * 16 + 2 and 33 = 2 * 16 + 1.
    for (const Case c : {Case{37, 1}, Case{37, 15}, Case{37, 16}, Case{37, 17}, Case{41, 50}, Case{3, 33}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const int quality = 87;
        CxImage colour = makeRamp(c.w, c.h, false);
        colour.SetJpegQuality(quality);
        // Quality must be the same on both sides, because it sets the tables in the file and the
        // files are compared byte for byte.
        const std::vector<uint8_t> expected = libjpegOf(colour, quality);
        std::vector<uint8_t> out;
        ASSERT_TRUE(colour.Encode(out, qm::kImageFormatJpg));
        EXPECT_EQ(out, expected);

        CxImage indexed = makeIndexed(c.w, c.h);
        indexed.SetJpegQuality(quality);
        // The copy is widened by hand to give libjpeg its input. The indexed picture goes to
        // Encode as it is, so the encoder's own conversion must lead to the same bytes.
        CxImage widened = indexed;
        ASSERT_TRUE(widened.IncreaseBpp(24));
        ASSERT_TRUE(indexed.Encode(out, qm::kImageFormatJpg));
        EXPECT_EQ(out, libjpegOf(widened, quality)) << "palette";

        CxImage gray;
        ASSERT_TRUE(gray.Create(c.w, c.h, 8));
        gray.SetGrayPalette();
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                gray.SetPixelIndex(x, y, static_cast<uint8_t>(x * 9 + y * 5));
        gray.SetJpegQuality(quality);
        // out still holds the palette picture's file, so this also needs Encode to replace the old
        // contents.
        ASSERT_TRUE(gray.Encode(out, qm::kImageFormatJpg));
        EXPECT_EQ(out, libjpegOf(gray, quality)) << "grey";
    }
}

TEST(XImage, DecodesTiffCompressionsWrittenByLibtiff)
{
    qm::test::TempDir dir;
    // Eight pixels in one byte, 0x0F on even rows and 0xF0 on odd ones. Both checked pixels, (1,
    // 1) and (5, 0), are 1 bits: black in the g3 case, where 0 is white, and white in the g4 case,
    // where 0 is black.
    auto bilevelRow = [](int r, uint8_t* row) { row[0] = static_cast<uint8_t>(r & 1 ? 0xF0 : 0x0F); };
    // Red follows the column and green the row: (1, 1) is red 30, green 30, blue 77, and (5, 0) is
    // red 150, green 0, blue 77.
    auto rgbRow = [](int r, uint8_t* row) {
        for (int x = 0; x < 8; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 30);
            row[3 * x + 1] = static_cast<uint8_t>(r * 30);
            row[3 * x + 2] = 77;
        }
    };
    struct Case
    {
        const char* name;
        int samples, bits, photometric, compression;
        std::function<void(int, uint8_t*)> fill;
        std::function<void(TIFF*)> extra;
        // Expected blue, green, red of picture pixel (x, row) = (1, 1) and (5, 0).
        RgbQuad at11, at50;
    };
    // TIFF colour maps have 16-bit entries, and 0xFFFF must come out as 255. 4-bit samples need 16
    // of them. The palette case's lambda refers to these vectors, so they must live until the loop
    // below is done.
    std::vector<uint16_t> red(16, 0), green(16, 0), blue(16, 0);
    red[3] = 0xFFFF;
    blue[5] = 0xFFFF;
    const std::vector<Case> cases = {
        {"g3", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, bilevelRow, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"g4",
         1,
         1,
         PHOTOMETRIC_MINISBLACK,
         COMPRESSION_CCITTFAX4,
         bilevelRow,
         {},
         {255, 255, 255, 0},
         {255, 255, 255, 0}},
        {"packbits", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, rgbRow, {}, {77, 30, 30, 0}, {77, 0, 150, 0}},
        {"lzw", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, rgbRow, {}, {77, 30, 30, 0}, {77, 0, 150, 0}},
        {"deflate", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, rgbRow, {}, {77, 30, 30, 0}, {77, 0, 150, 0}},
        {"palette4",
         1,
         4,
         PHOTOMETRIC_PALETTE,
         COMPRESSION_NONE,
         [](int, uint8_t* row) {
             // Two pixels a byte, the high nibble first. 0x33 sets pixels 0 and 1 to index 3,
             // which is red.
             row[0] = 0x33;
             // Pixel 4 gets index 5, blue, and pixel 5 index 0, black. The check at column 5 would
             // see blue if the nibbles were swapped.
             row[2] = 0x50;
         },
         [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()); },
         {0, 0, 255, 0},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = libtiffFile(dir.file(std::string(c.name) + ".tif"), 8, 4, c.samples, c.bits, c.photometric,
                                 c.compression, c.fill, c.extra);
        CxImage image;
        ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatTif)) << image.GetLastError();
        ASSERT_EQ(image.GetWidth(), 8);
        ASSERT_EQ(image.GetHeight(), 4);
        // File rows 1 and 0 are kit rows 2 and 3 of the four.
        const RgbQuad a = image.GetPixelColor(1, 4 - 1 - 1), b = image.GetPixelColor(5, 4 - 1 - 0);
        EXPECT_EQ(a.rgbBlue, c.at11.rgbBlue);
        EXPECT_EQ(a.rgbGreen, c.at11.rgbGreen);
        EXPECT_EQ(a.rgbRed, c.at11.rgbRed);
        EXPECT_EQ(b.rgbBlue, c.at50.rgbBlue);
        EXPECT_EQ(b.rgbGreen, c.at50.rgbGreen);
        EXPECT_EQ(b.rgbRed, c.at50.rgbRed);
    }
}

TEST(XImage, DecodesFirstGifFrameOnItsScreenWithTransparency)
{
    auto bytes = giflibFile();
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), qm::kImageFormatGif));
    // The size is the screen's, not the 6 x 9 of the frame.
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 12);
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(image.GetTransIndex(), 3);
    EXPECT_EQ(image.GetFrameDelay(), 5);
    // Outside the frame: the transparent index.
    EXPECT_EQ(image.GetPixelIndex(0, 11), 3);
    // Frame row r, column x sits at picture (2 + x, 1 + r): index (r + x) % 3.
    for (int r = 0; r < 9; ++r)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(image.GetPixelIndex(2 + x, 12 - 1 - (1 + r)), (r + x) % 3) << r << "," << x;
    // Entry 1 of the screen's map, which the frame uses because it has none itself.
    EXPECT_EQ(image.GetPaletteColor(1).rgbRed, 255);
}

// ------------------------------------------------------ small formats by hand

TEST(XImage, DecodesHandMadeSmallFormats)
{
    // PCX, 8 bits, one plane, RLE with a run crossing into the palette-less tail.
    std::vector<uint8_t> pcx(128, 0);
    // The header's fixed bytes: byte 2 turns run-length coding on and byte 3 gives 8 bits a pixel.
    // The size comes from the largest coordinates, so a width is stored as one less.
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = 2;  // xmax: width 3
    pcx[10] = 1; // ymax: height 2
    pcx[65] = 1;
    pcx[66] = 4; // bytes per line (padded)
    // A byte of 0xC0 or more is a count in its low six bits, followed by the value. C3 7 gives
    // three 7s, and C1 C5 a single C5, which cannot stand alone because it looks like a count; it
    // fills the padding byte. The second row is 1, 2, then C2 9 for one pixel and the padding.
    for (uint8_t b : {0xC3, 7, 0xC1, 0xC5, 1, 2, 0xC2, 9})
        pcx.push_back(b);
    // This marker and the 768 bytes after it make up the 256-colour palette at the end of the
    // file.
    pcx.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        pcx.push_back(static_cast<uint8_t>(i)); // red
        pcx.push_back(0);
        pcx.push_back(static_cast<uint8_t>(255 - i)); // blue
    }
    CxImage image;
    ASSERT_TRUE(image.Decode(pcx.data(), pcx.size(), qm::kImageFormatPcx)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelIndex(0, 1), 7);
    EXPECT_EQ(image.GetPixelIndex(2, 1), 7);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 2);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 9);
    EXPECT_EQ(image.GetPaletteColor(7).rgbRed, 7);
    EXPECT_EQ(image.GetPaletteColor(7).rgbBlue, 248);

    // WBMP 10 x 2: the multi-byte width and MSB-first rows, 1 = white.
    const std::vector<uint8_t> wbmp = {0, 0, 10, 2, 0xC0, 0x40, 0x00, 0x80};
    // Each row is padded to whole bytes. C0 40 sets pixels 0, 1 and 9 of the top row, and 00 80
    // sets pixel 8 of the bottom one.
    ASSERT_TRUE(image.Decode(wbmp.data(), wbmp.size(), qm::kImageFormatWbmp));
    EXPECT_EQ(image.GetBpp(), 1);
    EXPECT_EQ(image.GetPixelColor(0, 1).rgbRed, 255);
    EXPECT_EQ(image.GetPixelColor(2, 1).rgbRed, 0);
    EXPECT_EQ(image.GetPixelColor(9, 1).rgbRed, 255);
    EXPECT_EQ(image.GetPixelColor(8, 0).rgbRed, 255);

    // TGA type 10 (RLE true colour), 24 bits, top-left origin: a run and a raw packet.
    std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20};
    // 0x83 is a run of 3 + 1 = 4 pixels in a picture 3 wide, so its last pixel is the first of the
    // second row. 0x01 is a raw packet of two pixels that fills the rest. Colours are stored blue,
    // green, red.
    for (uint8_t b : {0x83, 1, 2, 3, 0x01, 9, 8, 7, 6, 5, 4})
        tga.push_back(b);
    ASSERT_TRUE(image.Decode(tga.data(), tga.size(), qm::kImageFormatTga)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelColor(0, 1).rgbBlue, 1); // top row
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 1); // the run went on into the second row
    EXPECT_EQ(image.GetPixelColor(1, 0).rgbBlue, 9);
    EXPECT_EQ(image.GetPixelColor(2, 0).rgbRed, 4);

    // TGA type 9 (RLE colour-mapped) with a 24-bit map.
    std::vector<uint8_t> tga9 = {0, 1, 9, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0};
    // Two map entries, then 0x81, a run of two pixels with index 1. Both pixels take the second
    // entry, blue 40, green 50, red 60.
    for (uint8_t b : {10, 20, 30, 40, 50, 60, 0x81, 1})
        tga9.push_back(b);
    ASSERT_TRUE(image.Decode(tga9.data(), tga9.size(), qm::kImageFormatTga)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelColor(1, 0).rgbBlue, 40);
    EXPECT_EQ(image.GetPixelColor(1, 0).rgbRed, 60);

    // ICO holding an 8-bit DIB with an AND mask.
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 8, 0};
    // 40 bytes of header, 256 palette entries of 4 bytes, two pixel rows and two mask rows, both
    // padded to 4 bytes: 1080 in all.
    const uint32_t dibSize = 40 + 256 * 4 + 2 * 4 + 2 * 4;
    for (int i = 0; i < 4; ++i)
        ico.push_back(static_cast<uint8_t>(dibSize >> (8 * i)));
    // The image's offset in the file: 6 bytes of icon header and one directory entry of 16.
    for (uint8_t b : {22, 0, 0, 0})
        ico.push_back(b);
    // The height in this header is 4 for a picture of 2 rows, since an icon's DIB counts the
    // colour rows and the mask rows together.
    const std::vector<uint8_t> header = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 8, 0};
    ico.insert(ico.end(), header.begin(), header.end());
    ico.resize(ico.size() + 24, 0);
    // Entry i has blue i and nothing else, so the blue read back is the pixel's index.
    for (int i = 0; i < 256; ++i)
        for (uint8_t b : {static_cast<uint8_t>(i), uint8_t(0), uint8_t(0), uint8_t(0)})
            ico.push_back(b);
    for (uint8_t b : {5, 6, 0, 0, 7, 8, 0, 0}) // bottom row first
        ico.push_back(b);
    for (uint8_t b : {0x80, 0, 0, 0, 0x40, 0, 0, 0}) // AND mask: bottom-left and top-right clear
        ico.push_back(b);
    ASSERT_TRUE(image.Decode(ico.data(), ico.size(), qm::kImageFormatIco)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixelColor(1, 1).rgbBlue, 8);
    // A set mask bit becomes alpha 0 and a clear one 255. The rows of the mask run from the bottom
    // like the pixel rows.
    EXPECT_EQ(image.AlphaGet(0, 0), 0);
    EXPECT_EQ(image.AlphaGet(1, 0), 255);
    EXPECT_EQ(image.AlphaGet(1, 1), 0);

    // BMP, RLE8: a run past the row end is clipped, then end of picture.
    std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Width 3, height 2, 8 bits, compression 1, which is RLE8. The zeros added next bring the
    // header to its 40 bytes, 54 with the file header.
    const std::vector<uint8_t> info = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0};
    bmp.insert(bmp.end(), info.begin(), info.end());
    bmp.resize(bmp.size() + 20, 0);
    // The data offset in the file header stays 0, so the decoder has to find the pixels from the
    // header size and these three palette entries.
    bmp[46] = 3; // colours used
    for (uint8_t b : {0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0})
        bmp.push_back(b);
    // Nine 1s go into a row of three, then 0 0 ends the line. Two 2s follow, and 0 1 ends the
    // picture with the last pixel of the upper row unwritten, which must read as 0.
    for (uint8_t b : {9, 1, 0, 0, 2, 2, 0, 1})
        bmp.push_back(b);
    ASSERT_TRUE(image.Decode(bmp.data(), bmp.size(), qm::kImageFormatBmp)) << image.GetLastError();
    EXPECT_EQ(image.GetPixelIndex(2, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 2);
    EXPECT_EQ(image.GetPixelIndex(2, 1), 0);
}

// --------------------------------------------------------------- malformed input

namespace {

// The first keep bytes of a file. A keep beyond the end leaves it whole.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// A PNG whose IHDR claims the given size (valid CRC, no pixel data).
std::vector<uint8_t> pngHeaderOnly(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
    // PNG numbers have their highest byte first.
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i)
            chunk.push_back(static_cast<uint8_t>(v >> (8 * i)));
    // Depth 8, colour type 2 for RGB, and the standard methods without interlacing, so the size is
    // the one unusual thing about the header.
    for (uint8_t b : {8, 2, 0, 0, 0})
        chunk.push_back(b);
    // The CRC covers the chunk's type and data but not its length, which is why the chunk is built
    // in a vector of its own.
    const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return out;
}

// The two BMP headers, 54 bytes, and 64 bytes of filler. Tests put a bad value into one field and
// leave the others sound.
std::vector<uint8_t> bmpHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t compression)
{
    std::vector<uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    // The conversion to unsigned keeps a negative size's bit pattern: -4 is written as FC FF FF
    // FF, low byte first.
    for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    out.push_back(1);
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(bpp));
    out.push_back(0);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(compression >> (8 * i)));
    out.resize(54, 0);
    out.resize(54 + 64, 0x11);
    return out;
}

} // namespace

TEST(XImage, MalformedInputFailsCleanly)
{
    qm::test::TempDir dir;
    // Sound files from the kit's encoders, cut short further down. Each stays well under the size
    // limits, so the missing bytes are the reason for a refusal.
    const auto png = encode(makeRamp(40, 30, true), qm::kImageFormatPng);
    const auto jpg = encode(makeRamp(40, 30, false), qm::kImageFormatJpg);
    const auto gif = encode(makeIndexed(40, 30), qm::kImageFormatGif);
    const auto tif = encode(makeRamp(40, 30, false), qm::kImageFormatTif);
    // The colour map comes after the strips: a cut takes it, and libtiff
    // would read the indices as grey.
    const auto paletteTif = encode(makeIndexed(40, 30), qm::kImageFormatTif);
    const auto pcx = encode(makeRamp(40, 30, false), qm::kImageFormatPcx);
    const auto ico = encode(makeRamp(40, 30, true), qm::kImageFormatIco);
    const auto bmp = encode(makeRamp(40, 30, false), qm::kImageFormatBmp);
    const auto tga = encode(makeRamp(40, 30, false), qm::kImageFormatTga);
    const auto wbmp = encode(makeBilevel(40, 30), qm::kImageFormatWbmp);
    // Little-endian TIFF: one IFD claiming 40000 x 40000 RGB with one tiny strip.
    std::vector<uint8_t> hugeTiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
    // Pairs of tag and field type, where 3 is a 16-bit and 4 a 32-bit number. TIFF wants the tags
    // in rising order.
    const uint16_t tags[8][2] = {{256, 4}, {257, 4}, {258, 3}, {262, 3}, {273, 4}, {277, 3}, {278, 4}, {279, 4}};
    const uint32_t values[8] = {40000, 40000, 8, 2, 200, 3, 40000, 16};
    for (int i = 0; i < 8; ++i) {
        for (uint16_t v : {tags[i][0], tags[i][1]})
            hugeTiff.push_back(static_cast<uint8_t>(v)), hugeTiff.push_back(static_cast<uint8_t>(v >> 8));
        // Each entry has a count of 1 and then the value. In a little-endian file a 16-bit value
        // sits in the first half of its four bytes, so writing 32 bits fits both types.
        for (uint32_t v : {1u, values[i]})
            for (int k = 0; k < 4; ++k)
                hugeTiff.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
    // The strip is said to start at 200 and to be 16 bytes long, so it does lie inside the file.
    // The size of 40000 x 40000 x 3 bytes, 4.8 GB, is what has to be refused.
    hugeTiff.resize(216, 0);

    std::vector<uint8_t> hugePcx(200, 0);
    hugePcx[0] = 10, hugePcx[1] = 5, hugePcx[2] = 1, hugePcx[3] = 8, hugePcx[65] = 1;
    hugePcx[8] = hugePcx[9] = 0xFF, hugePcx[10] = hugePcx[11] = 0xFF, hugePcx[66] = hugePcx[67] = 0xFF;
    std::vector<uint8_t> shortLinePcx = hugePcx;
    // The largest coordinates 100 and 1 make a picture of 101 x 2.
    shortLinePcx[8] = 100, shortLinePcx[9] = 0, shortLinePcx[10] = 1, shortLinePcx[11] = 0;
    shortLinePcx[66] = 4, shortLinePcx[67] = 0; // 101 pixels need 101 bytes a line
    std::vector<uint8_t> overflowPcx = shortLinePcx;
    // The line length is right now, so the shortage of data alone is left to refuse. Cutting back
    // to 128 bytes leaves the header without pixels.
    overflowPcx[66] = 101;
    overflowPcx.resize(128);
    for (int i = 0; i < 2; ++i)
        overflowPcx.push_back(0xFF), overflowPcx.push_back(3); // 126 bytes where 202 are needed

    // Seven bits a byte, with the top bit set while more follow. The width comes to 0xFFFFFFFF,
    // the largest 32-bit number, and 81 00 gives a height of 128.
    const std::vector<uint8_t> hugeWbmp = {0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x00};
    // Six bytes for one number are 42 bits, more than 32 bits can hold, whatever the value.
    const std::vector<uint8_t> overlongWbmp = {0, 0, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 1};
    const std::vector<uint8_t> hugeTga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0};
    // The ten bytes added hold both map entries and two 16-bit indices. The data is complete, so
    // the refusal must come from the index depth.
    std::vector<uint8_t> indexed16Tga = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0};
    indexed16Tga.resize(indexed16Tga.size() + 6 + 4, 0);
    std::vector<uint8_t> rleTgaShort = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0};
    for (uint8_t b : {0x7F, 1, 2, 3}) // raw packet of 128 pixels with 1 pixel of data
        rleTgaShort.push_back(b);
    // The map starts at entry 0xF0 = 240 and has 0x20 = 32 entries, so it would end at 272, past a
    // palette of 256.
    std::vector<uint8_t> bigMapTga = {0, 1, 1, 0xF0, 0, 0x20, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0};
    bigMapTga.resize(bigMapTga.size() + 0x20 * 3 + 2, 0);
    // The DIB inside claims a width of 0x8000 = 32768 and a height of 65536, half of it mask, with
    // next to no data behind it.
    std::vector<uint8_t> hugeIco = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 22, 0, 0, 0};
    for (uint8_t b : {40, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0})
        hugeIco.push_back(b);
    hugeIco.resize(hugeIco.size() + 24, 0);
    // The entry points to offset 65535 in a file of 22 bytes.
    std::vector<uint8_t> icoOutside = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::vector<uint8_t> bigPaletteBmp = bmpHeader(4, 4, 8, 0);
    bigPaletteBmp[46] = 0x01, bigPaletteBmp[47] = 0x01; // 257 colours
    // The screen is 4 x 4, but the frame on it claims 65535 x 65535.
    std::vector<uint8_t> gifHugeFrame = {'G',  'I',  'F',  '8',  '9', 'a', 4,   0,    4,    0, 0x80, 0,
                                         0,    0,    0,    0,    255, 255, 255, 0x2C, 0,    0, 0,    0,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0,   2,   2,   0x4C, 0x01, 0, 0x3B};

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int type;
    };
    // The three large PNG sizes meet different bounds: 32769 is one over the longest side, and
    // 16385 x 16384 pixels of 4 bytes are 65536 bytes over 1 GiB with both sides allowed. The most
    // negative BMP height has no positive counterpart in 32 bits, so it cannot simply be negated.
    const std::vector<Case> cases = {
        {"empty", {}, qm::kImageFormatUnknown},
        {"png truncated in IDAT", cut(png, png.size() / 2), qm::kImageFormatPng},
        {"png header only", cut(png, 20), qm::kImageFormatPng},
        {"png 40000 x 40000", pngHeaderOnly(40000, 40000), qm::kImageFormatPng},
        {"png 32768 x 32769", pngHeaderOnly(32768, 32769), qm::kImageFormatPng},
        {"png over 1 GiB of 32-bit pixels", pngHeaderOnly(16385, 16384), qm::kImageFormatPng},
        {"jpeg truncated", cut(jpg, jpg.size() / 2), qm::kImageFormatJpg},
        {"jpeg marker only", cut(jpg, 4), qm::kImageFormatJpg},
        {"gif truncated", cut(gif, gif.size() / 2), qm::kImageFormatGif},
        {"gif header only", cut(gif, 13), qm::kImageFormatGif},
        {"gif huge frame", gifHugeFrame, qm::kImageFormatGif},
        {"tiff truncated", cut(tif, tif.size() / 2), qm::kImageFormatTif},
        {"tiff 40000 x 40000", hugeTiff, qm::kImageFormatTif},
        {"palette tiff cut at 90 %", cut(paletteTif, paletteTif.size() * 9 / 10), qm::kImageFormatTif},
        {"palette tiff without the last byte", cut(paletteTif, paletteTif.size() - 1), qm::kImageFormatTif},
        {"pcx truncated", cut(pcx, pcx.size() / 2), qm::kImageFormatPcx},
        {"pcx 65536 x 65536", hugePcx, qm::kImageFormatPcx},
        {"pcx line shorter than the width", shortLinePcx, qm::kImageFormatPcx},
        {"pcx runs past the data", overflowPcx, qm::kImageFormatPcx},
        {"ico truncated", cut(ico, ico.size() / 2), qm::kImageFormatIco},
        {"ico huge dib", hugeIco, qm::kImageFormatIco},
        {"ico entry outside the file", icoOutside, qm::kImageFormatIco},
        {"bmp truncated", cut(bmp, bmp.size() / 2), qm::kImageFormatBmp},
        {"bmp 100000 x 100000", bmpHeader(100000, 100000, 24, 0), qm::kImageFormatBmp},
        {"bmp most negative height", bmpHeader(16, INT32_MIN, 24, 0), qm::kImageFormatBmp},
        {"bmp negative width", bmpHeader(-16, 16, 24, 0), qm::kImageFormatBmp},
        {"bmp 257-colour palette", bigPaletteBmp, qm::kImageFormatBmp},
        {"bmp 16-bit RLE", bmpHeader(4, 4, 16, 1), qm::kImageFormatBmp},
        {"bmp top-down RLE", bmpHeader(4, -4, 8, 1), qm::kImageFormatBmp},
        {"tga truncated", cut(tga, tga.size() / 2), qm::kImageFormatTga},
        {"tga 65535 x 65535", hugeTga, qm::kImageFormatTga},
        {"tga 16-bit indices", indexed16Tga, qm::kImageFormatTga},
        {"tga RLE packet past the data", rleTgaShort, qm::kImageFormatTga},
        {"tga map past 256 entries", bigMapTga, qm::kImageFormatTga},
        {"wbmp truncated", cut(wbmp, wbmp.size() / 2), qm::kImageFormatWbmp},
        {"wbmp huge", hugeWbmp, qm::kImageFormatWbmp},
        {"wbmp overlong integer", overlongWbmp, qm::kImageFormatWbmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a valid picture, so the check below shows that a failed decode drops the old
        // one instead of leaving it to be taken for the new.
        CxImage image = makeRamp(2, 2, false);
        EXPECT_FALSE(image.Decode(c.bytes.data(), c.bytes.size(), c.type));
        EXPECT_FALSE(image.IsValid());
        EXPECT_STRNE(image.GetLastError(), "");
    }
}

TEST(XImage, RunsThatOverrunThePictureAreClipped)
{
    // TGA RLE: one 128-pixel run into a 2 x 2 picture, then stray bytes.
    std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    // 0xFF is a run of 128 pixels, and the picture has four. Decoding is still a success: the rest
    // of the run and the packet after it are ignored.
    for (uint8_t b : {0xFF, 5, 6, 7, 0xFF, 1, 1, 1})
        tga.push_back(b);
    CxImage image;
    ASSERT_TRUE(image.Decode(tga.data(), tga.size(), qm::kImageFormatTga));
    EXPECT_EQ(image.GetPixelColor(1, 1).rgbRed, 7);
    // BMP RLE8: runs, deltas and absolute runs that leave the picture.
    auto bmp = bmpHeader(4, 2, 8, 1);
    // Makes room for a full palette of 256 entries of 4 bytes, which a colour count of 0 in the
    // header stands for.
    bmp.resize(54 + 1024);
    // The offset is 1078 = 0x436, so the low byte is 0x36 and the next one 0x04.
    bmp[10] = static_cast<uint8_t>((54 + 1024) & 0xFF); // pixel data after the palette
    bmp[11] = static_cast<uint8_t>((54 + 1024) >> 8);
    // A run of 200 fills the four pixels of row 0. The move by 250, 250 leaves the picture, so the
    // absolute run of five bytes with its padding byte, the end of line and the run of 40 all fall
    // outside it, until 0 1 ends the data.
    for (uint8_t b : {200, 1, 0, 2, 250, 250, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 40, 3, 0, 1})
        bmp.push_back(b);
    ASSERT_TRUE(image.Decode(bmp.data(), bmp.size(), qm::kImageFormatBmp));
    // Still the 1 of the first run, so nothing written outside came back into the row.
    EXPECT_EQ(image.GetPixelIndex(3, 0), 1);
    EXPECT_EQ(image.GetWidth(), 4);
}

// ------------------------------------------------------------ image operations

TEST(XImage, CreateFromBgra32PutsTheTopRowLastAndKeepsAlpha)
{
    // Six pixels with the bytes numbered from 1, so each expected value tells its place: the last
    // pixel is blue 21, green 22, red 23, alpha 24.
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    CxImage image;
    // A null pointer and a zero width are refused before the good call below.
    EXPECT_FALSE(image.CreateFromBgra32(3, 2, nullptr));
    EXPECT_FALSE(image.CreateFromBgra32(0, 2, pixels));
    ASSERT_TRUE(image.CreateFromBgra32(3, 2, pixels));
    EXPECT_EQ(image.GetBpp(), 24);
    ASSERT_TRUE(image.AlphaIsValid());
    const RgbQuad topLeft = image.GetPixelColor(0, 1);
    EXPECT_EQ(topLeft.rgbBlue, 1);
    EXPECT_EQ(topLeft.rgbGreen, 2);
    EXPECT_EQ(topLeft.rgbRed, 3);
    // With an alpha plane, GetPixelColor also returns the alpha, in rgbReserved.
    EXPECT_EQ(topLeft.rgbReserved, 4);
    EXPECT_EQ(image.GetPixelColor(2, 0).rgbRed, 23);
    EXPECT_EQ(image.AlphaGet(2, 0), 24);
}

TEST(XImage, NearestIndexIsCachedAndTheLowerIndexWinsTies)
{
    CxImage image;
    ASSERT_TRUE(image.Create(4, 4, 8));
    image.SetPaletteColor(0, RgbQuad{0, 0, 0, 0});
    image.SetPaletteColor(1, RgbQuad{10, 0, 0, 0});
    image.SetPaletteColor(2, RgbQuad{0, 10, 0, 0}); // same distance from (5, 5, 0) as entry 1
    image.SetPaletteColor(3, RgbQuad{200, 200, 200, 0});
    // Entries 0 to 3 alone take part, so the rest of the palette does not disturb the distances
    // worked out below.
    image.SetNearestSearchLimit(4);
    image.InitIndexCache(257);
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{5, 5, 0, 0}), 0); // entry 0: 50, entries 1 and 2: 50 too
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{6, 6, 0, 0}), 1); // 1 and 2 tie at 52 < 72
    // One search per colour not seen before; a hit in the cache leaves the counter alone.
    EXPECT_EQ(image.GetIndexCacheSearches(), 2);
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{6, 6, 0, 0}), 1);
    EXPECT_EQ(image.GetIndexCacheSearches(), 2); // served from the cache
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{190, 210, 199, 0}), 3);
    EXPECT_EQ(image.GetIndexCacheSearches(), 3);
    // Colours in one bucket are told apart: keys 16 apart share (key >> 4) mod 1 trivially.
    image.InitIndexCache(1);
    // With a single bucket, both colours share it, so the whole colour must be compared and the
    // second must not push out the first. Setting up the cache does not reset the counter: 3
    // searches before and 2 now make the 5 below.
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{0, 0, 0, 0}), 0);
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{200, 200, 200, 0}), 3);
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{0, 0, 0, 0}), 0);
    EXPECT_EQ(image.GetIndexCacheSearches(), 5);
    // The search limit hides later entries; a bucket count of 0 still works.
    image.SetNearestSearchLimit(3);
    image.InitIndexCache(0);
    // Entry 3 is out of reach now. Red counts the same for the other three, and in blue and green
    // entry 2 is nearest with 36100 + 40000 = 76100, against 76500 for entry 1 and 80200 for entry
    // 0.
    EXPECT_EQ(image.GetNearestIndexCached(RgbQuad{190, 210, 199, 0}), 2);
}

TEST(XImage, SetPixelIndexGetColorAtEveryDepth)
{
    for (int bpp : {1, 4, 8}) {
        SCOPED_TRACE(bpp);
        CxImage image;
        // Nine pixels need a second byte at 1 bit and a fifth at 4 bits, so the step from byte to
        // byte is covered.
        ASSERT_TRUE(image.Create(9, 2, bpp));
        image.SetPaletteColor(1, RgbQuad{1, 2, 3, 0});
        for (int x = 0; x < 9; ++x) {
            // Writes the index and returns that entry's colour. Red tells the two used entries
            // apart: 3 for entry 1 and 0 for entry 0.
            const RgbQuad c = image.SetPixelIndexGetColor(x, 1, static_cast<uint8_t>(x & 1));
            EXPECT_EQ(c.rgbRed, (x & 1) ? 3 : 0);
        }
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, 1), x & 1);
        // The row below must not have been touched.
        EXPECT_EQ(image.GetPixelIndex(1, 0), 0);
        // The bit layout: 1 bit, bit 7 - x % 8; 4 bits, the high nibble first.
        if (bpp == 1) {
            // Odd pixels are set, which from the highest bit down reads 01010101.
            EXPECT_EQ(image.GetBits(1)[0], 0x55);
        } else if (bpp == 4) {
            // Pixel 0 is in the high nibble with index 0, pixel 1 in the low one with index 1.
            EXPECT_EQ(image.GetBits(1)[0], 0x01);
        }
        // Outside the image or past the palette: nothing changes.
        EXPECT_EQ(image.SetPixelIndexGetColor(9, 0, 1).rgbRed, 0);
        EXPECT_EQ(image.SetPixelIndexGetColor(0, -1, 1).rgbRed, 0);
        // 1 << bpp is the first index that does not fit: 2 at 1 bit, 16 at 4 bits. At 8 bits the
        // argument's type cannot hold such an index, so there is nothing to test.
        if (bpp < 8) {
            EXPECT_EQ(image.SetPixelIndexGetColor(1, 1, static_cast<uint8_t>(1 << bpp)).rgbRed, 0);
            EXPECT_EQ(image.GetPixelIndex(1, 1), 1);
        }
    }
    CxImage rgb = makeRamp(2, 2, false);
    EXPECT_EQ(rgb.SetPixelIndexGetColor(0, 0, 0).rgbRed, 0);
}

TEST(XImage, FiltersFollowTheirFormulas)
{
    CxImage image = makeRamp(6, 5, true);
    // Must be a copy with its own pixels, because the operations below change image in place and
    // are checked against this one.
    const CxImage original = image;
    // Negative twice restores colours; alpha never changes.
    ASSERT_TRUE(image.Negative());
    EXPECT_EQ(image.GetPixelColor(2, 3).rgbBlue, 255 - original.GetPixelColor(2, 3).rgbBlue);
    ASSERT_TRUE(image.Negative());
    EXPECT_EQ(maxColorDifference(image, original), 0);
    EXPECT_TRUE(sameAlpha(image, original));

    // Grey: (30 R + 59 G + 11 B) / 100 and the grey palette.
    ASSERT_TRUE(image.GrayScale());
    EXPECT_TRUE(image.IsGrayScale());
    const RgbQuad c = original.GetPixelColor(4, 2);
    // At (4, 2) the ramp has blue 28, green 22 and red 30, so (900 + 1298 + 308) / 100 = 2506 /
    // 100, cut down to 25.
    EXPECT_EQ(image.GetPixelIndex(4, 2), (c.rgbRed * 30 + c.rgbGreen * 59 + c.rgbBlue * 11) / 100);
    EXPECT_FALSE(original.IsGrayScale());

    // Hue palette: index 0 and 255 are red.
    ASSERT_TRUE(image.HuePalette(1.0f));
    EXPECT_FALSE(image.IsGrayScale());
    // The hue circle closes, so both ends of the palette come back to red.
    for (int i : {0, 255}) {
        const RgbQuad p = image.GetPaletteColor(i);
        EXPECT_GT(p.rgbRed, 200);
        EXPECT_LT(p.rgbGreen, 20);
        EXPECT_LT(p.rgbBlue, 20);
    }

    // Emboss and Edge on a uniform block: 127 grey and black inside; the
    // missing neighbours at the border count as black.
    CxImage flat;
    ASSERT_TRUE(flat.Create(5, 5, 24));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            flat.SetPixelColor(x, y, RgbQuad{100, 100, 100, 0});
    CxImage emboss = flat, edge = flat;
    // The kernel's first row lies on y - 1 and its last on y + 1 in the kit's coordinates. The -1
    // therefore samples (x + 1, y - 1) and the +1 samples (x - 1, y + 1), and on a flat area the
    // two cancel.
    const int embossKernel[9] = {0, 0, -1, 0, 0, 0, 1, 0, 0};
    const int edgeKernel[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    // The last argument is added to the sum, so a flat area gives 127.
    ASSERT_TRUE(emboss.Filter(embossKernel, 3, 0, 127));
    ASSERT_TRUE(edge.Filter(edgeKernel, 3, 0, 0));
    EXPECT_EQ(emboss.GetPixelColor(2, 2).rgbRed, 127);
    EXPECT_EQ(edge.GetPixelColor(2, 2).rgbRed, 0);
    EXPECT_EQ(emboss.GetPixelColor(0, 4).rgbRed, 27);  // 127 - 100, the (+1) sample is outside
    EXPECT_EQ(emboss.GetPixelColor(4, 0).rgbRed, 227); // 127 + 100
    EXPECT_EQ(edge.GetPixelColor(0, 0).rgbRed, 255);   // 800 - 300, clamped
    int64_t gray[256], red[256];
    // Returns the number of pixels counted, 5 * 5 here. Channels passed as null are left out.
    EXPECT_EQ(flat.Histogram(red, nullptr, nullptr, gray), 25);
    EXPECT_EQ(gray[100], 25);
    EXPECT_EQ(red[100], 25);
}

TEST(XImage, DepthChangesKeepColours)
{
    CxImage indexed = makeIndexed(7, 3);
    // Set so that the widening below has something to drop: a true-colour picture has no indices,
    // and the transparent index must become -1.
    indexed.SetTransIndex(2);
    CxImage wide = indexed;
    ASSERT_TRUE(wide.IncreaseBpp(24));
    EXPECT_EQ(wide.GetBpp(), 24);
    EXPECT_EQ(maxColorDifference(indexed, wide), 0);
    EXPECT_EQ(wide.GetTransIndex(), -1);

    CxImage bits = makeBilevel(11, 2);
    ASSERT_TRUE(bits.IncreaseBpp(8));
    EXPECT_EQ(bits.GetNumColors(), 256);
    // Column 3 of row 0 is the first pixel of the second bar, (3 / 3 + 0) & 1 = 1. Widening must
    // keep the index as well as the colour.
    EXPECT_EQ(bits.GetPixelIndex(3, 0), 1);
    EXPECT_EQ(bits.GetPaletteColor(1).rgbRed, 255);

    // Back to 8 bits on the original palette finds every colour again.
    ASSERT_TRUE(wide.DecreaseBpp(8, indexed.GetPalette(), 16));
    // The sixteen colours given are the ones the picture uses and no two are alike, so the nearest
    // entry is an exact match.
    EXPECT_EQ(maxColorDifference(indexed, wide), 0);
    // The picture has 8 bits, so going to 4 would not be an increase and is refused.
    EXPECT_FALSE(wide.IncreaseBpp(4));
}

TEST(XImage, AnimatedGifCarriesFramesLoopsAndComment)
{
    // The second frame is smaller and lies inside the first: 4 x 3 at (2, 1) on a screen of 8 x 6.
    CxImage a = makeIndexed(8, 6), b = makeIndexed(4, 3);
    b.SetOffset(2, 1);
    b.SetFrameDelay(7);
    b.SetDisposalMethod(2);
    b.SetTransIndex(1);
    CxImage* frames[] = {&a, &b};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CxImage::EncodeAnimatedGif(bytes, frames, 2, qm::GifWriteOptions{0, true, "hi"}));

    // The encoded bytes and how far giflib has read them; giflib hands this back through UserData.
    struct Input
    {
        const std::vector<uint8_t>* bytes;
        size_t pos;
    } input{&bytes, 0};
    auto read = [](GifFileType* gif, GifByteType* out, int n) {
        auto* in = static_cast<Input*>(gif->UserData);
        // A request past the end gets just the bytes that are left, and giflib sees the short
        // count as the end of the data.
        const size_t k = std::min(static_cast<size_t>(n), in->bytes->size() - in->pos);
        std::memcpy(out, in->bytes->data() + in->pos, k);
        in->pos += k;
        return static_cast<int>(k);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&input, read, &error);
    ASSERT_NE(gif, nullptr);
    // Reads the whole stream, so frames and extensions can be looked at in any order afterwards.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 2);
    EXPECT_EQ(gif->SWidth, 8);
    EXPECT_EQ(gif->SavedImages[1].ImageDesc.Left, 2);
    EXPECT_NE(gif->SavedImages[1].ImageDesc.ColorMap, nullptr);
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &gcb), GIF_OK);
    EXPECT_EQ(gcb.DelayTime, 7);
    EXPECT_EQ(gcb.DisposalMode, 2);
    EXPECT_EQ(gcb.TransparentColor, 1);
    // giflib keeps an extension with the frame that follows it. Both the loop and the comment are
    // therefore expected on frame 0, the comment with the 2 bytes of "hi".
    bool sawLoop = false, sawComment = false;
    for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
        const ExtensionBlock& e = gif->SavedImages[0].ExtensionBlocks[i];
        sawLoop = sawLoop || (e.Function == APPLICATION_EXT_FUNC_CODE);
        sawComment = sawComment || (e.Function == COMMENT_EXT_FUNC_CODE && e.ByteCount == 2);
    }
    EXPECT_TRUE(sawLoop);
    EXPECT_TRUE(sawComment);
    DGifCloseFile(gif, &error);

    // One frame, loop count 1: no looping extension in the stream.
    std::vector<uint8_t> single;
    ASSERT_TRUE(CxImage::EncodeAnimatedGif(single, frames, 1, qm::GifWriteOptions{1, false, ""}));
    EXPECT_EQ(std::search(single.begin(), single.end(), "NETSCAPE", "NETSCAPE" + 8), single.end());
    // A 24-bit frame is reduced to a palette on the way.
    CxImage rgb = makeRamp(5, 5, false);
    CxImage* rgbFrames[] = {&rgb};
    EXPECT_TRUE(CxImage::EncodeAnimatedGif(single, rgbFrames, 1, qm::GifWriteOptions{}));
    // A null frame in the list makes the call fail.
    CxImage* none[] = {nullptr};
    EXPECT_FALSE(CxImage::EncodeAnimatedGif(single, none, 1, qm::GifWriteOptions{}));
}

TEST(XImage, CreateRefusesSizesOutsideTheBounds)
{
    CxImage image;
    EXPECT_FALSE(image.Create(0, 5, 24));
    // 16 bits is not among the depths a picture can have.
    EXPECT_FALSE(image.Create(5, 5, 16));
    EXPECT_FALSE(image.Create(32769, 1, 8));
    EXPECT_TRUE(qm::imageSizeAllowed(16384, 16384));
    // 16384 x 16384 pixels of 4 bytes are exactly 1 GiB and allowed, as is 32768 x 8192 with the
    // same area. One more column goes over the total, while 32769 x 1 fails on its side alone.
    EXPECT_FALSE(qm::imageSizeAllowed(16385, 16384));
    EXPECT_TRUE(qm::imageSizeAllowed(32768, 8192));
    EXPECT_FALSE(qm::imageSizeAllowed(32769, 1));
    EXPECT_TRUE(image.Create(1, 1, 4));
    // A 4-bit picture has 2 to the power of 4 palette entries, however few pixels it holds.
    EXPECT_EQ(image.GetNumColors(), 16);
}
