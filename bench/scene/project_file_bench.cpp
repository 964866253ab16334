// Saving and loading a project of 200 decorated vector objects (stars,
// ellipses and curves) and one 4000 x 3000 paint object holding a photo-like
// picture, through the project file as the program does it (temporary file,
// flushed to the disk, renamed over the old one; a load reads everything
// before it replaces the picture). Beside each, the paint object's pixels
// deflated and inflated on their own: the ratio lines give the share of
// the save and of the load spent in compression. No peer library reads or
// writes this format, so the figures are our own.
#include "bench/support/bench_ratio.h"
#include "bench/support/decorated_objects.h"
#include "bench/support/photo_pixels.h"
#include "platform/data_folder.h"
#include "bench/support/large_block_heap.h"
#include "scene/objects/painter_codec.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kVectorObjects = 200;

const std::vector<uint8_t>& photo()
{
    static const std::vector<uint8_t> p = qm::bench::photoPixels(kWidth, kHeight);
    return p;
}

// The picture, a data folder of the run's own and the file's place.
struct ProjectScene
{
    ProjectScene()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
        qm::SetAppDirOverride(folder);
        path = folder + "/picture.qmw";
        scene = std::make_unique<CScene>();
        const int size[2] = {kWidth, kHeight};
        scene->SetCanvasSize(size);
        CPixelBuffer px(qm::Rect{0, 0, kWidth, kHeight});
        std::memcpy(px.Data(), photo().data(), photo().size());
        auto painter = std::make_unique<CPainterObject>();
        painter->CreateFromPixels(std::move(px));
        painter->Refresh();
        scene->AddObject(std::move(painter));
        for (int i = 0; i < kVectorObjects; ++i) {
            std::unique_ptr<CGraphObject> o = qm::bench::decoratedVectorObject(i, kWidth, kHeight);
            o->Refresh();
            scene->AddObject(std::move(o));
        }
    }
    ~ProjectScene()
    {
        scene.reset();
        qm::SetAppDirOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
    std::unique_ptr<CScene> scene;
};

ProjectScene& project()
{
    static ProjectScene s;
    return s;
}

double fileBytes(const std::string& path)
{
    struct stat st
    {};
    return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
}

void BM_ProjectSave(benchmark::State& state)
{
    ProjectScene& p = project();
    for (auto _ : state)
        if (!p.scene->SaveProject(p.path))
            state.SkipWithError("the project could not be saved");
    state.counters["file_bytes"] = fileBytes(p.path);
}

void BM_ProjectLoad(benchmark::State& state)
{
    ProjectScene& p = project();
    if (!p.scene->SaveProject(p.path)) {
        state.SkipWithError("the project could not be saved");
        return;
    }
    for (auto _ : state)
        if (!p.scene->OpenFile(p.path))
            state.SkipWithError("the project could not be opened");
    if (p.scene->GetObjectCount() != kVectorObjects + 1)
        state.SkipWithError("the loaded picture lost objects");
}

void BM_PaintPixelsDeflate(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = qm::deflatePainterPixels(photo().data(), photo().size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_PaintPixelsInflate(benchmark::State& state)
{
    const std::vector<uint8_t> stream = qm::deflatePainterPixels(photo().data(), photo().size());
    std::vector<uint8_t> out(photo().size());
    std::string error;
    for (auto _ : state) {
        if (!qm::inflatePainterPixels(stream.data(), stream.size(), out.data(), out.size(), error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    if (out != photo())
        state.SkipWithError("inflated bytes differ");
}

} // namespace

BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PaintPixelsDeflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PaintPixelsInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

QM_BENCH_RATIO("project.save200+4000x3000.deflate_share", "BM_PaintPixelsDeflate", "BM_ProjectSave");
QM_BENCH_RATIO("project.load200+4000x3000.inflate_share", "BM_PaintPixelsInflate", "BM_ProjectLoad");
