// Renders a star with a drop shadow, an edge, a face and a "3D Style" face
// on the headless GL back-end and writes it as a PNG over white:
//   qm_decoration_demo [output.png]   (default decoration_demo.png)
#include "bench/render/decorations/decoration_scene.h"
#include "bench/support/png_page.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/gl/gl_surface.h"
#include "render/decorations/gl_render_device.h"
#include "render/gl/gl_renderer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kMargin = 20;

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "decoration_demo.png";
    CGLRenderer renderer;
    renderer.Create(qm::CreateHeadlessGlSurface(64, 64), 0xffffffff);
    if (!renderer.IsCreated()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    qm::GlRenderDevice device(renderer);
    qm::RenderContext ctx;
    ctx.device = &device;

    CStyledShape shape;
    shape.m_outline = qm::bench::makeStar(200.0f, 200.0f, 170.0f, 75.0f, 5);
    qm::bench::addShowcaseDecorations(*shape.m_decorations, 6, false, 1.0f);
    std::unique_ptr<CPixelBuffer> rendered;
    const int ok = shape.Render(ctx, rendered);
    if (!ok || !rendered ||
        !qm::bench::writePngOverWhite(rendered->Data(), rendered->Width(), rendered->Height(), kMargin, out)) {
        std::fprintf(stderr, "could not render or write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), rendered->Width(), rendered->Height());
    return 0;
}
