// The GL texture and tile paths on the headless context (Mesa llvmpipe):
// tiled upload of a large canvas, re-upload of a brush-sized changed
// rectangle, and an off-screen tile pass with its peak memory.
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_renderer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/tile_renderer.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

CGLRenderer* renderer()
{
    return qm::bench::headlessRenderer();
}

int driverMaxTextureSize()
{
    // The comma operator runs renderer() first, so the headless renderer is set up before the
    // limit is asked for. The static keeps that first answer, whatever setMaxTextureSize is given
    // later.
    static const int size = (renderer(), qm::maxTextureSize());
    return size;
}

// The fixed seed gives the same pixels in every run. Alpha is always 0xFF, so the noise is opaque.
CPixelBuffer noiseBuffer(int width, int height)
{
    CPixelBuffer buffer(qm::Rect{0, 0, width, height});
    std::mt19937 random(42);
    uint32_t* p = buffer.Data();
    for (size_t i = 0; i < buffer.PixelCount(); ++i)
        p[i] = 0xFF000000u | (random() & 0xFFFFFFu);
    return buffer;
}

// 12,000,000 pixels (48 MB), built on the first call and then shared by the upload benchmarks.
const CPixelBuffer& canvas4000x3000()
{
    static const CPixelBuffer buffer = noiseBuffer(4000, 3000);
    return buffer;
}

double peakRssMegabytes()
{
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is the highest value
    // since the process started and never falls, so earlier benchmarks count too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Arg: the maximum texture size (0 = the driver's).
void BM_UploadTiles(benchmark::State& state)
{
    const int maxSide = state.range(0) ? static_cast<int>(state.range(0)) : driverMaxTextureSize();
    // The limit is not tied to a texture object, so each benchmark sets its own before it uploads.
    qm::setMaxTextureSize(maxSide);
    const CPixelBuffer& buffer = canvas4000x3000();
    CGLTexture texture;
    // The first upload allocates the driver's storage; time the steady state.
    texture.UploadPixelBuffer(buffer);
    // Waits for the untimed upload to end, so that none of its work runs into the first timed
    // iteration. The call inside the loop does the same for each timed upload.
    glFinish();
    for (auto _ : state) {
        texture.UploadPixelBuffer(buffer);
        glFinish();
    }
    state.counters["tiles"] = static_cast<double>(texture.GetTileNames().size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.PixelCount() * 4));
}

// The same tiles sent from packed copies of each tile, as a straightforward
// upload would.
void BM_UploadTilesCopied(benchmark::State& state)
{
    const int maxSide = state.range(0) ? static_cast<int>(state.range(0)) : driverMaxTextureSize();
    qm::setMaxTextureSize(maxSide);
    const CPixelBuffer& buffer = canvas4000x3000();
    const auto tiles = qm::textureTiles(buffer.Width(), buffer.Height(), maxSide);
    std::vector<GLuint> names(tiles.size());
    glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    std::vector<uint32_t> block;
    // Packs each tile into block, then sends it. block is reused from tile to tile, so after the
    // first round it has room for the largest one.
    auto uploadAll = [&] {
        for (size_t i = 0; i < tiles.size(); ++i) {
            const qm::Rect& t = tiles[i];
            block.resize(static_cast<size_t>(t.width()) * t.height());
            // A tile's rows lie a full canvas width apart, so they are copied one by one. For a
            // tile with left and top at 1024, the first row starts at pixel 1024 * 4000 + 1024 =
            // 4,097,024.
            for (int y = t.top; y < t.bottom; ++y)
                std::memcpy(&block[static_cast<size_t>(y - t.top) * t.width()],
                            buffer.Data() + static_cast<size_t>(y) * buffer.Width() + t.left,
                            static_cast<size_t>(t.width()) * 4);
            glBindTexture(GL_TEXTURE_2D, names[i]);
            // The default minifying filter expects mipmaps, and only level 0 is uploaded here.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            // The internal format 4 is the old component count and means RGBA. GL_BGRA with
            // unsigned bytes matches 0xAARRGGBB pixels on a little-endian machine.
            glTexImage2D(GL_TEXTURE_2D, 0, 4, t.width(), t.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, block.data());
        }
        glFinish();
    };
    // An untimed first round, so that the loop measures repeated uploads here as well.
    uploadAll();
    for (auto _ : state)
        uploadAll();
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

// A brush dab's changed rectangle on the uploaded canvas.
void BM_UploadChangedRect(benchmark::State& state)
{
    const int maxSide = state.range(0) ? static_cast<int>(state.range(0)) : driverMaxTextureSize();
    qm::setMaxTextureSize(maxSide);
    const CPixelBuffer& buffer = canvas4000x3000();
    CGLTexture texture;
    // The whole canvas goes up first; the timed uploads then replace only a rectangle of it.
    texture.UploadPixelBuffer(buffer);
    glFinish();
    int x = 0;
    for (auto _ : state) {
        // Crosses a tile edge now and then, as strokes do.
        x = (x + 97) % (buffer.Width() - 64);
        // The modulus 3936 keeps x + 64 inside the canvas: x goes 97, 194 and so on to 3880, then
        // 3977 wraps to 41. The rectangle is set again before each upload and covers 4096 pixels,
        // or 16 KB of the 48 MB.
        texture.SetUpdateRect(x, 1000, x + 64, 1064);
        texture.UploadPixelBuffer(buffer);
        glFinish();
    }
}

// Uploads a noise picture, draws it tile by tile into out and checks that out ends up equal to the
// source, byte for byte.
void BM_TileRender6000x4000(benchmark::State& state)
{
    CGLRenderer* r = renderer();
    qm::setMaxTextureSize(driverMaxTextureSize());
    // Read before the two 96 MB buffers and the texture exist, so the growth includes them. As the
    // reading is a peak, only what rises above the earlier maximum shows up.
    const double rssBefore = peakRssMegabytes();
    CPixelBuffer source = noiseBuffer(6000, 4000);
    CGLTexture texture;
    texture.UploadPixelBuffer(source);
    CPixelBuffer out(qm::Rect{0, 0, 6000, 4000});
    r->MakeCurrent(1);
    // Without blending the drawn pixels replace what is in the target, which the exact comparison
    // below relies on.
    glDisable(GL_BLEND);
    for (auto _ : state) {
        // A new tile renderer for each iteration starts again at the first tile. The whole texture
        // is drawn for every tile, until EndTile returns zero after the last one.
        CTileRenderer tiles(&out, 0, 1);
        do {
            tiles.BeginTile();
            texture.DrawTiled(255, nullptr);
        } while (tiles.EndTile());
    }
    r->MakeCurrent(0);
    // Compared after the loop, so the check costs no measured time.
    if (std::memcmp(out.Data(), source.Data(), source.PixelCount() * 4) != 0)
        state.SkipWithError("tile pass does not reproduce the source");
    state.counters["peak_rss_MB"] = peakRssMegabytes();
    state.counters["rss_growth_MB"] = peakRssMegabytes() - rssBefore;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.PixelCount() * 4));
}

} // namespace

// The argument name becomes part of the benchmark's name, as in "BM_UploadTiles/max:1024". The
// ratios below look the results up by that text, so both must change together.
BENCHMARK(BM_UploadTiles)->ArgName("max")->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UploadTilesCopied)->ArgName("max")->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UploadChangedRect)->ArgName("max")->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();
// A fixed three passes, since each one moves 96 MB of pixels.
BENCHMARK(BM_TileRender6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QM_BENCH_RATIO("render_gl.upload_tiles_4000x3000.vs_packed_copies", "BM_UploadTiles/max:1024",
               "BM_UploadTilesCopied/max:1024");
// By pixel count alone the ratio would be 4096 / 12,000,000, about 0.0003; fixed costs per upload
// push it up.
QM_BENCH_RATIO("render_gl.changed_rect_64.vs_full_upload", "BM_UploadChangedRect/max:1024", "BM_UploadTiles/max:1024");
