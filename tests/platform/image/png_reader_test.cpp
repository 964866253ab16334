/*
 * Checks the PNG reader against libpng: a fixed pattern gives rows, libpng writes them into a file
 * in memory, and the decoders must return the same pixels. One PngSpec travels from patternRows
 * through writeWithLibpng to expectPicture, so the three must be given the same one. The row
 * filters are tested apart from whole files, against a byte-by-byte reference. Later tests take
 * the kit's own Decode as the reference for decoding into a caller's block and for streaming rows,
 * and the last one feeds files that decodePngDirect has to turn down.
 */
#include "platform/image/image_source.h"
#include "platform/image/png_reader.h"
#include "platform/image/ximage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The PNG format's filters undone byte by byte, as the format defines them.
std::vector<uint8_t> unfilterByDefinition(int filter, const std::vector<uint8_t>& f, const std::vector<uint8_t>& prev,
                                          int bpp)
{
    // The result is read while it is being filled: the left neighbour is the decoded byte, not the
    // filtered one, so the loop must run upwards. prev has to be at least as long as f.
    std::vector<uint8_t> cur(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        // The first bpp bytes have no pixel to their left, and both left neighbours count as 0
        // there.
        const int a = i >= size_t(bpp) ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= size_t(bpp) ? prev[i - bpp] : 0;
        // Kept as int because the sum leaves the byte range: a = 0, b = 0, c = 255 gives -255.
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // Ties go to a, then b, then c, and the order matters: a = 2, b = 5, c = 4 gives p = 3
        // with distances 1, 2 and 1, so a is taken, where a strict comparison would end at c.
        const int paeth = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        // The filter number is the index here, so callers must pass 0 to 4. The mean is taken on
        // ints, so that 255 + 255 does not lose its carry.
        const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
        // The sum wraps modulo 256, as the filters are defined: 200 + 100 is stored as 44.
        cur[i] = static_cast<uint8_t>(f[i] + predicted[filter]);
    }
    return cur;
}

// Every filter on RGB and RGBA rows of every length around the vector steps,
// on random bytes and on the values where the Paeth distances tie.
TEST(PngReader, UnfilteredRowsMatchTheFormatsDefinition)
{
    // A fixed seed, so that a failing combination shows up again on the next run.
    std::mt19937 rng(7);
    for (int bpp : {3, 4})
        for (int pixels = 1; pixels <= 13; ++pixels)
            for (int filter = 0; filter <= 4; ++filter)
                for (int pattern = 0; pattern < 3; ++pattern) {
                    const size_t n = size_t(pixels) * bpp;
                    std::vector<uint8_t> f(n), prev(n);
                    for (size_t i = 0; i < n; ++i) {
                        // Random, then few values (ties), then extremes.
                        const uint32_t r = rng();
                        // The second pattern keeps filtered bytes within 0 to 2 and the row above
                        // at 0, 127 or 254, which makes equal distances frequent. The third uses 0
                        // and 255 alone, to drive the sums over both ends of the byte range.
                        f[i] = pattern == 0 ? uint8_t(r) : pattern == 1 ? uint8_t(r % 3) : uint8_t(r & 1 ? 255 : 0);
                        prev[i] = pattern == 0 ? uint8_t(r >> 8) : pattern == 1 ? uint8_t((r >> 8) % 3 * 127)
                                                                                : uint8_t(r & 2 ? 255 : 0);
                    }
                    // Four bytes longer than the row. What lands in these is not compared, so the
                    // function may leave them in whatever state it likes.
                    std::vector<uint8_t> cur(n + 4, 0xEE);
                    ASSERT_TRUE(qm::kit::unfilterPngRow(filter, f.data(), prev.data(), cur.data(), n, bpp));
                    const std::vector<uint8_t> want = unfilterByDefinition(filter, f, prev, bpp);
                    ASSERT_EQ(std::vector<uint8_t>(cur.begin(), cur.begin() + long(n)), want)
                        << "bpp " << bpp << " pixels " << pixels << " filter " << filter << " pattern " << pattern;
                }
    std::vector<uint8_t> row(12), cur(16);
    // 5 is the first number past the last filter. It must be reported as a failure, not decoded as
    // something else.
    EXPECT_FALSE(qm::kit::unfilterPngRow(5, row.data(), row.data(), cur.data(), row.size(), 3));
}

// libpng's write callback. The io pointer is the vector handed to png_set_write_fn in
// writeWithLibpng, and the bytes of successive calls are joined in order.
void toVector(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// The settings of one test file. The defaults give a 7 x 5 RGB picture that decodePngDirect takes;
// setting interlaced or trans makes a file it leaves to libpng.
struct PngSpec
{
    int width = 7;
    int height = 5;
    int colorType = PNG_COLOR_TYPE_RGB;
    int filters = PNG_ALL_FILTERS;
    size_t idatBytes = 8192; // libpng's compression buffer: one IDAT each
    bool text = false;       // an ancillary chunk before and after the pixels
    bool interlaced = false;
    bool trans = false;
};

// Bytes per pixel at 8 bits a channel, used to size the rows. A type not listed counts as three
// bytes, which is right for RGB.
int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGBA:
        return 4;
    default:
        return 3;
    }
}

// Rows top-down, the colour type's bytes, with a pattern every filter has
// work on.
std::vector<std::vector<uint8_t>> patternRows(const PngSpec& s)
{
    const int channels = channelsOf(s.colorType);
    std::vector<std::vector<uint8_t>> rows(size_t(s.height), std::vector<uint8_t>(size_t(s.width) * channels));
    uint32_t state = 99;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width * channels; ++x) {
            // A linear congruential step in wrapping 32-bit arithmetic. The start value is fixed,
            // so two calls with equal sizes and colour types give equal rows.
            state = state * 214013u + 2531011u;
            // A slope in both directions plus 0 to 15 of noise from the upper half of the state.
            // The first byte: 99 * 214013 + 2531011 = 23718298, shifted by 16 gives 361, and 361 &
            // 15 = 9.
            rows[size_t(y)][size_t(x)] = static_cast<uint8_t>(x * 3 + y * 7 + ((state >> 16) & 15));
        }
    return rows;
}

std::vector<uint8_t> writeWithLibpng(const PngSpec& s, const std::vector<std::vector<uint8_t>>& rows)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must stand before the calls that set
    // up and write the file. The failure is recorded and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed";
        return {};
    }
    png_set_write_fn(png, &out, toVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), 8, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
    // Has to be set before the pixels are written. With 64 bytes the 61 x 40 picture is cut into
    // many IDAT chunks, so a reader must carry its inflate state from one to the next.
    png_set_compression_buffer_size(png, s.idatBytes);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>("written for the reader test");
    if (s.text)
        png_set_text(png, info, &text, 1);
    // The fields are index, red, green, blue, grey: the transparent value is RGB (1, 2, 3) in a
    // colour file and 0 in a grey one.
    png_color_16 transColour{0, 1, 2, 3, 0};
    if (s.trans)
        png_set_tRNS(png, info, nullptr, 0, &transColour);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows)
        pointers.push_back(const_cast<png_bytep>(r.data()));
    // Takes whole rows for interlaced files too; libpng splits them into the Adam7 passes itself.
    png_write_image(png, pointers.data());
    // A text that went out with the header is not written again at the end, so it is set a second
    // time to get a chunk after the pixels.
    if (s.text)
        png_set_text(png, info, &text, 1);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The kit's picture holds the rows: BGR bottom-up, alpha in its plane.
void expectPicture(const CxImage& image, const PngSpec& s, const std::vector<std::vector<uint8_t>>& rows)
{
    // Whatever is not RGBA is read as three bytes a pixel, so the rows must be RGB or RGBA; grey
    // rows would be too short.
    const int channels = s.colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    ASSERT_EQ(image.GetWidth(), s.width);
    ASSERT_EQ(image.GetHeight(), s.height);
    ASSERT_EQ(image.AlphaIsValid(), channels == 4);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = rows[size_t(y)].data() + size_t(x) * channels;
            // File row y is kit row height - 1 - y: of 5 rows, the first in the file is row 4 of
            // the picture.
            const qm::RgbQuad c = image.GetPixelColor(x, s.height - 1 - y);
            ASSERT_EQ(c.rgbRed, p[0]) << x << ", " << y;
            ASSERT_EQ(c.rgbGreen, p[1]) << x << ", " << y;
            ASSERT_EQ(c.rgbBlue, p[2]) << x << ", " << y;
            if (channels == 4) {
                ASSERT_EQ(image.AlphaGet(x, s.height - 1 - y), p[3]) << x << ", " << y;
            }
        }
}

// Files libpng wrote with each filter alone and all of them, in one IDAT
// and in many, with text chunks around the pixels: our reader takes each
// and gives libpng's pixels.
TEST(PngReader, TakesEveryFilterAndChunkLayoutLibpngWrites)
{
    const int filterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                              PNG_ALL_FILTERS};
    for (int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA})
        for (int filters : filterSets)
            for (const auto& [w, h, idat, text] : {std::tuple{7, 5, size_t(8192), false},
                                                     std::tuple{1, 1, size_t(8192), true},
                                                     std::tuple{61, 40, size_t(64), true}}) {
                PngSpec s;
                s.width = w;
                s.height = h;
                s.colorType = colorType;
                s.filters = filters;
                s.idatBytes = idat;
                s.text = text;
                SCOPED_TRACE(testing::Message() << "colour " << colorType << " filters " << filters << " size " << w
                                                << " x " << h << " idat " << idat);
                const auto rows = patternRows(s);
                const auto file = writeWithLibpng(s, rows);
                CxImage direct;
                // Called by itself, because it returns false for a file it does not take. Decode
                // below would hide that by giving the file to libpng.
                ASSERT_TRUE(qm::kit::decodePngDirect(direct, file.data(), file.size()));
                expectPicture(direct, s, rows);
                CxImage kit;
                ASSERT_TRUE(kit.Decode(file.data(), file.size(), qm::kImageFormatPng)) << kit.GetLastError();
                expectPicture(kit, s, rows);
            }
}

// An image decoded into again (its pixel block reused when it fits) holds
// only the new picture: no alpha plane, no pixels of the old one.
TEST(PngReader, AnImageDecodedAgainHoldsOnlyTheNewPicture)
{
    // The larger picture with alpha comes first, so the second decode finds an old block, an old
    // alpha plane and a longer row stride in the same object.
    PngSpec large;
    large.width = 61;
    large.height = 40;
    large.colorType = PNG_COLOR_TYPE_RGBA;
    PngSpec smaller;
    smaller.width = 50;
    smaller.height = 35;
    const auto largeRows = patternRows(large), smallerRows = patternRows(smaller);
    const auto first = writeWithLibpng(large, largeRows), second = writeWithLibpng(smaller, smallerRows);
    CxImage image;
    ASSERT_TRUE(image.Decode(first.data(), first.size(), qm::kImageFormatPng));
    ASSERT_TRUE(image.Decode(second.data(), second.size(), qm::kImageFormatPng));
    expectPicture(image, smaller, smallerRows);
    // The size just decoded, so the old pixels would still be there if Create did not clear them.
    ASSERT_TRUE(image.Create(50, 35, 24));
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(image.GetPixelColor(x, y).rgbGreen, 0) << "Create gives a black picture";
}

// The kit's picture as the program's pixels: 0xAARRGGBB top-down, alpha 255
// without an alpha plane.
std::vector<uint32_t> kitPixels(const CxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // GetPixelColor gives alpha in rgbReserved. Each channel is widened to 32 bits before
            // the shift, since 255 << 24 does not fit an int. Red 1, green 2, blue 3 at alpha 255
            // becomes 0xFF010203.
            const qm::RgbQuad c = image.GetPixelColor(x, h - 1 - y);
            out[size_t(y) * w + x] =
                uint32_t(c.rgbReserved) << 24 | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
        }
    return out;
}

// Every kind of PNG decoded straight into pixels, whether our reader takes
// it (8-bit RGB and RGBA: inflated into the far end of a block of exactly
// the pixels and the spare bytes) or libpng does, and streamed row by row
// where its rows come in order: the kit's picture, pixel for pixel.
TEST(PngReader, PixelsStraightFromTheFileAreTheKitsPicture)
{
    struct Kind
    {
        int colorType;
        bool interlaced;
        bool trans;
    };
    const Kind kinds[] = {
        {PNG_COLOR_TYPE_RGB, false, false},       {PNG_COLOR_TYPE_RGBA, false, false},
        {PNG_COLOR_TYPE_GRAY, false, false},      {PNG_COLOR_TYPE_GRAY_ALPHA, false, false},
        {PNG_COLOR_TYPE_RGB, true, false},        {PNG_COLOR_TYPE_RGBA, true, false},
        {PNG_COLOR_TYPE_RGB, false, true},        {PNG_COLOR_TYPE_GRAY, false, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, true, false},
    };
    // The 1 x 1 size leaves all Adam7 passes but the first empty; 3 x 200 has short rows and many
    // of them.
    for (const Kind& k : kinds)
        for (const auto& [w, h] : {std::pair{61, 40}, std::pair{1, 1}, std::pair{3, 200}}) {
            PngSpec s;
            s.width = w;
            s.height = h;
            s.colorType = k.colorType;
            s.interlaced = k.interlaced;
            s.trans = k.trans;
            SCOPED_TRACE(testing::Message() << "colour " << k.colorType << (k.interlaced ? " interlaced" : "")
                                            << (k.trans ? " tRNS" : "") << " size " << w << " x " << h);
            const auto file = writeWithLibpng(s, patternRows(s));
            CxImage kit;
            ASSERT_TRUE(kit.Decode(file.data(), file.size(), qm::kImageFormatPng)) << kit.GetLastError();
            const std::vector<uint32_t> want = kitPixels(kit);

            const size_t spare = CxImage::PixelsSpareBytes(qm::kImageFormatPng, w, h);
            // The exact number of bytes the decoder may use: four a pixel, plus the spare bytes
            // the kit asks for. This number is passed on, not the size of the rounded-up block.
            const size_t bytes = want.size() * 4 + spare;
            // Filled with a marker, so a pixel that is never written shows in the comparison.
            std::vector<uint32_t> block((bytes + 3) / 4, 0xDEADBEEFu);
            ASSERT_TRUE(
                CxImage::DecodePixels(file.data(), file.size(), qm::kImageFormatPng, block.data(), bytes, w, h));
            // Just the first width * height words are the picture. The spare bytes behind them are
            // working space and may hold anything.
            EXPECT_EQ(std::vector<uint32_t>(block.begin(), block.begin() + long(want.size())), want);
            // The caller's size must be the file's. One row more is refused even though the file
            // itself is good.
            EXPECT_FALSE(
                CxImage::DecodePixels(file.data(), file.size(), qm::kImageFormatPng, block.data(), bytes, w, h + 1))
                << "a file of another size";

            qm::MemoryImageSource source(file.data(), file.size());
            std::vector<uint32_t> streamed;
            int rows = 0, width = 0, height = 0;
            const bool inOrder = CxImage::StreamPixelRows(
                source, qm::kImageFormatPng,
                [&](int y, const uint32_t* row) {
                    // The row number must equal the count of rows seen so far, so a skipped,
                    // repeated or swapped row fails. The next line relies on width being set
                    // before the first row is delivered.
                    EXPECT_EQ(y, rows++);
                    streamed.insert(streamed.end(), row, row + width);
                },
                width, height);
            // Interlaced rows do not arrive in final order, so streaming must say no and deliver
            // nothing.
            EXPECT_EQ(inOrder, !k.interlaced);
            if (inOrder) {
                EXPECT_EQ(width, w);
                EXPECT_EQ(height, h);
                EXPECT_EQ(streamed, want);
            } else {
                EXPECT_EQ(rows, 0) << "no row of an interlaced file";
            }
        }
}

// Files our reader leaves to libpng: other kinds, and damage libpng must
// judge. The kit still reads the kinds and still refuses the damage.
TEST(PngReader, LeavesOtherKindsAndDamageToLibpng)
{
    PngSpec plain;
    const auto rows = patternRows(plain);
    const auto good = writeWithLibpng(plain, rows);
    PngSpec interlaced = plain;
    interlaced.interlaced = true;
    PngSpec trans = plain;
    trans.trans = true;
    // kitReads is what Decode and DecodePixels should answer. decodePngDirect must refuse the file
    // in either case.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool kitReads;
    };
    std::vector<Case> cases = {
        {"interlaced", writeWithLibpng(interlaced, rows), true},
        {"transparent colour", writeWithLibpng(trans, rows), true},
    };
    // IHDR is 8 + 25 bytes; the first IDAT's length and type follow.
    auto damaged = good;
    // Offset 43: the 33 bytes of signature and IHDR, 8 of chunk length and type, then 2 of zlib
    // header. The flipped bit is therefore in the compressed data itself.
    damaged[33 + 8 + 2] ^= 0x40; // inside the first IDAT: its CRC fails
    cases.push_back({"IDAT CRC", damaged, false});
    // IEND is 12 bytes: a zero length, the type and the CRC.
    cases.push_back({"no IEND", std::vector<uint8_t>(good.begin(), good.end() - 12), false});
    auto unknownCritical = good;
    // A critical chunk no reader knows, before IEND.
    const uint8_t chunk[12] = {0, 0, 0, 0, 'Q', 'M', 'R', 'D', 0x1B, 0x6C, 0x4E, 0x71};
    unknownCritical.insert(unknownCritical.end() - 12, chunk, chunk + 12);
    cases.push_back({"unknown critical chunk", unknownCritical, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CxImage direct;
        EXPECT_FALSE(qm::kit::decodePngDirect(direct, c.file.data(), c.file.size()));
        CxImage kit;
        EXPECT_EQ(kit.Decode(c.file.data(), c.file.size(), qm::kImageFormatPng), c.kitReads) << kit.GetLastError();
        // 64 words more than the 35 pixels leave room for the spare bytes, so a refusal comes from
        // the file and not from a short block.
        std::vector<uint32_t> pixels(size_t(plain.width) * size_t(plain.height) + 64);
        EXPECT_EQ(CxImage::DecodePixels(c.file.data(), c.file.size(), qm::kImageFormatPng, pixels.data(),
                                        pixels.size() * 4, plain.width, plain.height),
                  c.kitReads);
    }
}

} // namespace
