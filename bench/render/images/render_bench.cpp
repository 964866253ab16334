/*
 * Times the TGA and BMP codecs on one generated 4000 x 3000 picture, first in memory and then
 * through the file functions. The decode benchmarks prepare their input and check one decoded
 * result before the timed loop, so a broken codec is reported as an error and not as a fast time.
 * A plain memcpy of the same pixels serves as the yardstick, and the ratios at the end divide each
 * in-memory codec's time by it. All throughput figures count 32-bit pixels, whatever the file
 * format stores.
 */
#include "bench/support/bench_ratio.h"
#include "render/images/bmp_codec.h"
#include "render/images/tga_codec.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A 4000 x 3000 picture, the size of a typical photo import or export.
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
// The cast makes the product size_t; the byte counts derived from it, such as kPixels * 4 =
// 48,000,000, are then size_t too.
constexpr size_t kPixels = size_t(kWidth) * kHeight;

const std::vector<uint32_t>& picture()
{
    static const std::vector<uint32_t> p = [] {
        std::vector<uint32_t> v(kPixels);
        uint32_t s = 12345;
        for (uint32_t& px : v) {
            // A linear congruential step that wraps at 32 bits, so the picture is the same in
            // every run. The first pixel is 0x9DA03218: alpha varies as well, which lets the
            // 32-bit check notice a lost alpha byte.
            s = s * 214013u + 2531011u;
            px = s;
        }
        return v;
    }();
    return p;
}

// The common TGA of other programs: 24 bits, bottom-left origin.
std::vector<uint8_t> bottomUpTga24()
{
    // An 18-byte header and three bytes per pixel, 36,000,018 bytes in all. The vector starts
    // zeroed, so header fields not set below are 0, among them the descriptor in byte 17, which
    // means a bottom-left origin.
    std::vector<uint8_t> file(18 + kPixels * 3);
    // Type 2 is uncompressed true colour.
    file[2] = 2;
    // Sizes are stored low byte first: 4000 is 0x0FA0, written as A0 0F.
    file[12] = kWidth & 0xFF, file[13] = kWidth >> 8;
    file[14] = kHeight & 0xFF, file[15] = kHeight >> 8;
    file[16] = 24;
    // On a little-endian machine the first three bytes of a pixel are blue, green and red, the
    // order TGA uses; alpha is dropped. Rows are written in picture order, so the picture's row 0
    // becomes the bottom row of the image.
    for (size_t i = 0; i < kPixels; ++i)
        std::memcpy(&file[18 + 3 * i], &picture()[i], 3);
    return file;
}

// Files go to tmpfs where there is one, so that the disk does not decide.
std::string scratchPath(const char* name)
{
    std::filesystem::path folder =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The process id keeps two runs at the same time from sharing a file.
    return (folder / (std::string("qm_bench_") + std::to_string(getpid()) + "_" + name)).string();
}

// Counts 48,000,000 bytes per iteration for the 24-bit formats too, so that the rates compare by
// pixels and not by file size.
void setPixelBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 4));
}

// Memory bandwidth reference: one copy of the 32-bit picture.
void BM_CopyPicture(benchmark::State& state)
{
    std::vector<uint32_t> target(kPixels);
    for (auto _ : state) {
        std::memcpy(target.data(), picture().data(), kPixels * 4);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    setPixelBytes(state);
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

void BM_TgaDecode32(benchmark::State& state)
{
    std::vector<uint8_t> file;
    qm::encodeTga(0, 0, kWidth, kHeight, picture().data(), file);
    std::vector<uint32_t> target(kPixels);
    // A full comparison is possible because 32 bits keep alpha and the rows come back in the same
    // order.
    if (!qm::decodeTga(file, target.data(), kWidth, kHeight) || target != picture())
        state.SkipWithError("decode failed");
    // After SkipWithError this loop does not run, so no return is needed above.
    for (auto _ : state) {
        qm::decodeTga(file, target.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(target.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BM_TgaDecode32)->Unit(benchmark::kMillisecond);

void BM_TgaDecode24BottomUp(benchmark::State& state)
{
    const std::vector<uint8_t> file = bottomUpTga24();
    std::vector<uint32_t> target(kPixels);
    // The decoder puts the top row first, and in this file that is the last one stored. target[0]
    // must therefore be picture pixel 12,000,000 - 4000 = 11,996,000, with alpha filled in as
    // 0xFF.
    if (!qm::decodeTga(file, target.data(), kWidth, kHeight) ||
        target[0] != (picture()[kPixels - kWidth] | 0xFF000000u))
        state.SkipWithError("decode failed");
    for (auto _ : state) {
        qm::decodeTga(file, target.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(target.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BM_TgaDecode24BottomUp)->Unit(benchmark::kMillisecond);

void BM_TgaEncode(benchmark::State& state)
{
    // Declared outside the loop, so that its storage can be reused between iterations.
    std::vector<uint8_t> file;
    for (auto _ : state) {
        qm::encodeTga(0, 0, kWidth, kHeight, picture().data(), file);
        benchmark::DoNotOptimize(file.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BM_TgaEncode)->Unit(benchmark::kMillisecond);

void BM_BmpDecode24(benchmark::State& state)
{
    std::vector<uint8_t> file;
    qm::encodeBmp(kWidth, kHeight, picture().data(), file);
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    // Here the picture comes back with its rows reversed and alpha set to 0xFF, so the first pixel
    // is checked against the start of the picture's last row. The decoder reports the size through
    // w and h.
    if (!qm::decodeBmp(file, pixels, w, h) || pixels[0] != (picture()[kPixels - kWidth] | 0xFF000000u))
        state.SkipWithError("decode failed");
    for (auto _ : state) {
        qm::decodeBmp(file, pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BM_BmpDecode24)->Unit(benchmark::kMillisecond);

void BM_BmpEncode24(benchmark::State& state)
{
    std::vector<uint8_t> file;
    for (auto _ : state) {
        qm::encodeBmp(kWidth, kHeight, picture().data(), file);
        benchmark::DoNotOptimize(file.data());
    }
    setPixelBytes(state);
}
BENCHMARK(BM_BmpEncode24)->Unit(benchmark::kMillisecond);

// Through the file entry points, on tmpfs.
void BM_TgaFileRoundTrip(benchmark::State& state)
{
    const std::string path = scratchPath("pic.tga");
    std::vector<uint32_t> target(kPixels);
    // Argument 1 times writing and 0 times reading. The file is written once beforehand in both
    // cases, because reading needs it.
    const bool write = state.range(0) == 1;
    if (!WriteTga(path, 0, 0, kWidth, kHeight, picture().data()))
        state.SkipWithError("write failed");
    for (auto _ : state) {
        const int ok = write ? WriteTga(path, 0, 0, kWidth, kHeight, picture().data())
                             : ReadTga(path, target.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(ok);
    }
    // Removed only after the loop, since every read iteration opens it again. If the first write
    // failed and left no file, remove just returns false.
    std::filesystem::remove(path);
    setPixelBytes(state);
}
BENCHMARK(BM_TgaFileRoundTrip)->ArgName("write")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BmpFileRoundTrip(benchmark::State& state)
{
    const std::string path = scratchPath("pic.bmp");
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    const bool write = state.range(0) == 1;
    if (!WriteBmp(path, kWidth, kHeight, picture().data()))
        state.SkipWithError("write failed");
    for (auto _ : state) {
        // Unlike ReadTga, which is told the size, ReadBmp fills in the vector and both dimensions
        // itself.
        const int ok = write ? WriteBmp(path, kWidth, kHeight, picture().data()) : ReadBmp(path, pixels, w, h);
        benchmark::DoNotOptimize(ok);
    }
    std::filesystem::remove(path);
    setPixelBytes(state);
}
BENCHMARK(BM_BmpFileRoundTrip)->ArgName("write")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// How far each codec is from a plain copy of the same pixels (memory-bound).
QM_BENCH_RATIO("tga.decode32_4000x3000.vs_memcpy", "BM_TgaDecode32", "BM_CopyPicture");
// The two sides move different amounts: this decoder reads 36 MB and writes 48 MB, while the copy
// reads and writes 48 MB.
QM_BENCH_RATIO("tga.decode24_bottom_up_4000x3000.vs_memcpy", "BM_TgaDecode24BottomUp", "BM_CopyPicture");
QM_BENCH_RATIO("tga.encode_4000x3000.vs_memcpy", "BM_TgaEncode", "BM_CopyPicture");
QM_BENCH_RATIO("bmp.decode24_4000x3000.vs_memcpy", "BM_BmpDecode24", "BM_CopyPicture");
QM_BENCH_RATIO("bmp.encode24_4000x3000.vs_memcpy", "BM_BmpEncode24", "BM_CopyPicture");

} // namespace
