// Gradient fills against cairo's on the same size, single-threaded, and the
// lit bevel of a large mask (time only).
#include "bench/support/bench_ratio.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/shading/effect_params.h"
#include "render/shading/mask_effects.h"
#include "render/shading/vary_color.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Times three things: gradient fills through qm::renderGradient, the same gradients painted by
// cairo, and a lit bevel on a generated mask. Both gradient benchmarks take their stops from
// benchGradient and paint the same size, so their times can be divided in the ratios registered at
// the end. After its timed loop each benchmark inspects the pixels and reports an error when the
// drawing had no visible effect, so a call that does nothing cannot pass as a fast one.
constexpr int kFillWidth = 4000;
constexpr int kFillHeight = 3000;
constexpr int kBevelSize = 2000;

// The default five-stop gradient as a line (45 degrees) or a circle.
CVaryColor benchGradient(int type)
{
    CVaryColor g;
    g.m_type = type;
    return g;
}

// Both ends of the fill must differ and be opaque, or the fill did nothing.
bool looksFilled(const uint32_t* px, size_t n)
{
    // Compares the first pixel with one inside the picture: for 12,000,000 pixels the index is
    // 6,001,333, which is row 1500, column 1333. Only the last pixel's alpha is tested, not its
    // colour.
    return (px[0] >> 24) == 0xff && (px[n - 1] >> 24) == 0xff && px[0] != px[n / 2 + kFillWidth / 3];
}

void BM_GradientFill(benchmark::State& state)
{
    const CVaryColor g = benchGradient(static_cast<int>(state.range(0)));
    // The vector starts zeroed, so a pixel that was never written has alpha 0 and fails
    // looksFilled.
    std::vector<uint32_t> px(static_cast<size_t>(kFillWidth) * kFillHeight);
    for (auto _ : state) {
        qm::renderGradient(g, kFillWidth, kFillHeight, px.data());
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
    if (!looksFilled(px.data(), px.size()))
        state.SkipWithError("gradient fill left the buffer flat");
}
BENCHMARK(BM_GradientFill)->Arg(kGradientLine)->Arg(kGradientCircle)->Unit(benchmark::kMillisecond);

void addStops(cairo_pattern_t* p, const CVaryColor& g)
{
    for (int i = 0; i < g.m_count; ++i) {
        const uint32_t c = g.m_colors[i];
        // Stops are packed with alpha in the top byte, then red, green and blue; cairo wants each
        // channel as 0 to 1, alpha last.
        cairo_pattern_add_color_stop_rgba(p, g.m_positions[i], ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
}

void BM_CairoGradientFill(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const CVaryColor g = benchGradient(type);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFillWidth, kFillHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* pattern = nullptr;
    if (type == kGradientLine) {
        // 45 degrees with y up: from the bottom-left to the top-right corner's projection.
        const double len = (kFillWidth + kFillHeight) * std::sqrt(0.5);
        // len is 7000 * 0.7071, about 4950, so dx is 3500 and the line ends at (3500, -500), level
        // with the top-right corner along the gradient.
        const double dx = len * std::sqrt(0.5);
        pattern = cairo_pattern_create_linear(0, kFillHeight, dx, kFillHeight - dx);
    } else {
        const double cx = kFillWidth / 2.0, cy = kFillHeight / 2.0;
        // The radius is hypot(2000, 1500) = 2500, so the last stop falls exactly on the corners.
        pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::hypot(cx, cy));
    }
    addStops(pattern, g);
    cairo_set_source(cr, pattern);
    // SOURCE replaces the destination instead of blending over the previous iteration's result.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    // Rows of this format at this width have no padding, so the surface can be read as one flat
    // array; the flush must come first.
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    if (!looksFilled(px, static_cast<size_t>(kFillWidth) * kFillHeight))
        state.SkipWithError("cairo fill left the buffer flat");
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoGradientFill)->Arg(kGradientLine)->Arg(kGradientCircle)->Unit(benchmark::kMillisecond);

// A rounded blob with a soft edge, like a shape's coverage mask.
CMaskBuffer bevelMask()
{
    CMaskBuffer m(kBevelSize, kBevelSize);
    const float c = kBevelSize / 2.0f;
    for (int y = 0; y < kBevelSize; ++y)
        for (int x = 0; x < kBevelSize; ++x) {
            // d is about 900 at the centre and 0 on the ellipse's edge; coverage ramps while d
            // goes from 0 to 1, so 0.5 gives 127.
            const float d = c * 0.9f - std::hypot(x - c, (y - c) * 1.3f);
            m.Data()[static_cast<size_t>(y) * kBevelSize + x] =
                d <= 0 ? 0 : (d >= 1 ? 255 : static_cast<uint8_t>(d * 255));
        }
    return m;
}

void BM_LitBevel(benchmark::State& state)
{
    const CMaskBuffer mask = bevelMask();
    const CLightSetup setup(kEffect3DStyle);
    CPixelBuffer pixels(qm::Rect{0, 0, kBevelSize, kBevelSize});
    CPixelBuffer acc(qm::Rect{0, 0, kBevelSize, kBevelSize});
    for (auto _ : state) {
        // Refilling both buffers is kept off the clock, and every iteration starts from the same
        // state.
        state.PauseTiming();
        pixels.Fill(0xff8060a0);
        acc.Fill(0);
        state.ResumeTiming();
        ApplyLightEffect(setup, pixels, mask, acc);
        benchmark::ClobberMemory();
    }
    const uint32_t centre = acc.Data()[static_cast<size_t>(kBevelSize / 2) * kBevelSize + kBevelSize / 2];
    if ((centre >> 24) != 0xff)
        state.SkipWithError("bevel left the centre empty");
}
BENCHMARK(BM_LitBevel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The suffix is the Arg value, so the names must follow the gradient type constants.
QM_BENCH_RATIO("gradient.linear4000x3000.vs_cairo", "BM_GradientFill/0", "BM_CairoGradientFill/0");
QM_BENCH_RATIO("gradient.radial4000x3000.vs_cairo", "BM_GradientFill/1", "BM_CairoGradientFill/1");
