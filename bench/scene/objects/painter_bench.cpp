// The paint object's project record against zlib on a 4000 x 3000 photo-like
// picture: deflating at our level against compress2 level 9 (time and
// size), inflating against uncompress; and one brush stroke of 200 dabs
// recorded for undo, undone and redone (the record's bytes against the
// whole buffer's, the undo's time).

#include "bench/support/bench_ratio.h"
#include "bench/support/photo_pixels.h"
#include "platform/data_folder.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/painter_codec.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The benchmarks share one picture, built once by photo(), and come in pairs that do the same work
// on the same bytes. The two deflate runs leave their output sizes in g_sizes, which prints the
// size ratio as the program ends, while the two inflate runs both decode the zlib stream kept by
// stream(). The stroke run builds a scene of its own, paints once before timing and then
// alternates undo and redo. Results are compared with the expected bytes outside the timed loops,
// and the ratio lines at the end pair the benchmarks by name.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Four bytes a pixel, so 4000 * 3000 * 4 = 48,000,000. The cast on the first factor makes the
// whole product size_t.
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

const std::vector<uint8_t>& photo()
{
    static const std::vector<uint8_t> p = qm::bench::photoPixels(kWidth, kHeight);
    return p;
}

std::vector<uint8_t> zlib9(const std::vector<uint8_t>& raw)
{
    // n works both ways: it goes in as the room available, here zlib's worst case for this input,
    // and comes back as the bytes written, which is why the buffer is cut down to n afterwards.
    uLongf n = compressBound(raw.size());
    std::vector<uint8_t> out(n);
    if (compress2(out.data(), &n, raw.data(), raw.size(), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(n);
    return out;
}

// The size ratio is printed after the table with the time ratios.
struct SizeLine
{
    double ours = 0, zlib = 0;
    // Runs when statics are destroyed, after main has returned. A size still at zero means its
    // benchmark was filtered out, and then nothing is printed. A ratio below 1 means our stream is
    // the smaller: 30 MB against 40 MB prints 0.750.
    ~SizeLine()
    {
        if (ours > 0 && zlib > 0)
            std::printf("ratio painter.deflate4000x3000.size_vs_zlib9: %.3f\n", ours / zlib);
    }
} g_sizes;

void BM_PainterDeflate(benchmark::State& state)
{
    // Taken before the loop so that building the picture is not timed.
    const std::vector<uint8_t>& raw = photo();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = qm::deflatePainterPixels(raw.data(), raw.size());
        benchmark::DoNotOptimize(out.data());
    }
    // zlib must read our stream back to the same bytes.
    std::vector<uint8_t> back(kBytes);
    uLongf n = back.size();
    // All three tests count: the status, the full length and the bytes themselves. The check uses
    // the stream of the last pass, which is why out is declared outside the loop.
    if (uncompress(back.data(), &n, out.data(), out.size()) != Z_OK || n != kBytes || back != raw)
        state.SkipWithError("zlib does not read the stream back");
    g_sizes.ours = static_cast<double>(out.size());
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_ZlibCompress9(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = zlib9(photo());
        benchmark::DoNotOptimize(out.data());
    }
    g_sizes.zlib = static_cast<double>(out.size());
    state.counters["bytes"] = static_cast<double>(out.size());
}

const std::vector<uint8_t>& stream()
{
    // Made by zlib and not by our deflater, so both inflaters are timed on identical input.
    static const std::vector<uint8_t> s = zlib9(photo());
    return s;
}

void BM_PainterInflate(benchmark::State& state)
{
    std::vector<uint8_t> out(kBytes);
    std::string error;
    // Called for its side effect: the level 9 compression happens here and not inside the first
    // timed pass.
    stream();
    for (auto _ : state) {
        if (!qm::inflatePainterPixels(stream().data(), stream().size(), out.data(), out.size(), error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    if (out != photo())
        state.SkipWithError("inflated bytes differ");
}

void BM_ZlibUncompress(benchmark::State& state)
{
    std::vector<uint8_t> out(kBytes);
    stream();
    for (auto _ : state) {
        // Set afresh on each pass, because uncompress overwrites it with the number of bytes it
        // wrote.
        uLongf n = out.size();
        if (uncompress(out.data(), &n, stream().data(), stream().size()) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
}

// A scene holding the photo as a paint object, with its undo manager and a
// data folder of the run's own.
struct StrokeScene
{
    StrokeScene()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs the writable string; folder is
        // set only when the directory was made.
        if (mkdtemp(pattern.data()))
            folder = pattern;
        // The override is set before the scene exists and withdrawn after it is gone, so it covers
        // the scene's whole life.
        qm::SetAppDirOverride(folder);
        scene = std::make_unique<CScene>();
        CPixelBuffer px(qm::Rect{0, 0, kWidth, kHeight});
        std::memcpy(px.Data(), photo().data(), kBytes);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        // The pointer is taken before the move; the scene owns the object from then on, and
        // painter is only good while the scene holds it.
        painter = p.get();
        scene->AddObject(std::move(p));
        qm::CommandManagerOf(*scene);
    }
    ~StrokeScene()
    {
        // The order matters: the scene goes first, while its folder is still there, then the
        // override, then the files. The error_code form keeps remove_all from throwing out of a
        // destructor.
        scene.reset();
        qm::SetAppDirOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<CScene> scene;
    CPainterObject* painter = nullptr;
};

// 200 dabs: a brush of 40 pixels at a spacing of 10 along a 2000-pixel
// diagonal drag in four segments.
void strokeOf200Dabs(StrokeScene& s)
{
    CPaintBrush brush;
    brush.m_size = 40.0f;
    // A percentage of the brush size: 25% of 40 is the 10 pixels between dabs.
    brush.m_spacing = 25.0f;
    brush.PrepareStamp();
    // The step lives until the function returns, so the four segments fall into one undo record,
    // and the caller looks at the ring only after it has closed.
    qm::UndoStep step = qm::UndoStep::Pixels(*s.painter, qm::PixelStepMode::Strokes);
    const qm::Point pts[] = {{1000, 1000}, {1500, 1000}, {2000, 1500}, {2500, 1500}, {2500, 2000}};
    std::vector<qm::Point> pending;
    float angle = 0.0f;
    // Five points make four segments. pending and angle carry the state of one segment into the
    // next, and i == 1 marks the start of the stroke.
    for (size_t i = 1; i < std::size(pts); ++i)
        angle = s.painter->PaintBrushSegment(brush, pts[i - 1], pts[i], i == 1, pending, angle);
}

void BM_PainterStrokeUndoRedo(benchmark::State& state)
{
    StrokeScene s;
    strokeOf200Dabs(s);
    CComandmanger& undo = qm::CommandManagerOf(*s.scene);
    const double recordBytes = static_cast<double>(undo.GetUndoRing().GetByteCount());
    double undoSeconds = 0;
    int64_t undos = 0;
    for (auto _ : state) {
        // Only the undo lies between the two clock readings. The redo puts the stroke back so that
        // the next pass has something to undo; the benchmark's own time covers both.
        const auto t0 = std::chrono::steady_clock::now();
        if (!undo.Undo())
            state.SkipWithError("nothing to undo");
        const auto t1 = std::chrono::steady_clock::now();
        if (!undo.Redo())
            state.SkipWithError("nothing to redo");
        undoSeconds += std::chrono::duration<double>(t1 - t0).count();
        ++undos;
    }
    state.counters["record_bytes"] = recordBytes;
    // A record of 480,000 bytes, for example, would give 0.01 of the 48,000,000.
    state.counters["record_share_of_buffer"] = recordBytes / static_cast<double>(kBytes);
    state.counters["undo_ms"] = undos ? undoSeconds * 1000.0 / static_cast<double>(undos) : 0.0;
}

} // namespace

// Wall time is reported, so work done on other threads would count too.
BENCHMARK(BM_PainterDeflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZlibCompress9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PainterInflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PainterStrokeUndoRedo)->Unit(benchmark::kMillisecond)->UseRealTime();

QM_BENCH_RATIO("painter.deflate4000x3000.vs_zlib9", "BM_PainterDeflate", "BM_ZlibCompress9");
QM_BENCH_RATIO("painter.inflate4000x3000.vs_zlib", "BM_PainterInflate", "BM_ZlibUncompress");
