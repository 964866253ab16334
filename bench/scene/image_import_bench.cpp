// What a large picture costs in memory: a 16000 x 16000 PNG (1 GB of pixels
// in the program) imported as a paint object (File > Open Image File As
// Paint Object), the import undone (Ctrl+Z) and redone (Ctrl+Y), undone
// again and a new edit made, which empties the redo history; the same file
// opened as the picture (File > Open Image File); and the open dialog's
// preview of it. Everything runs on the program's own path: the scene's
// import, its undo manager, and frames drawn by the scene's GL side on the
// headless context, whose textures the driver keeps in this process.
//
// Each sequence runs in a child process of its own, which resets its peak
// resident size (VmHWM) before each phase and reads it afterwards, so one
// phase's peak never hides another's:
//   ratio image.import_16k_peak_vs_pixels       the import's peak above what
//                                               was held before, in pictures
//                                               (goal 2.5)
//   ratio image.import_16k_undo_peak_vs_pixels  the peak of the undo and the
//                                               redo (goal 2.5)
//   ratio image.import_16k_left_after_undo_GB   resident above the start once
//                                               the import is undone and a
//                                               new edit cleared the redo
//                                               (goal 0.1)
//   ratio image.open_16k_peak_vs_pixels         the file opened as the picture
//   ratio image.preview_16k_peak_MB             the dialog's preview (goal 64)
// The worst of the repetitions is printed. The file is made here, in a
// temporary folder, and removed afterwards.
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_scene.h"
#include "bench/support/photo_pixels.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/file_watcher.h"
#include "platform/heap_policy.h"
#include "platform/image/png_writer.h"
#include "platform/process_memory.h"
#include "render/images/image_file.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSide = 16000;
constexpr double kPictureBytes = 4.0 * kSide * kSide;
constexpr double kGB = 1024.0 * 1024.0 * 1024.0;
constexpr double kMB = 1024.0 * 1024.0;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 1024;
// The open dialog's preview swatch.
constexpr int kPreviewSide = 110;

// The figures of the runs so far (the worst is printed); -1 before any.
struct Worst
{
    double value = -1.0;
    void note(double v) { value = std::max(value, v); }
};
Worst g_importPeak, g_undoPeak, g_leftAfterUndo, g_openPeak, g_previewPeak;

// The photo-like picture of the benchmarks, written row by row (the file is
// made without holding the picture).
std::string makePicture(const std::string& folder)
{
    qm::kit::PngPicture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.channels = 4;
    picture.rows = [](int y, uint8_t* out) {
        // The generator starts again on each row: rows are made on several
        // threads.
        uint32_t state = 2024u + static_cast<uint32_t>(y) * 2654435761u;
        for (int x = 0; x < kSide; ++x) {
            uint8_t* px = out + 4 * static_cast<size_t>(x);
            qm::bench::photoPixel(x, y, qm::bench::photoNoise(state), px);
            std::swap(px[0], px[2]); // PNG's order: red, green, blue, alpha
        }
    };
    std::vector<uint8_t> bytes;
    if (!qm::kit::writePng(picture, bytes))
        return {};
    const std::string path = folder + "/large.png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The file, made once for the whole program (in a child, so that this
// process never holds the writer's buffers).
const std::string& picturePath()
{
    static std::string folder;
    static std::string path;
    if (!path.empty() || !folder.empty())
        return path;
    folder = (std::filesystem::temp_directory_path() / "qm-image-import-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return path;
    const pid_t child = fork();
    if (child == 0)
        _exit(makePicture(folder).empty() ? 1 : 0);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        path = folder + "/large.png";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return path;
}

// Runs body in a child process that hands back its figures; false when the
// child failed (it says why on stderr).
bool inChild(const std::function<bool(std::vector<double>&)>& body, std::vector<double>& figures, size_t count)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::vector<double> out;
        const bool ok = body(out) && out.size() == count;
        if (ok &&
            write(pipeEnds[1], out.data(), count * sizeof(double)) != static_cast<ssize_t>(count * sizeof(double)))
            _exit(1);
        _exit(ok ? 0 : 1);
    }
    close(pipeEnds[1]);
    figures.assign(count, 0.0);
    const ssize_t got = child > 0 ? read(pipeEnds[0], figures.data(), count * sizeof(double)) : -1;
    close(pipeEnds[0]);
    int status = 0;
    const bool exited = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
    return exited && WEXITSTATUS(status) == 0 && got == static_cast<ssize_t>(count * sizeof(double));
}

// One repaint of the canvas window showing the whole picture.
void frame(CScene& scene, const qm::bench::HeadlessCanvas& canvas)
{
    GetSceneForm()->SetZoom(static_cast<float>(kWindowWidth) / kSide);
    GetSceneForm()->SetZoomCenter(CPointF(0.0f, 0.0f));
    GetSceneForm()->SetPanOffset(CPointF(0.0f, 0.0f));
    scene.Render(nullptr, 1, 0);
    scene.DrawOverlays(const_cast<qm::bench::HeadlessCanvas*>(&canvas), nullptr);
    glFinish();
}

// A failed step of a sequence, said on stderr: 1.
int failed(const char* what)
{
    std::fprintf(stderr, "image import bench: %s\n", what);
    return 1;
}

// The program restarts itself at once with its heap in large pages; so does
// this benchmark, before any child is made.
const bool kRestartedAsTheProgram = [] {
    qm::restartWithLargePageHeap();
    return true;
}();

// What the program sets up at its start: its heap's treatment of large
// blocks, and the picture cache, which keeps decoded files while their
// changes are watched.
void startAsTheProgram()
{
    qm::keepLargeBlocksInHeap();
    EnableFileWatch();
}

bool holdsThePicture(CScene& scene, int objects)
{
    if (scene.GetObjectCount() != objects)
        return false;
    const auto* painter = dynamic_cast<const CPainterObject*>(scene.GetObjectAt(objects - 1));
    return painter && painter->GetPixels().PixelCount() == static_cast<size_t>(kSide) * kSide;
}

// Import, undo, redo, undo and a new edit, as the program runs them (its heap
// set up as the program's is): {import peak, undo and redo peak, left after}.
bool importSequence(const std::string& path, std::vector<double>& out)
{
    startAsTheProgram();
    return qm::bench::runOnHeadlessScene(kWindowWidth, kWindowHeight, "qm-image-import-scene",
                                         [&](CScene& scene, const qm::bench::HeadlessCanvas& canvas) {
                                             CComandmanger& history = qm::CommandManagerOf(scene);
                                             frame(scene, canvas);
                                             const double start = qm::residentBytes();
                                             qm::restartPeakResident();
                                             if (!scene.ImportImageFile(path, 1, qm::Rect{}))
                                                 return failed("the import failed");
                                             frame(scene, canvas);
                                             if (!holdsThePicture(scene, 1))
                                                 return failed("the import holds no picture");
                                             out.push_back((qm::peakResidentBytes() - start) / kPictureBytes);
                                             qm::restartPeakResident();
                                             if (!history.Undo())
                                                 return failed("the import was not undone");
                                             frame(scene, canvas);
                                             if (scene.GetObjectCount() != 0 || !history.Redo())
                                                 return failed("the import was not redone");
                                             frame(scene, canvas);
                                             if (!holdsThePicture(scene, 1))
                                                 return failed("the redone import holds no picture");
                                             out.push_back((qm::peakResidentBytes() - start) / kPictureBytes);
                                             if (!history.Undo())
                                                 return failed("the import was not undone again");
                                             // A new edit: a small paint object, which empties the redo history.
                                             auto small = std::make_unique<CPainterObject>();
                                             CPixelBuffer pixels(qm::Rect{0, 0, 64, 64});
                                             pixels.Fill(0xFF336699u);
                                             small->CreateFromPixels(std::move(pixels));
                                             scene.AddObjectAsStep(std::move(small));
                                             frame(scene, canvas);
                                             if (history.CanRedo())
                                                 return failed("the new edit left the redo history");
                                             out.push_back((qm::residentBytes() - start) / kGB);
                                             return 0;
                                         }) == 0;
}

// The file opened as the picture: {peak}.
bool openSequence(const std::string& path, std::vector<double>& out)
{
    startAsTheProgram();
    return qm::bench::runOnHeadlessScene(kWindowWidth, kWindowHeight, "qm-image-open-scene",
                                         [&](CScene& scene, const qm::bench::HeadlessCanvas& canvas) {
                                             qm::CommandManagerOf(scene);
                                             frame(scene, canvas);
                                             const double start = qm::residentBytes();
                                             qm::restartPeakResident();
                                             if (!scene.ImportImageFile(path, 0, qm::Rect{}))
                                                 return failed("the file was not opened");
                                             frame(scene, canvas);
                                             if (!holdsThePicture(scene, 1))
                                                 return failed("the opened file holds no picture");
                                             out.push_back((qm::peakResidentBytes() - start) / kPictureBytes);
                                             return 0;
                                         }) == 0;
}

// The preview swatch's pixels: {peak in MB}.
bool previewSequence(const std::string& path, std::vector<double>& out)
{
    startAsTheProgram();
    const double start = qm::residentBytes();
    qm::restartPeakResident();
    // As the dialog's swatch asks for it: the header, then the scaled pixels.
    CImageFile image;
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> preview(static_cast<size_t>(kPreviewSide) * kPreviewSide);
    if (!image.Open(path) || !image.GetInfo(x, y, width, height) ||
        !image.ReadScaled(preview.data(), kPreviewSide, kPreviewSide))
        return failed("no preview was made") == 0;
    out.push_back((qm::peakResidentBytes() - start) / kMB);
    return true;
}

// Times one sequence (the child's whole run) and keeps its figures.
void runSequence(benchmark::State& state, bool (*sequence)(const std::string&, std::vector<double>&),
                 const std::vector<Worst*>& figures)
{
    const std::string& path = picturePath();
    if (path.empty()) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        std::vector<double> measured;
        const bool ok =
            inChild([&](std::vector<double>& out) { return sequence(path, out); }, measured, figures.size());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!ok) {
            state.SkipWithError("the sequence failed (no headless GL context, or the picture was not read)");
            return;
        }
        for (size_t i = 0; i < figures.size(); ++i)
            figures[i]->note(measured[i]);
    }
}

void BM_ImportUndoRedo16k(benchmark::State& state)
{
    runSequence(state, importSequence, {&g_importPeak, &g_undoPeak, &g_leftAfterUndo});
}
BENCHMARK(BM_ImportUndoRedo16k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Open16k(benchmark::State& state)
{
    runSequence(state, openSequence, {&g_openPeak});
}
BENCHMARK(BM_Open16k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Preview16k(benchmark::State& state)
{
    runSequence(state, previewSequence, {&g_previewPeak});
}
BENCHMARK(BM_Preview16k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

QM_BENCH_FIGURE("image.import_16k_peak_vs_pixels", [] { return g_importPeak.value; });
QM_BENCH_FIGURE("image.import_16k_undo_peak_vs_pixels", [] { return g_undoPeak.value; });
QM_BENCH_FIGURE("image.import_16k_left_after_undo_GB", [] { return g_leftAfterUndo.value; });
QM_BENCH_FIGURE("image.open_16k_peak_vs_pixels", [] { return g_openPeak.value; });
QM_BENCH_FIGURE("image.preview_16k_peak_MB", [] { return g_previewPeak.value; });

} // namespace
