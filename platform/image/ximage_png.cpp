// PNG through libpng. libpng reports errors by longjmp out of the call; every
// object that must be released is created before the setjmp and released on
// both paths, and nothing with a destructor lives between setjmp and longjmp.

#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"
#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"
#include "platform/simd_clones.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>
#include <vector>

namespace qm::kit {
namespace {

struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > src->size - src->pos)
        png_error(png, "truncated file");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool stored = false;
    try {
        out->insert(out->end(), data, data + length);
        stored = true;
    } catch (...) {
    }
    if (!stored)
        png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// BGR(A) pixels to RGB(A) in place.
QM_SIMD_CLONES void swapRedBlue(uint8_t* px, int width, int channels)
{
    // A constant stride in each loop, so that each is vectorised.
    if (channels == 4) {
        for (int x = 0; x < width; ++x)
            std::swap(px[4 * x], px[4 * x + 2]);
        return;
    }
    for (int x = 0; x < width; ++x)
        std::swap(px[3 * x], px[3 * x + 2]);
}

void quietWarning(png_structp, png_const_charp) {}

void errorToLongjmp(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Row pointers for the kit's bottom-up rows seen as a top-down picture.
bool topDownRows(CxImage& image, std::vector<png_bytep>& rows)
{
    const int h = image.GetHeight();
    try {
        rows.resize(static_cast<size_t>(h));
    } catch (...) {
        return false;
    }
    for (int r = 0; r < h; ++r)
        rows[static_cast<size_t>(r)] = image.GetBits(h - 1 - r);
    return true;
}

// Split interleaved BGRA rows into the kit's BGR rows and the alpha plane.
void splitBgra(const uint8_t* bgra, uint8_t* bgr, uint8_t* alpha, int width)
{
    for (int x = 0; x < width; ++x) {
        bgr[3 * x] = bgra[4 * x];
        bgr[3 * x + 1] = bgra[4 * x + 1];
        bgr[3 * x + 2] = bgra[4 * x + 2];
        alpha[x] = bgra[4 * x + 3];
    }
}

constexpr size_t kPngHeadBytes = 33; // signature and IHDR chunk
// Deflate stores at most 1032 bytes in one.
constexpr uint64_t kDeflateMaxRatio = 1032;

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The kit's bottom-up BGR rows (and alpha plane) as top-down RGB or RGBA.
PngPicture trueColourRows(const CxImage& image)
{
    PngPicture picture;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.channels = image.AlphaIsValid() ? 4 : 3;
    picture.rows = [&image, channels = picture.channels](int row, uint8_t* out) {
        const int y = image.GetHeight() - 1 - row;
        if (channels == 4)
            rowToBgra(image, y, out);
        else
            rowToBgr(image, y, out);
        swapRedBlue(out, image.GetWidth(), channels);
    };
    return picture;
}

// The vector at n elements; false (and no exception) without the memory,
// for code between libpng's setjmp and its longjmp.
template <class T> bool resizedOrNot(std::vector<T>& v, size_t n)
{
    try {
        v.resize(n);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool probePng(ImageSource& source, ImageHeader& header, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* p = source.view(0, kPngHeadBytes, scratch, got);
    if (got < kPngHeadBytes || png_sig_cmp(p, 0, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) {
        reason = "not a PNG file";
        return false;
    }
    const uint32_t width = bigEndian32(p + 16), height = bigEndian32(p + 20);
    const unsigned depth = p[24], colorType = p[25];
    unsigned channels = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        channels = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        reason = "unsupported PNG colour type";
        return false;
    }
    if (!imageSizeAllowed(width, height)) {
        reason = "PNG size out of range";
        return false;
    }
    // Filtered rows (one filter byte each), deflated.
    const uint64_t rowBytes = 1 + (uint64_t(width) * channels * depth + 7) / 8;
    if (!imageDataCanHold(source.size() - kPngHeadBytes, rowBytes * height, kDeflateMaxRatio)) {
        reason = "PNG data too short for its size";
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return true;
}

bool decodePng(CxImage& image, const uint8_t* data, size_t size)
{
    {
        MemoryImageSource source(data, size);
        ImageHeader header;
        const char* reason = nullptr;
        if (!probePng(source, header, reason))
            return fail(image, reason);
    }
    if (decodePngDirect(image, data, size))
        return true;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorToLongjmp, quietWarning);
    if (!png)
        return fail(image, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(image, "out of memory");
    }
    MemoryReader reader{data, size, 0};
    std::vector<png_bytep> rows;
    std::vector<uint8_t> interleaved;
    // Volatile: read after a longjmp.
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readFromMemory);
        png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const int colorType = png_get_color_type(png, info);
        if (!imageSizeAllowed(width, height))
            png_error(png, "image too large");
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        const int passes = png_set_interlace_handling(png);
        const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        if (rowBytes != static_cast<size_t>(width) * (hasAlpha ? 4 : 3))
            png_error(png, "unexpected row layout");
        if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24))
            png_error(png, "out of memory");
        if (!hasAlpha) {
            if (!topDownRows(image, rows))
                png_error(png, "out of memory");
            png_read_image(png, rows.data());
        } else {
            if (!image.AlphaCreate())
                png_error(png, "out of memory");
            if (passes > 1) {
                // Interlaced: the whole picture must be kept between passes.
                if (!resizedOrNot(interleaved, rowBytes * height) || !resizedOrNot(rows, height))
                    png_error(png, "out of memory");
                for (png_uint_32 r = 0; r < height; ++r)
                    rows[r] = interleaved.data() + r * rowBytes;
                png_read_image(png, rows.data());
                for (png_uint_32 r = 0; r < height; ++r) {
                    const int y = static_cast<int>(height - 1 - r);
                    splitBgra(rows[r], image.GetBits(y), image.AlphaGetPointer(y), static_cast<int>(width));
                }
            } else {
                if (!resizedOrNot(interleaved, rowBytes))
                    png_error(png, "out of memory");
                for (png_uint_32 r = 0; r < height; ++r) {
                    png_read_row(png, interleaved.data(), nullptr);
                    const int y = static_cast<int>(height - 1 - r);
                    splitBgra(interleaved.data(), image.GetBits(y), image.AlphaGetPointer(y), static_cast<int>(width));
                }
            }
        }
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return fail(image, "corrupt PNG data");
    return true;
}

namespace {

// The image source read in pieces, as libpng asks for bytes.
struct SourceReader
{
    ImageSource* source;
    uint64_t pos;
    std::vector<uint8_t> scratch;
};

void readFromSource(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<SourceReader*>(png_get_io_ptr(png));
    while (length > 0) {
        size_t got = 0;
        const uint8_t* p = src->source->view(src->pos, length, src->scratch, got);
        if (got == 0)
            png_error(png, "truncated file");
        std::memcpy(out, p, got);
        src->pos += got;
        out += got;
        length -= got;
    }
}

// Reads a PNG through libpng from io (read by readFn) as 32-bit pixels in
// memory order B, G, R, A, alpha 255 where the file has none: what
// decodePng and the row conversion of the kit's picture give. After the
// header is read and the picture's size checked, read(png, width, height,
// passes) reads the rows (passes: the interlace passes libpng makes), inside
// libpng's error jump: nothing with a destructor may live in it. False when
// libpng gives up on the file.
template <class Read> bool readPngAsPixels(void* io, png_rw_ptr readFn, Read&& read)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorToLongjmp, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, io, readFn);
        png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        if (!imageSizeAllowed(width, height))
            png_error(png, "image too large");
        const int colorType = png_get_color_type(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
            png_error(png, "unexpected row layout");
        read(png, width, height, passes);
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

} // namespace

bool decodePngPixels(const uint8_t* data, size_t size, uint32_t* target, size_t targetBytes, int width, int height)
{
    {
        MemoryImageSource source(data, size);
        ImageHeader header;
        const char* reason = nullptr;
        if (!probePng(source, header, reason) || header.width != width || header.height != height)
            return false;
    }
    if (decodePngPixelsDirect(data, size, target, targetBytes, width, height))
        return true;
    MemoryReader reader{data, size, 0};
    std::vector<png_bytep> rows;
    return readPngAsPixels(&reader, readFromMemory, [&](png_structp png, png_uint_32 w, png_uint_32 h, int passes) {
        (void)passes;
        if (w != static_cast<png_uint_32>(width) || h != static_cast<png_uint_32>(height))
            png_error(png, "the picture changed size");
        if (!resizedOrNot(rows, h))
            png_error(png, "out of memory");
        for (png_uint_32 r = 0; r < h; ++r)
            rows[r] = reinterpret_cast<png_bytep>(target + size_t(r) * w);
        // Interlaced files too: every pass lands in place.
        png_read_image(png, rows.data());
    });
}

bool streamPngPixelRows(ImageSource& source, const PixelRowSink& sink, int& width, int& height)
{
    {
        ImageHeader header;
        const char* reason = nullptr;
        if (!probePng(source, header, reason))
            return false;
    }
    SourceReader reader{&source, 0, {}};
    std::vector<uint32_t> row;
    return readPngAsPixels(&reader, readFromSource, [&](png_structp png, png_uint_32 w, png_uint_32 h, int passes) {
        // Interlaced rows come in passes over the whole picture: not here.
        if (passes != 1)
            png_error(png, "interlaced");
        if (!resizedOrNot(row, w))
            png_error(png, "out of memory");
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        for (png_uint_32 r = 0; r < h; ++r) {
            png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
            sink(static_cast<int>(r), row.data());
        }
    });
}

bool encodePng(const CxImage& image, std::vector<uint8_t>& out)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool indexed = image.GetBpp() <= 8;
    const bool hasAlpha = image.AlphaIsValid();
    // True colour (and indexed pictures with an alpha plane, which PNG can
    // only carry as RGBA) through our band-parallel writer; palettes through
    // libpng.
    if (!indexed || hasAlpha)
        return writePng(trueColourRows(image), out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorToLongjmp, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_color> palette;
    std::vector<png_byte> trans;
    palette.reserve(256);
    trans.reserve(256);
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, writeToVector, flushNothing);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), image.GetBpp(),
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        const qm::RgbQuad* pal = image.GetPalette();
        for (int i = 0; i < image.GetNumColors(); ++i)
            palette.push_back(png_color{pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        const int t = image.GetTransIndex();
        if (t >= 0 && t < image.GetNumColors()) {
            trans.assign(static_cast<size_t>(t) + 1, 255);
            trans[static_cast<size_t>(t)] = 0;
            png_set_tRNS(png, info, trans.data(), t + 1, nullptr);
        }
        png_write_info(png, info);
        for (int r = 0; r < height; ++r)
            png_write_row(png, image.GetBits(height - 1 - r));
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace qm::kit
