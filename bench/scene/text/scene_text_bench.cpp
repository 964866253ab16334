// Art text: 2,000 characters of 36-pixel text laid out along a spiral (the
// curve warp), one thread; its outline polygon; and the render of the result
// with an outer edge decoration (milliseconds, its mask fills on the cores). The layout is compared with the least any
// layout must do: FreeType loading the same 2,000 glyph outlines (peer).
#include "bench/scene/text/text_scene.h"
#include "bench/support/bench_ratio.h"
#include "bench/support/headless_renderer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/font/font.h"
#include "bench/support/large_block_heap.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/styled_shape.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/text_ids.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <memory>
#include <string>

namespace {

constexpr size_t kCharacters = 2000;
constexpr int kPixels = 36;

CTextStyle curveStyle(int mode)
{
    CTextStyle s;
    s.m_text = qm::bench::runningText(kCharacters);
    s.m_font.m_height = kPixels;
    s.m_font.m_width = kPixels;
    s.m_pitch = 1.0f;
    s.m_arrangeMode = mode;
    // About as long as the straight text (some 40,000 pixels), so the glyphs
    // keep their proportions: 16 turns of 56 pixels from radius 120.
    s.m_arrangePath = qm::bench::spiralPath(1100.0f, 1100.0f, 120.0f, 56.0f, 64);
    return s;
}

std::unique_ptr<CArtTextShape> laidOut(int mode)
{
    auto shape = std::make_unique<CArtTextShape>();
    shape->SetStyle(curveStyle(mode));
    shape->Layout();
    return shape;
}

void BM_LayoutAlongCurve2000(benchmark::State& state)
{
    CArtTextShape shape;
    shape.SetStyle(curveStyle(qm::kArrangeAlongPath));
    shape.Layout();
    if (shape.GetMaxLineLength() != static_cast<int>(kCharacters) || shape.GetSubPaths().GetSize() < 1000) {
        state.SkipWithError("layout made no glyphs");
        return;
    }
    state.counters["subpaths"] = shape.GetSubPaths().GetSize();
    for (auto _ : state) {
        shape.Layout();
        benchmark::DoNotOptimize(shape.GetSubPaths().GetSize());
    }
}
BENCHMARK(BM_LayoutAlongCurve2000)->Unit(benchmark::kMillisecond);

// For comparison: the same text laid out straight and in the standing envelope.
void BM_LayoutStraight2000(benchmark::State& state)
{
    CArtTextShape shape;
    shape.SetStyle(curveStyle(qm::kArrangeStraight));
    for (auto _ : state) {
        shape.Layout();
        benchmark::DoNotOptimize(shape.GetSubPaths().GetSize());
    }
}
BENCHMARK(BM_LayoutStraight2000)->Unit(benchmark::kMillisecond);

void BM_LayoutStanding2000(benchmark::State& state)
{
    CArtTextShape shape;
    shape.SetStyle(curveStyle(qm::kArrangeStanding));
    for (auto _ : state) {
        shape.Layout();
        benchmark::DoNotOptimize(shape.GetSubPaths().GetSize());
    }
}
BENCHMARK(BM_LayoutStanding2000)->Unit(benchmark::kMillisecond);

// The outline polygon the fill scans, from the laid-out sub-paths.
void BM_OutlinePolygonAlongCurve2000(benchmark::State& state)
{
    auto shape = laidOut(qm::kArrangeAlongPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(shape->BuildOutlinePolygon()->GetContourCount());
}
BENCHMARK(BM_OutlinePolygonAlongCurve2000)->Unit(benchmark::kMillisecond);

// The laid-out text filled with a face and an outer edge (fill mode).
void BM_FillWithEdgeAlongCurve2000(benchmark::State& state)
{
    CGLRenderer* renderer = qm::bench::headlessRenderer();
    qm::GlRenderDevice device(*renderer);
    qm::RenderContext ctx;
    ctx.device = &device;
    CStyledShape styled;
    auto outline = std::make_unique<CCompoundShape>();
    outline->CopyFrom(*laidOut(qm::kArrangeAlongPath));
    styled.m_outline = std::move(outline);
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeOuter;
    edge->m_width = 3.0f;
    edge->m_material.m_color = 0xff2a3f8f;
    styled.m_decorations->Add(std::move(edge));
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xffe0a020;
    styled.m_decorations->Add(std::move(face));
    std::unique_ptr<CPixelBuffer> rendered;
    if (!styled.Render(ctx, rendered) || !rendered) {
        state.SkipWithError("nothing rendered");
        return;
    }
    state.counters["width"] = rendered->Width();
    state.counters["height"] = rendered->Height();
    for (auto _ : state) {
        styled.Render(ctx, rendered);
        benchmark::DoNotOptimize(rendered->Data());
    }
}
BENCHMARK(BM_FillWithEdgeAlongCurve2000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Milliseconds of the whole render (its soft mask fills run in bands on the
// cores, as in the program).
QM_BENCH_TIME("scene_text.render_edge_2000x36px", "BM_FillWithEdgeAlongCurve2000");

// The peer: FreeType loading the 2,000 unhinted outlines of the same face
// and size and walking their points, the floor under any text layout.
struct FreeTypePeer
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;

    FreeTypePeer()
    {
        // The face our font layer picks for the style.
        CFont font;
        qm::FontRequest r;
        r.face = CFontSpec().m_face;
        r.height = -kPixels;
        if (!font.CreateFont(r) || FT_Init_FreeType(&lib) ||
            FT_New_Face(lib, font.GetFace()->file().c_str(), 0, &face)) {
            face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(face, 0, kPixels);
    }
    ~FreeTypePeer()
    {
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }
};

void BM_FreeTypeLoad2000(benchmark::State& state)
{
    static FreeTypePeer peer;
    if (!peer.face) {
        state.SkipWithError("FreeType could not open the face");
        return;
    }
    const std::string text = qm::bench::runningText(kCharacters);
    for (auto _ : state) {
        long points = 0;
        for (char ch : text) {
            if (FT_Load_Char(peer.face, static_cast<unsigned char>(ch), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
                continue;
            const FT_Outline& o = peer.face->glyph->outline;
            for (int i = 0; i < o.n_points; ++i)
                points += o.points[i].x ^ o.points[i].y;
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_FreeTypeLoad2000)->Unit(benchmark::kMillisecond);

QM_BENCH_RATIO("scene_text.curve_layout_2000x36px.vs_freetype_load", "BM_LayoutAlongCurve2000", "BM_FreeTypeLoad2000");

} // namespace
