// The anti-aliased outline fill against AGG's scanline rasterizer (gray8) and
// cairo (A8 surface): same outlines, same 8-bit mask size, single thread.
#include "bench/support/bench_ratio.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"

#include <agg_conv_curve.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// One outline in pixels: contours of lines and single quadratic pieces.
struct Op
{
    // When this is false, cx and cy are filled with 0 and the converters below do not read them.
    bool quad;
    double cx, cy; // control point of a quadratic piece
    double x, y;
};
struct Contour
{
    // Start point of the contour. The builders end ops with a piece that returns exactly to it, so
    // the closing edge is stored explicitly and is not left to a rasterizer.
    double sx, sy;
    std::vector<Op> ops;
};
struct Shape
{
    // Used in the sanity printout only; the benchmarks select a shape by its index in shapes().
    const char* name;
    int width, height;
    std::vector<Contour> contours;
};

// Turns a point list into a closed contour of straight lines. The list must not be empty, because
// its first point becomes the start; 256 points give 255 lines between them plus one back to the
// start.
Contour polygon(const std::vector<std::pair<double, double>>& pts)
{
    Contour c{pts[0].first, pts[0].second, {}};
    for (size_t i = 1; i < pts.size(); ++i)
        c.ops.push_back({false, 0, 0, pts[i].first, pts[i].second});
    c.ops.push_back({false, 0, 0, c.sx, c.sy});
    return c;
}

Shape disc()
{
    std::vector<std::pair<double, double>> pts;
    // 256 short edges at radius 470 around (500, 500) span 30 to 970, which leaves a margin inside
    // the 1000 x 1000 mask.
    for (int i = 0; i < 256; ++i) {
        const double a = 2 * M_PI * i / 256;
        pts.push_back({500 + 470 * std::cos(a), 500 + 470 * std::sin(a)});
    }
    return {"disc1000", 1000, 1000, {polygon(pts)}};
}

Shape star()
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * M_PI * i / 2000;
        // Alternating radii make 1,000 spikes from 2,000 vertices. The tips reach 1380 from (2000,
        // 1500), so y runs from 120 to 2880 and nothing is clipped by the 4000 x 3000 mask.
        const double r = i % 2 ? 600 : 1380;
        pts.push_back({2000 + r * std::cos(a), 1500 + r * std::sin(a)});
    }
    return {"star4000x3000", 4000, 3000, {polygon(pts)}};
}

// Asks fontconfig for the best match and returns its file path, or an empty string when there is
// none. The match can be another font than the one named, so glyph shapes and timings may differ
// between machines.
std::string fontFile()
{
    FcInit();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    std::string out;
    FcChar8* file = nullptr;
    // The string belongs to the matched pattern, so it is copied into out before that pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        out = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return out;
}

// 200 glyphs of a system font at 40 pixels, 20 to a row.
Shape glyphs()
{
    Shape s{"glyphs200", 1000, 600, {}};
    FT_Library lib;
    FT_Face face;
    const std::string file = fontFile();
    // The tests run in this order because FT_New_Face needs both the library and a path. On
    // failure the shape has no contours; AGG's sum is then zero, and sane() rejects it.
    if (FT_Init_FreeType(&lib) || file.empty() || FT_New_Face(lib, file.c_str(), 0, &face))
        return s;
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face, 0, 40);
    const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&@%$#?";
    struct Ctx
    {
        // FreeType hands this back to the callbacks as a plain pointer. The callbacks cannot
        // capture anything, since they must convert to C function pointers, so the target shape
        // and the glyph's origin travel here.
        Shape* shape;
        double ox, oy;
    } ctx{&s, 0, 0};
    FT_Outline_Funcs funcs{};
    // FreeType gives 26.6 fixed-point units with y pointing up, while the masks have y pointing
    // down. With the origin at (20, 60), the point (640, 1280) is 10 right and 20 up, so it lands
    // on (30, 40). Returning 0 lets the walk go on.
    funcs.move_to = [](const FT_Vector* to, void* u) {
        Ctx* c = static_cast<Ctx*>(u);
        double x, y;
        x = c->ox + to->x / 64.0;
        y = c->oy - to->y / 64.0;
        c->shape->contours.push_back({x, y, {}});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        Ctx* c = static_cast<Ctx*>(u);
        c->shape->contours.back().ops.push_back({false, 0, 0, c->ox + to->x / 64.0, c->oy - to->y / 64.0});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* ctrl, const FT_Vector* to, void* u) {
        Ctx* c = static_cast<Ctx*>(u);
        c->shape->contours.back().ops.push_back(
            {true, c->ox + ctrl->x / 64.0, c->oy - ctrl->y / 64.0, c->ox + to->x / 64.0, c->oy - to->y / 64.0});
        return 0;
    };
    // Op holds only lines and quadratics, so a cubic piece becomes a straight line to its end
    // point. The rasterizers still receive the same outline as each other.
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* u) {
        Ctx* c = static_cast<Ctx*>(u);
        c->shape->contours.back().ops.push_back({false, 0, 0, c->ox + to->x / 64.0, c->oy - to->y / 64.0});
        return 0;
    };
    const size_t n = std::strlen(text);
    for (int i = 0; i < 200; ++i) {
        // A character that fails to load leaves its cell empty. Hinting is off, so the outline
        // keeps its unrounded shape.
        if (FT_Load_Char(face, static_cast<FT_ULong>(text[i % n]), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
            continue;
        // Cells are 48 wide and 54 high. The last glyph, i = 199, has its origin at x = 20 + 19 *
        // 48 = 932 and y = 60 + 9 * 54 = 546, inside the 1000 x 600 mask.
        ctx.ox = 20 + (i % 20) * 48;
        ctx.oy = 60 + (i / 20) * 54;
        // Marks where this glyph's contours begin, so the loop below closes only those.
        const size_t before = s.contours.size();
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &ctx);
        for (size_t k = before; k < s.contours.size(); ++k) {
            Contour& c = s.contours[k];
            // Exact comparison is enough here: equal fixed-point coordinates go through the same
            // arithmetic and give equal doubles. The test avoids adding a zero-length edge to a
            // contour that already returns to its start.
            if (c.ops.empty() || c.ops.back().x != c.sx || c.ops.back().y != c.sy)
                c.ops.push_back({false, 0, 0, c.sx, c.sy});
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return s;
}

const std::vector<Shape>& shapes()
{
    // The position in this list is the benchmark argument: 0 is the disc, 1 the star, 2 the
    // glyphs. Reordering it would silently change what the ratios at the end measure. It is built
    // on the first call, which sane() makes during static initialisation.
    static const std::vector<Shape> all = {disc(), star(), glyphs()};
    return all;
}

// ---- Ours -------------------------------------------------------------------------------

std::unique_ptr<COutlinePolygon> toPolygon(const Shape& s)
{
    auto poly = std::make_unique<COutlinePolygon>();
    // The polygon takes 16 units per pixel, so x = 500 is passed as 8000. AGG and cairo get the
    // same outlines in plain pixels.
    const float u = 16.0f;
    for (const Contour& c : s.contours) {
        qm::ContourBuilder b(CPointF(static_cast<float>(c.sx) * u, static_cast<float>(c.sy) * u));
        for (const Op& op : c.ops) {
            if (op.quad) {
                // A quadratic piece is passed as its control point followed by its end point; the
                // start is the builder's current point.
                const CPointF run[] = {CPointF(static_cast<float>(op.cx) * u, static_cast<float>(op.cy) * u),
                                       CPointF(static_cast<float>(op.x) * u, static_cast<float>(op.y) * u)};
                b.quadRun(run, 2);
            } else {
                b.lineTo(CPointF(static_cast<float>(op.x) * u, static_cast<float>(op.y) * u));
            }
        }
        poly->AddContour(b.close().build());
    }
    return poly;
}

// The start value sets the type in which accumulate adds. With a plain int, a fully covered star
// mask of 12,000,000 bytes at 255 would reach 3,060,000,000 and overflow.
uint64_t sumOf(const uint8_t* p, size_t n)
{
    return std::accumulate(p, p + n, uint64_t(0));
}

// Times the fill alone: the outline is converted and the mask allocated before the loop. The
// softness is the only thing that differs between the two benchmarks built on it.
void oursFill(benchmark::State& state, float softness)
{
    const Shape& s = shapes()[static_cast<size_t>(state.range(0))];
    auto poly = toPolygon(s);
    CMaskBuffer mask;
    mask.Allocate(s.width, s.height, 0);
    for (auto _ : state) {
        // Clearing is part of the timed work here and in the AGG and cairo loops, so the ratios
        // compare the same job. It also keeps the coverage below that of a single fill.
        std::memset(mask.Data(), 0, mask.ByteCount());
        poly->FillMask(mask, 1, softness, 0, 0, 0);
        benchmark::DoNotOptimize(mask.Data());
    }
    // Covered area in whole pixels, from the mask of the last pass: values 255, 255 and 128 add up
    // to about 2.5 pixels. It lets the fills be compared for result as well as for speed.
    state.counters["coverage"] = static_cast<double>(sumOf(mask.Data(), mask.ByteCount())) / 255.0;
}

void BM_OursFill(benchmark::State& state)
{
    oursFill(state, 0);
}
void BM_OursFillSoft10(benchmark::State& state)
{
    oursFill(state, 10);
}

// ---- AGG --------------------------------------------------------------------------------

void BM_AggFill(benchmark::State& state)
{
    const Shape& s = shapes()[static_cast<size_t>(state.range(0))];
    agg::path_storage path;
    for (const Contour& c : s.contours) {
        path.move_to(c.sx, c.sy);
        for (const Op& op : c.ops) {
            if (op.quad)
                path.curve3(op.cx, op.cy, op.x, op.y);
            else
                path.line_to(op.x, op.y);
        }
        path.close_polygon();
    }
    std::vector<uint8_t> buf(static_cast<size_t>(s.width) * s.height);
    // Rows are packed without padding, so the stride equals the width and the whole buffer can be
    // summed in one go.
    agg::rendering_buffer rbuf(buf.data(), static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), s.width);
    agg::pixfmt_gray8 pf(rbuf);
    agg::renderer_base<agg::pixfmt_gray8> rb(pf);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> ren(rb);
    // Full white at full opacity over a zeroed buffer leaves the coverage itself in each byte,
    // which makes the sum comparable with the mask's.
    ren.color(agg::gray8(255));
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_p8 sl;
    // Flattens the quadratics as the rasterizer pulls vertices in add_path, so curve subdivision
    // is inside the timed loop.
    agg::conv_curve<agg::path_storage> curve(path);
    for (auto _ : state) {
        std::memset(buf.data(), 0, buf.size());
        // Drops the cells of the previous pass, so the path is rasterized from scratch.
        ras.reset();
        ras.add_path(curve);
        agg::render_scanlines(ras, sl, ren);
        benchmark::DoNotOptimize(buf.data());
    }
    state.counters["coverage"] = static_cast<double>(sumOf(buf.data(), buf.size())) / 255.0;
}

// ---- cairo -------------------------------------------------------------------------------

void BM_CairoFill(benchmark::State& state)
{
    const Shape& s = shapes()[static_cast<size_t>(state.range(0))];
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, s.width, s.height);
    cairo_t* cr = cairo_create(surf);
    for (const Contour& c : s.contours) {
        cairo_move_to(cr, c.sx, c.sy);
        // Current point, needed because the cubic's first control point depends on where the piece
        // starts. From (0, 0) with control (3, 6) to (6, 0), the cubic's controls are (2, 4) and
        // (4, 4).
        double px = c.sx, py = c.sy;
        for (const Op& op : c.ops) {
            if (op.quad) {
                // The quadratic as the cubic with the same curve.
                cairo_curve_to(cr, px + 2.0 / 3 * (op.cx - px), py + 2.0 / 3 * (op.cy - py),
                               op.x + 2.0 / 3 * (op.cx - op.x), op.y + 2.0 / 3 * (op.cy - op.y), op.x, op.y);
            } else {
                cairo_line_to(cr, op.x, op.y);
            }
            px = op.x;
            py = op.y;
        }
        cairo_close_path(cr);
    }
    // cairo_fill consumes the current path, so a copy is kept and appended again in each pass. The
    // original is cleared, or the first pass would fill the outline twice over.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    // Cairo may pad its rows, so the stride can exceed the width. Clearing covers the padding; the
    // sum at the end skips it row by row.
    const int stride = cairo_image_surface_get_stride(surf);
    for (auto _ : state) {
        // Cairo requires a flush before its pixels are touched directly and mark_dirty after they
        // are changed.
        cairo_surface_flush(surf);
        std::memset(cairo_image_surface_get_data(surf), 0, static_cast<size_t>(stride) * s.height);
        cairo_surface_mark_dirty(surf);
        cairo_append_path(cr, path);
        // The default source is opaque black, and an A8 surface stores only alpha, so a fully
        // covered pixel becomes 255.
        cairo_fill(cr);
        cairo_surface_flush(surf);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surf));
    }
    uint64_t sum = 0;
    for (int y = 0; y < s.height; ++y)
        sum +=
            sumOf(cairo_image_surface_get_data(surf) + static_cast<size_t>(y) * stride, static_cast<size_t>(s.width));
    state.counters["coverage"] = static_cast<double>(sum) / 255.0;
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
}

// Sanity before timing: ours and AGG agree on the covered area within 3%. Ours
// is a little lower by design: a pixel where a span starts and runs on counts
// 15 of 16 sub-samples, which shows most on small glyphs.
bool sane()
{
    // Repeats the untimed parts of oursFill, with softness 0, and of BM_AggFill for each shape,
    // then compares the two sums. It stops at the first shape that fails, so later ones are not
    // printed.
    for (size_t i = 0; i < shapes().size(); ++i) {
        const Shape& s = shapes()[i];
        auto poly = toPolygon(s);
        CMaskBuffer mask;
        mask.Allocate(s.width, s.height, 0);
        poly->FillMask(mask, 1, 0, 0, 0, 0);
        const double ours = static_cast<double>(sumOf(mask.Data(), mask.ByteCount()));
        agg::path_storage path;
        for (const Contour& c : s.contours) {
            path.move_to(c.sx, c.sy);
            for (const Op& op : c.ops)
                op.quad ? path.curve3(op.cx, op.cy, op.x, op.y) : path.line_to(op.x, op.y);
            path.close_polygon();
        }
        std::vector<uint8_t> buf(static_cast<size_t>(s.width) * s.height, 0);
        agg::rendering_buffer rbuf(buf.data(), static_cast<unsigned>(s.width), static_cast<unsigned>(s.height),
                                   s.width);
        agg::pixfmt_gray8 pf(rbuf);
        agg::renderer_base<agg::pixfmt_gray8> rb(pf);
        agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> ren(rb);
        ren.color(agg::gray8(255));
        agg::rasterizer_scanline_aa<> ras;
        agg::scanline_p8 sl;
        agg::conv_curve<agg::path_storage> curve(path);
        ras.add_path(curve);
        agg::render_scanlines(ras, sl, ren);
        const double peer = static_cast<double>(sumOf(buf.data(), buf.size()));
        // The difference is relative to AGG's sum: 97.5 against 100 is 2.5% and passes, 96 is 4%
        // and fails. The lower bound of 1 avoids dividing by zero; the test below rejects an empty
        // AGG fill by itself.
        const double rel = std::fabs(ours - peer) / std::max(peer, 1.0);
        std::printf("sanity %s: ours %.0f agg %.0f (%.2f%%)\n", s.name, ours / 255, peer / 255, rel * 100);
        if (peer <= 0 || rel > 0.03)
            return false;
    }
    return true;
}
// Its initialiser runs the check before the benchmarks start. The value is true either way: a
// disagreement is printed and the timings still run.
const bool kSane = [] {
    if (!sane())
        std::printf("sanity check FAILED: fills disagree\n");
    return true;
}();

} // namespace

// The range includes both ends, so it registers /0, /1 and /2, the suffixes that the ratios below
// refer to.
BENCHMARK(BM_OursFill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursFillSoft10)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AggFill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

QM_BENCH_RATIO("fill.disc1000.vs_agg", "BM_OursFill/0", "BM_AggFill/0");
QM_BENCH_RATIO("fill.disc1000.vs_cairo", "BM_OursFill/0", "BM_CairoFill/0");
QM_BENCH_RATIO("fill.star4000x3000.vs_agg", "BM_OursFill/1", "BM_AggFill/1");
QM_BENCH_RATIO("fill.star4000x3000.vs_cairo", "BM_OursFill/1", "BM_CairoFill/1");
QM_BENCH_RATIO("fill.glyphs200.vs_agg", "BM_OursFill/2", "BM_AggFill/2");
QM_BENCH_RATIO("fill.glyphs200.vs_cairo", "BM_OursFill/2", "BM_CairoFill/2");
// Compares our fill with itself, softness 10 against 0, to show what the soft edge costs on each
// shape.
QM_BENCH_RATIO("fill.disc1000.soft10_vs_hard", "BM_OursFillSoft10/0", "BM_OursFill/0");
QM_BENCH_RATIO("fill.star4000x3000.soft10_vs_hard", "BM_OursFillSoft10/1", "BM_OursFill/1");
QM_BENCH_RATIO("fill.glyphs200.soft10_vs_hard", "BM_OursFillSoft10/2", "BM_OursFill/2");
