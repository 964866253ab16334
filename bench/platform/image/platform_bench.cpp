// The image kit over libpng and libjpeg against the same libraries called
// directly, on a 4000 x 3000 picture held in memory: what the layer costs.

#include "bench/support/bench_ratio.h"
#include "platform/image/ximage.h"

#include <benchmark/benchmark.h>

#include <png.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The picture size is shared by the source, the kit and the direct encoders, which take it from
// here and not from their arguments.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kJpegQuality = 90;

// A photo-like picture: smooth gradients with a little noise, BGR, top-down.
const std::vector<uint8_t>& sourceBgr()
{
    // Built once and then shared by the benchmarks. It takes 4000 * 3000 * 3 = 36,000,000 bytes,
    // with no padding between rows.
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(static_cast<size_t>(kWidth) * kHeight * 3);
        uint32_t state = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A linear congruential generator with a fixed start, so the picture is the same
                // in each run. Overflow wraps by definition for unsigned values. Bits 16 to 18
                // give a noise of 0 to 7, the same for the three channels of a pixel.
                state = state * 214013 + 2531011;
                const int noise = static_cast<int>((state >> 16) & 7);
                uint8_t* q = p.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
                // The divisors bring each gradient to at most 249 at the far edge, for example
                // 3999 / 16 = 249. With a noise of 7 that makes 256, which the mask wraps to 0.
                q[0] = static_cast<uint8_t>((x / 16 + noise) & 0xFF);
                q[1] = static_cast<uint8_t>((y / 12 + noise) & 0xFF);
                q[2] = static_cast<uint8_t>(((x + y) / 28 + noise) & 0xFF);
            }
        return p;
    }();
    return pixels;
}

// The same pixels as sourceBgr(), held as a kit image. It is shared and const, so the encode
// benchmarks work on their own copy.
const CxImage& sourceImage()
{
    static const CxImage image = [] {
        CxImage im;
        im.Create(kWidth, kHeight, 24);
        const auto& bgr = sourceBgr();
        // Source rows run top-down while the kit's row 0 is the bottom one: source row 0 goes to
        // row 2999. Without the flip the comparison with sourceBgr() in BM_KitPngEncode would
        // fail.
        for (int r = 0; r < kHeight; ++r)
            std::memcpy(im.GetBits(kHeight - 1 - r), bgr.data() + static_cast<size_t>(r) * kWidth * 3,
                        static_cast<size_t>(kWidth) * 3);
        // The same quality as in directJpegEncode, so both encoders do comparable work.
        im.SetJpegQuality(kJpegQuality);
        return im;
    }();
    return image;
}

// ---- libpng directly ----
void pngWrite(png_structp png, png_bytep data, png_size_t n)
{
    // The pointer is the output vector registered through png_set_write_fn; the file grows by
    // whatever piece libpng hands over.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Read position in a PNG file held in memory. The bytes are borrowed and must outlive the decode;
// pos stays at or below size.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared as a subtraction, which cannot wrap because pos never exceeds size. png_error does
    // not return: it jumps to the setjmp point in directPngDecode, so the copy below is not
    // reached.
    if (n > src->size - src->pos)
        png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

bool directPngEncode(const std::vector<uint8_t>& bgr, std::vector<uint8_t>& out)
{
    // Keeps the capacity, so passes after the first can append the same file without growing the
    // vector.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below lands here a second time with a non-zero result; the
    // structs are freed and the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The source is BGR but PNG stores RGB, so libpng swaps the channels as it writes the rows.
    png_set_bgr(png);
    for (int r = 0; r < kHeight; ++r)
        png_write_row(png, bgr.data() + static_cast<size_t>(r) * kWidth * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool directPngDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& bgr)
{
    PngSource src{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    // Transformations are set after the header is read and before png_read_update_info, which
    // applies them to the row layout that png_read_image then uses.
    png_set_bgr(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Room for three bytes per pixel, so the file must be 8-bit RGB without alpha, as the 24-bit
    // source picture is.
    bgr.resize(static_cast<size_t>(w) * h * 3);
    // One pointer per row into the packed buffer lets libpng write straight to its final place,
    // with no copy afterwards.
    std::vector<png_bytep> rows(h);
    for (png_uint_32 r = 0; r < h; ++r)
        rows[r] = bgr.data() + static_cast<size_t>(r) * w * 3;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- libjpeg directly ----
bool directJpegEncode(const std::vector<uint8_t>& bgr, std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the output itself and enlarges it as needed; the buffer then belongs
    // to this function, which frees it with free after copying.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    // A libjpeg-turbo extension that accepts BGR rows directly. It has to be set before
    // jpeg_set_defaults, which picks the file's colour space from it.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // Comes after jpeg_set_defaults, which would otherwise put the default quality back.
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bgr.data() + static_cast<size_t>(cinfo.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer pointer and size are final only after jpeg_finish_compress has written out the
    // last bytes.
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

bool directJpegDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& bgr)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header chooses a default output format, so this must follow it, and it must come
    // before jpeg_start_decompress, which fixes the format.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // The output dimensions are read after jpeg_start_decompress, which has computed them by then.
    bgr.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bgr.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Encodes the source picture with the kit on the first request for a type and keeps the file. The
// kit's decoder and the direct one thus read identical bytes. Any type other than PNG shares the
// second slot, so only PNG and JPEG may be asked for.
const std::vector<uint8_t>& encodedFile(int type)
{
    static std::vector<uint8_t> png, jpg;
    std::vector<uint8_t>& file = type == qm::kImageFormatPng ? png : jpg;
    if (file.empty()) {
        CxImage image = sourceImage();
        image.Encode(file, type);
    }
    return file;
}

// The encoded sizes, for the size ratio.
size_t g_kitPngBytes = 0;
// Stays 0 until the matching benchmark has run, which the size figure below takes as having no
// result.
size_t g_libpngBytes = 0;

void BM_KitPngEncode(benchmark::State& state)
{
    CxImage image = sourceImage();
    std::vector<uint8_t> out;
    // libpng reads it back bit for bit before it counts.
    std::vector<uint8_t> back;
    // A PNG round trip through libpng must give back sourceBgr() byte for byte. That also proves
    // the row order and channel order, so a fast but wrong encoder is not timed.
    if (!image.Encode(out, qm::kImageFormatPng) || !directPngDecode(out, back) || back != sourceBgr()) {
        state.SkipWithError("libpng does not read back what was written");
        return;
    }
    for (auto _ : state) {
        if (!image.Encode(out, qm::kImageFormatPng))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Size of the last encode; passes use the same picture, so one value stands for them.
    g_kitPngBytes = out.size();
}
BENCHMARK(BM_KitPngEncode)->Unit(benchmark::kMillisecond);

void BM_LibpngEncode(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!directPngEncode(sourceBgr(), out))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    g_libpngBytes = out.size();
}
BENCHMARK(BM_LibpngEncode)->Unit(benchmark::kMillisecond);

void BM_KitPngDecode(benchmark::State& state)
{
    const auto& file = encodedFile(qm::kImageFormatPng);
    for (auto _ : state) {
        CxImage image; // a new picture per decode, as the peer makes
        if (!image.Decode(file.data(), file.size(), qm::kImageFormatPng) || image.GetWidth() != kWidth)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetBits());
    }
}
BENCHMARK(BM_KitPngDecode)->Unit(benchmark::kMillisecond);

void BM_LibpngDecode(benchmark::State& state)
{
    const auto& file = encodedFile(qm::kImageFormatPng);
    for (auto _ : state) {
        std::vector<uint8_t> bgr; // a new picture per decode, as the kit makes
        // The size test expects 36,000,000 bytes, so a decode of the wrong dimensions is reported
        // as an error.
        if (!directPngDecode(file, bgr) || bgr.size() != static_cast<size_t>(kWidth) * kHeight * 3)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(bgr.data());
    }
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

void BM_KitJpegEncode(benchmark::State& state)
{
    CxImage image = sourceImage();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!image.Encode(out, qm::kImageFormatJpg))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_KitJpegEncode)->Unit(benchmark::kMillisecond);

void BM_LibjpegEncode(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        directJpegEncode(sourceBgr(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond);

void BM_KitJpegDecode(benchmark::State& state)
{
    const auto& file = encodedFile(qm::kImageFormatJpg);
    for (auto _ : state) {
        CxImage image; // a new picture per decode, as the peer makes
        if (!image.Decode(file.data(), file.size(), qm::kImageFormatJpg) || image.GetWidth() != kWidth)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetBits());
    }
}
BENCHMARK(BM_KitJpegDecode)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecode(benchmark::State& state)
{
    const auto& file = encodedFile(qm::kImageFormatJpg);
    for (auto _ : state) {
        std::vector<uint8_t> bgr; // a new picture per decode, as the kit makes
        directJpegDecode(file, bgr);
        benchmark::DoNotOptimize(bgr.data());
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

// ---- The kit's TGA and BMP writers against a copy of the same bytes ----

// The source picture with an alpha plane.
const CxImage& sourceImageWithAlpha()
{
    // Starts from a copy of the 24-bit picture, so sourceImage() itself stays without alpha.
    static const CxImage image = [] {
        CxImage im = sourceImage();
        im.AlphaCreate();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                im.AlphaSet(x, y, static_cast<uint8_t>(x + y));
        return im;
    }();
    return image;
}

void BM_CopyPicture(benchmark::State& state)
{
    // Four bytes per pixel, 48,000,000 in all. The 24-bit TGA ratio is divided by this same copy
    // although its pixels take only 36,000,000 bytes, so it is not directly comparable with the
    // 32-bit ratios.
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    // Both vectors are filled on creation, so their memory pages are already in place when timing
    // starts.
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

// Shared loop of the TGA and BMP benchmarks. The copy of the source is made before timing, so only
// Encode is measured.
void kitEncode(benchmark::State& state, const CxImage& source, int type)
{
    CxImage image = source;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!image.Encode(out, type))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
void BM_KitTgaEncode24(benchmark::State& state)
{
    kitEncode(state, sourceImage(), qm::kImageFormatTga);
}
BENCHMARK(BM_KitTgaEncode24)->Unit(benchmark::kMillisecond);
void BM_KitTgaEncode32(benchmark::State& state)
{
    kitEncode(state, sourceImageWithAlpha(), qm::kImageFormatTga);
}
BENCHMARK(BM_KitTgaEncode32)->Unit(benchmark::kMillisecond);
void BM_KitBmpEncode32(benchmark::State& state)
{
    kitEncode(state, sourceImageWithAlpha(), qm::kImageFormatBmp);
}
BENCHMARK(BM_KitBmpEncode32)->Unit(benchmark::kMillisecond);

// These writers have no peer library here, so the cost of copying a picture in memory serves as
// the yardstick.
QM_BENCH_RATIO("image.tga_encode24_4000x3000.vs_memcpy", "BM_KitTgaEncode24", "BM_CopyPicture");
QM_BENCH_RATIO("image.tga_encode32_4000x3000.vs_memcpy", "BM_KitTgaEncode32", "BM_CopyPicture");
QM_BENCH_RATIO("image.bmp_encode32_4000x3000.vs_memcpy", "BM_KitBmpEncode32", "BM_CopyPicture");
QM_BENCH_RATIO("image.png_encode4000x3000.vs_libpng", "BM_KitPngEncode", "BM_LibpngEncode");
// Compares file sizes, not times: below 1 means that the kit's PNG is the smaller one. If either
// encode benchmark has not run, its size is 0 and the result is -1, which also avoids a division
// by zero.
QM_BENCH_FIGURE("image.png_encode4000x3000.size_vs_libpng", [] {
    return g_kitPngBytes && g_libpngBytes ? static_cast<double>(g_kitPngBytes) / static_cast<double>(g_libpngBytes)
                                          : -1.0;
});
QM_BENCH_RATIO("image.png_decode4000x3000.vs_libpng", "BM_KitPngDecode", "BM_LibpngDecode");
QM_BENCH_RATIO("image.jpeg_encode4000x3000.vs_libjpeg", "BM_KitJpegEncode", "BM_LibjpegEncode");
QM_BENCH_RATIO("image.jpeg_decode4000x3000.vs_libjpeg", "BM_KitJpegDecode", "BM_LibjpegDecode");

} // namespace
