// Renders "Motion" in four text arrangements (straight, on an arc through
// three points, bent along a curve, and in the flat-top envelope over a
// wave), each filled with a face, an outer edge and a drop shadow on the
// headless GL back-end, and writes them side by side as a PNG over white:
//   qm_text_layout_demo [output.png]   (default text_layout_demo.png)
#include "bench/scene/text/text_scene.h"
#include "bench/support/png_page.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/gl/gl_surface.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/styled_shape.h"
#include "render/gl/gl_renderer.h"
#include "scene/text/text_outline.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each panel pairs a label with a text style; main turns that style into an outline, attaches the
// same three decorations, and renders it to a pixel buffer. The buffer is then blended into a page
// held in ordinary memory, so the GL surface never holds the whole sheet. Cells fill row by row,
// kColumns to a row. One failed panel does not stop the others from being tried, but it does keep
// the PNG from being written.
constexpr uint32_t kPaper = 0xffffffff;
constexpr int kCellWidth = 760;
constexpr int kCellHeight = 460;
constexpr int kColumns = 2;

// The name appears only in console messages; it points at a string literal, so copying a panel is
// cheap and leaves nothing to free.
struct Panel
{
    const char* name;
    CTextStyle style;
};

std::vector<Panel> panels()
{
    std::vector<Panel> out;
    // Settings common to all four go here before the copies are taken; a later change to base
    // would miss the panels already copied from it.
    CTextStyle base;
    base.m_font.m_height = 130;
    base.m_font.m_width = 130;
    base.m_font.m_bold = 1;
    base.m_pitch = 4.0f;

    CTextStyle straight = base;
    out.push_back({"straight", straight});

    // The arc through three points; order 1 reads from the first node on.
    CTextStyle arc = base;
    arc.m_arrangeMode = qm::kArrangeArc;
    arc.m_arcOrder = 1;
    // With a handle of 0 both control points fall on the anchor, so the tangent passed here has no
    // effect and only the three positions count.
    arc.m_arrangePath.Add(qm::bench::smoothNode(CPointF(-230, 110), CPointF(1, 0), 0));
    arc.m_arrangePath.Add(qm::bench::smoothNode(CPointF(0, -30), CPointF(1, 0), 0));
    arc.m_arrangePath.Add(qm::bench::smoothNode(CPointF(230, 110), CPointF(1, 0), 0));
    out.push_back({"arc", arc});

    CTextStyle curve = base;
    curve.m_arrangeMode = qm::kArrangeAlongPath;
    // Runs from x = -330 to 330, centred on 0; the controls pull 260 to one side in the first half
    // and 260 to the other in the second.
    curve.m_arrangePath = qm::bench::wavePath(-330.0f, 660.0f, 0.0f, 260.0f);
    out.push_back({"along the curve", curve});

    CTextStyle envelope = base;
    envelope.m_arrangeMode = qm::kArrangeBottomFlatTop;
    envelope.m_arrangePath = qm::bench::wavePath(-330.0f, 660.0f, 80.0f, 160.0f);
    out.push_back({"flat-top envelope", envelope});
    return out;
}

void decorate(CDecorationSet& set)
{
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 10.0f;
    shadow->m_softness = 6;
    shadow->m_material.m_color = 0x90202020;
    set.Add(std::move(shadow));
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeOuter;
    edge->m_width = 5.0f;
    edge->m_material.m_color = 0xff2a3f8f;
    set.Add(std::move(edge));
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xffe0a020;
    set.Add(std::move(face));
}

// Blends the pixels over the page with their top-left at (x, y).
void place(const CPixelBuffer& pixels, std::vector<uint32_t>& page, int pageWidth, int x, int y)
{
    const int pageHeight = static_cast<int>(page.size()) / pageWidth;
    for (int row = 0; row < pixels.Height(); ++row) {
        const int py = y + row;
        if (py < 0 || py >= pageHeight)
            continue;
        for (int col = 0; col < pixels.Width(); ++col) {
            const int px = x + col;
            if (px < 0 || px >= pageWidth)
                continue;
            const uint32_t s = pixels.Data()[static_cast<size_t>(row) * pixels.Width() + col];
            uint32_t& d = page[static_cast<size_t>(py) * pageWidth + px];
            const uint32_t a = s >> 24;
            uint32_t out = 0xff000000u;
            for (int shift : {0, 8, 16}) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                // For example, shadow channel 32 at alpha 144 over white: (32 * 144 + 255 * 111) /
                // 255 = 129, rounded down.
                out |= ((sc * a + dc * (255 - a)) / 255) << shift;
            }
            d = out;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "text_layout_demo.png";
    CGLRenderer renderer;
    renderer.Create(qm::CreateHeadlessGlSurface(64, 64), kPaper);
    if (!renderer.IsCreated()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    // The device refers to the renderer and the context points at the device, so this declaration
    // order lets each outlive its user.
    qm::GlRenderDevice device(renderer);
    qm::RenderContext ctx;
    ctx.device = &device;

    const std::vector<Panel> list = panels();
    // Rounds up so a partly filled last row still gets its space: 4 panels give (4 + 1) / 2 = 2
    // rows, 5 would give 3.
    const int rows = (static_cast<int>(list.size()) + kColumns - 1) / kColumns;
    const int pageWidth = kColumns * kCellWidth, pageHeight = rows * kCellHeight;
    std::vector<uint32_t> page(static_cast<size_t>(pageWidth) * pageHeight, kPaper);
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        CTextStyle style = list[i].style;
        CStyledShape shape;
        shape.m_outline = qm::BuildTextOutline(style);
        decorate(*shape.m_decorations);
        std::unique_ptr<CPixelBuffer> rendered;
        if (!shape.Render(ctx, rendered) || !rendered) {
            std::fprintf(stderr, "could not render the %s panel\n", list[i].name);
            ok = false;
            continue;
        }
        const CPixelBuffer& pixels = *rendered;
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        // Centres the picture in its cell: 600 x 200 pixels in panel 3 (column 1, row 1) land at
        // (840, 590). An offset may go negative for a large picture; place() clips it.
        place(pixels, page, pageWidth, col * kCellWidth + (kCellWidth - pixels.Width()) / 2,
              row * kCellHeight + (kCellHeight - pixels.Height()) / 2);
        std::printf("%s: %d glyph outlines, %d x %d pixels\n", list[i].name, shape.m_outline->GetSubPaths().GetSize(),
                    pixels.Width(), pixels.Height());
    }
    // The short circuit skips the write if any panel failed; either case ends with exit code 1.
    if (!ok || !qm::bench::writePngOverWhite(page.data(), pageWidth, pageHeight, 0, out)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), pageWidth, pageHeight);
    return 0;
}
