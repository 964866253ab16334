// Renders a star with a drop shadow, an edge, a face and a "3D Style" face
// on the headless GL back-end and writes it as a PNG over white:
//   qm_decoration_demo [output.png]   (default decoration_demo.png)
#include "bench/render/decorations/decoration_scene.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/gl/gl_surface.h"
#include "platform/image/ximage.h"
#include "render/decorations/gl_render_device.h"
#include "render/gl/gl_renderer.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kPaper = 0xffffffff;
constexpr int kMargin = 20;

bool writePng(const CPixelBuffer& pixels, const std::string& path)
{
    const int w = pixels.Width() + 2 * kMargin, h = pixels.Height() + 2 * kMargin;
    CxImage image;
    if (!image.Create(w, h, 24))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - kMargin, sy = y - kMargin;
            uint32_t c = 0;
            if (sx >= 0 && sy >= 0 && sx < pixels.Width() && sy < pixels.Height())
                c = pixels.Data()[static_cast<size_t>(sy) * pixels.Width() + sx];
            // Over white: the kit's rows run bottom-up.
            const uint32_t a = c >> 24;
            auto channel = [&](int shift) {
                const uint32_t s = (c >> shift) & 0xFF, d = (kPaper >> shift) & 0xFF;
                return static_cast<uint8_t>((s * a + d * (255 - a)) / 255);
            };
            qm::RgbQuad q;
            q.rgbBlue = channel(0);
            q.rgbGreen = channel(8);
            q.rgbRed = channel(16);
            image.SetPixelColor(x, h - 1 - y, q);
        }
    return image.Save(path.c_str(), qm::kImageFormatPng);
}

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
    if (!ok || !rendered || !writePng(*rendered, out)) {
        std::fprintf(stderr, "could not render or write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), rendered->Width(), rendered->Height());
    return 0;
}
