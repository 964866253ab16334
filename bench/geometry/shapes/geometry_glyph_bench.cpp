// Glyph outlines through the font layer against FreeType called directly
// (load and walk the outline), both with a face opened once.

#include "bench/support/bench_ratio.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/shapes/glyph_outline.h"
#include "platform/font/font.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>
#include <vector>

namespace {

// Used both in the font request and for FreeType's pixel size, so the two sides load glyphs at one
// size.
constexpr int kEmPixels = 144;
const char* const kText = "Quillmarrow paints with words: glyph outlines become shapes, "
                          "shapes become masks, masks become pixels. The quick brown fox jumps over "
                          "the lazy dog 0123456789 times; QUILLMARROW & co. (2024) #1!";

CFont& benchFont()
{
    // Created once on first use and then shared, so opening the font is not part of any timing
    // loop.
    static CFont font = [] {
        CFont f;
        qm::FontRequest r;
        r.face = "DejaVu Sans";
        r.height = -kEmPixels;
        f.CreateFont(r);
        return f;
    }();
    return font;
}

std::string twoHundred()
{
    std::string s;
    // kText has 193 characters, so it is appended twice and cut to 200: the whole text and then
    // its first 7 characters again.
    while (s.size() < 200)
        s += kText;
    s.resize(200);
    return s;
}

void BM_GlyphOutline(benchmark::State& state)
{
    CFont& font = benchFont();
    COutlinePolygon poly;
    int cell[4];
    // Checks before timing that real work is done: a g has an outer contour and the bowl's hole,
    // here two in all. A missing font or an empty outline is reported instead of being timed as a
    // very fast result.
    if (BuildGlyphOutlines(poly, 'g', &font, cell, 0) != 1 || poly.GetContourCount() != 2) {
        state.SkipWithError("no outline for g");
        return;
    }
    for (auto _ : state) {
        BuildGlyphOutlines(poly, 'g', &font, cell, 0);
        benchmark::DoNotOptimize(poly.GetContourCount());
    }
}
BENCHMARK(BM_GlyphOutline)->Unit(benchmark::kMicrosecond);

void BM_GlyphOutlineText(benchmark::State& state)
{
    CFont& font = benchFont();
    const std::string text = twoHundred();
    int cell[4];
    for (auto _ : state) {
        int contours = 0;
        for (char ch : text) {
            // Here a new polygon is made per character, so its construction and destruction are
            // timed too; the single-glyph benchmark reuses one.
            COutlinePolygon poly;
            BuildGlyphOutlines(poly, static_cast<unsigned char>(ch), &font, cell, 0);
            contours += poly.GetContourCount();
        }
        benchmark::DoNotOptimize(contours);
    }
}
BENCHMARK(BM_GlyphOutlineText)->Unit(benchmark::kMillisecond);

// The peer: FreeType's own load of the same unhinted outline, walked into a
// point list (the least a caller needs to get the outline out).
struct FreeTypePeer
{
    // Both handles start as null so that the destructor can tell what was opened, including when
    // the constructor gives up halfway.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;

    FreeTypePeer()
    {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        FcChar8* file = nullptr;
        std::string path;
        // The path is copied while the pattern that owns the string still exists.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = reinterpret_cast<const char*>(file);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pat);
        // Any failure leaves face null, which is what the benchmarks test before they call
        // outline(). The library, if it was opened, is still released by the destructor.
        if (FT_Init_FreeType(&lib) || path.empty() || FT_New_Face(lib, path.c_str(), 0, &face)) {
            face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(face, 0, kEmPixels);
    }
    ~FreeTypePeer()
    {
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }

    // Loads one glyph and collects its points in FreeType's own 26.6 units, without scaling or
    // flipping them. Returns the number of points, or 0 when the load fails; face must not be
    // null.
    size_t outline(unsigned char ch, std::vector<FT_Vector>& points)
    {
        // Keeps the capacity, so repeated calls with the same vector soon stop allocating.
        points.clear();
        if (FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING))
            return 0;
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* u) {
            static_cast<std::vector<FT_Vector>*>(u)->push_back(*to);
            return 0;
        };
        // A line adds just its end point, exactly as a move does, so the same callback serves
        // both.
        funcs.line_to = funcs.move_to;
        // Control points go in before the end point, which keeps the list in drawing order. No
        // mark tells the kinds of point apart, since only the cost of the walk matters.
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
            auto* v = static_cast<std::vector<FT_Vector>*>(u);
            v->push_back(*c);
            v->push_back(*to);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* v = static_cast<std::vector<FT_Vector>*>(u);
            v->push_back(*c1);
            v->push_back(*c2);
            v->push_back(*to);
            return 0;
        };
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &points);
        return points.size();
    }
};

FreeTypePeer& peer()
{
    static FreeTypePeer p;
    return p;
}

void BM_FreeTypeOutline(benchmark::State& state)
{
    std::vector<FT_Vector> points;
    // The face is tested first because outline() uses it unchecked. The trial call also grows the
    // vector before timing starts.
    if (!peer().face || peer().outline('g', points) == 0) {
        state.SkipWithError("FreeType could not load g");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(peer().outline('g', points));
}
BENCHMARK(BM_FreeTypeOutline)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeOutlineText(benchmark::State& state)
{
    if (!peer().face) {
        state.SkipWithError("no face");
        return;
    }
    const std::string text = twoHundred();
    std::vector<FT_Vector> points;
    for (auto _ : state) {
        // The point counts are added up and handed to DoNotOptimize, so the compiler cannot drop
        // the walks as unused.
        size_t total = 0;
        for (char ch : text)
            total += peer().outline(static_cast<unsigned char>(ch), points);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FreeTypeOutlineText)->Unit(benchmark::kMillisecond);

// Both names must match registered benchmarks. The first ratio covers one glyph, the second 200
// characters including the repeats in the text.
QM_BENCH_RATIO("glyph.outline_g_144px.vs_freetype", "BM_GlyphOutline", "BM_FreeTypeOutline");
QM_BENCH_RATIO("glyph.outline_200chars_144px.vs_freetype", "BM_GlyphOutlineText", "BM_FreeTypeOutlineText");

} // namespace
