// The selection area on a 4000 x 3000 picture: the mask of a traced
// selection of about 10,000 vertices, feathered by 16 (and hard, for
// comparison), and the marching-ants outline redrawn while the view pans.
// One thread. The feathered mask is compared with OpenCV doing the same
// work (anti-aliased polygon fill, Gaussian blur of the matching width) when
// OpenCV is installed (scripts/install-bench-deps).
#include "bench/scene/selection/selection_host.h"
#include "bench/support/bench_ratio.h"
#include "geometry/raster/blur.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/scene_form.h"
#include "platform/gl/headless_gl.h"
#include "platform/gl_api.h"
#include "scene/selection/selection_area.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#ifdef QM_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr int kFeather = 16;
// The canvas window the outline is drawn into.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 1024;

// A wobbly blob as the magic wand would trace it: an ellipse whose radius
// swings with the angle, traced along the pixel edges.
std::vector<qm::IntPolygon> tracedBlob()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kPictureWidth) * kPictureHeight, 0);
    const double cx = 2000.0, cy = 1500.0;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const double dx = (x - cx) / 1330.0, dy = (y - cy) / 880.0;
            const double angle = std::atan2(dy, dx);
            const double r =
                1.0 + 0.06 * std::sin(7.0 * angle) + 0.03 * std::sin(23.0 * angle) + 0.012 * std::sin(211.0 * angle);
            if (dx * dx + dy * dy < r * r)
                pixels[static_cast<size_t>(y) * kPictureWidth + x] = 255;
        }
    }
    std::vector<qm::IntPolygon> outlines;
    TraceMaskOutlines(pixels.data(), kPictureWidth, kPictureHeight, outlines);
    return outlines;
}

struct Scene
{
    qm::bench::FixedAreaHost host{kPictureWidth, kPictureHeight};
    CSelectionArea area{host};
    int vertices = 0;

    Scene()
    {
        area.SetFromOutlines(tracedBlob(), CPointF(0.0f, 0.0f));
        for (const CPointFArray& polygon : area.GetPolygons())
            vertices += polygon.GetSize();
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

uint64_t sumOf(const uint8_t* p, size_t n)
{
    return std::accumulate(p, p + n, uint64_t(0));
}

void maskBenchmark(benchmark::State& state, int feather)
{
    Scene& s = scene();
    s.host.feather = feather;
    for (auto _ : state) {
        s.area.Rebuild(0);
        benchmark::DoNotOptimize(s.area.GetMask()->Data());
    }
    const CMaskBuffer& mask = *s.area.GetMask();
    // A blob of about 0.9 x pi x 1330 x 880 pixels: the mask must hold it.
    const double area = double(sumOf(mask.Data(), mask.ByteCount())) / 255.0;
    if (area < 3.0e6 || area > 4.0e6)
        state.SkipWithError("the mask does not hold the blob");
    state.counters["vertices"] = s.vertices;
    state.counters["mask_width"] = mask.m_width;
    state.counters["mask_height"] = mask.m_height;
}

void BM_SelectionFeatherMask(benchmark::State& state)
{
    maskBenchmark(state, kFeather);
}
BENCHMARK(BM_SelectionFeatherMask)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionHardMask(benchmark::State& state)
{
    maskBenchmark(state, 0);
}
BENCHMARK(BM_SelectionHardMask)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QM_BENCH_OPENCV
// The same work in OpenCV: the polygons filled anti-aliased (1/16 pixel
// precision) over the grown bounds, then a Gaussian of the kernel's width.
void BM_OpenCvFeatherMask(benchmark::State& state)
{
    cv::setNumThreads(0);
    Scene& s = scene();
    constexpr int kShift = 4;
    constexpr int kMargin = kFeather + 2;
    std::vector<std::vector<cv::Point>> contours;
    int left = kPictureWidth, top = kPictureHeight, right = 0, bottom = 0;
    for (const CPointFArray& polygon : s.area.GetPolygons()) {
        auto& c = contours.emplace_back();
        for (const CPointF& p : polygon) {
            c.emplace_back(static_cast<int>(std::lround(p.x * 16)), static_cast<int>(std::lround(p.y * 16)));
            left = std::min(left, static_cast<int>(p.x));
            top = std::min(top, static_cast<int>(p.y));
            right = std::max(right, static_cast<int>(p.x));
            bottom = std::max(bottom, static_cast<int>(p.y));
        }
    }
    const cv::Point origin((left - kMargin) * 16, (top - kMargin) * 16);
    for (auto& c : contours)
        for (cv::Point& p : c)
            p -= origin;
    const int width = right - left + 2 * kMargin;
    const int height = bottom - top + 2 * kMargin;
    int taps[kGaussianTapCount];
    const int n = MakeGaussianKernel(taps, kFeather);
    const int a = (14 * kFeather + 48) * (14 * kFeather + 48) / 961;
    const double sigma = std::sqrt(a / 2.0);
    cv::Mat mask(height, width, CV_8UC1);
    cv::Mat blurred(height, width, CV_8UC1);
    for (auto _ : state) {
        mask.setTo(0);
        cv::fillPoly(mask, contours, cv::Scalar(255), cv::LINE_AA, kShift);
        cv::GaussianBlur(mask, blurred, cv::Size(2 * n - 1, 2 * n - 1), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    const double area = cv::sum(blurred)[0] / 255.0;
    if (area < 3.0e6 || area > 4.0e6)
        state.SkipWithError("OpenCV lost the blob");
}
BENCHMARK(BM_OpenCvFeatherMask)->Unit(benchmark::kMillisecond)->UseRealTime();
QM_BENCH_RATIO("selection.feather16_mask4000x3000.vs_opencv", "BM_SelectionFeatherMask", "BM_OpenCvFeatherMask");
#endif

// One redraw of a panning view: the picture at zoom 0.25 moved by a few
// pixels each frame, the outline drawn dashed and animated, then finished.
void panStep(qm::bench::FixedAreaHost& host, int frame)
{
    host.form.SetZoom(0.25f);
    host.form.SetZoomCenter(CPointF(kPictureWidth / 2.0f, kPictureHeight / 2.0f));
    host.form.SetPanOffset(
        CPointF(-1360.0f + static_cast<float>(frame % 97) * 3.0f, -1000.0f + static_cast<float>(frame % 89) * 2.0f));
}

void BM_SelectionAntsRedrawPan(benchmark::State& state)
{
    qm::HeadlessGlContext context;
    if (!context.create(kWindowWidth, kWindowHeight)) {
        state.SkipWithError("no headless GL context");
        return;
    }
    qm::LoadWindowPixelView(qm::CurrentGl(), kWindowWidth, kWindowHeight);
    qm::CurrentGl().enable(qm::kGlBlend);
    Scene& s = scene();
    s.area.SetHoverOutline(1);
    s.area.Draw(1); // the union is made once, before the view moves
    int frame = 0;
    for (auto _ : state) {
        panStep(s.host, frame++);
        s.area.Draw(1);
        glFinish();
    }
    s.area.SetHoverOutline(0);
    state.counters["outline_vertices"] = [&] {
        size_t n = 0;
        for (const auto& ring : s.area.GetOutlineCache())
            n += ring->m_points.size();
        return static_cast<double>(n);
    }();
}
BENCHMARK(BM_SelectionAntsRedrawPan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same redraw with the GL seam ignoring every call: our share of it
// (the cache check and the vertex stream).
void BM_SelectionAntsRedrawPanNoDriver(benchmark::State& state)
{
    Scene& s = scene();
    s.area.Draw(1);
    int frame = 0;
    for (auto _ : state) {
        panStep(s.host, frame++);
        s.area.Draw(1);
    }
}
BENCHMARK(BM_SelectionAntsRedrawPanNoDriver)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
