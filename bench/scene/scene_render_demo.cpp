// The picture rendered into a pixel buffer as an export does: 100 decorated
// objects on a 2000 x 2000 canvas, once over an opaque white background and
// once over a half-transparent blue one (shown over a checkerboard, so that
// what the alpha pass leaves transparent can be seen). Both at half size.
//
//   qm_scene_render_demo [output.png]   (default scene_render.png; the
//   half-transparent one goes to <output>-alpha.png)
#include "bench/scene/render_picture.h"
#include "bench/support/png_page.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A checkerboard under the straight-alpha pixels, so the PNG shows them.
std::vector<uint32_t> overChecker(const CPixelBuffer& b)
{
    std::vector<uint32_t> out(b.PixelCount());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t c = b.Data()[static_cast<size_t>(y) * b.Width() + x];
            const uint32_t paper = ((x / 16 + y / 16) % 2) ? 0xFFFFFFu : 0xC8C8C8u;
            const uint32_t a = c >> 24;
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = c >> shift & 0xFF, d = paper >> shift & 0xFF;
                mixed |= ((s * a + d * (255 - a)) / 255) << shift;
            }
            out[static_cast<size_t>(y) * b.Width() + x] = mixed;
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "scene_render.png";
    const std::string alphaPath = path.substr(0, path.rfind('.')) + "-alpha.png";
    qm::bench::BenchDataFolder folder;
    qm::bench::RenderCanvas canvas;
    CScene scene;
    scene.AttachCanvasWnd(&canvas);
    if (!scene.GetGlSide()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    qm::bench::fillPicture(scene, 100);
    // Half the canvas size: the view's render scale is the output scale.
    const int side = qm::bench::kPictureSide / 2;
    GetSceneForm()->SetRenderScale(0.5f);
    CPixelBuffer out(qm::Rect{0, 0, side, side});

    scene.GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
    if (!scene.Render(&out, 1, 0) || !qm::bench::writePngOverWhite(out.Data(), side, side, 0, path)) {
        std::fprintf(stderr, "cannot render or write %s\n", path.c_str());
        return 1;
    }
    scene.GetProjectSet().m_backgroundColor = 0x802060C0u;
    if (!scene.Render(&out, 1, 0)) {
        std::fprintf(stderr, "cannot render\n");
        return 1;
    }
    const std::vector<uint32_t> shown = overChecker(out);
    if (!qm::bench::writePngOverWhite(shown.data(), side, side, 0, alphaPath)) {
        std::fprintf(stderr, "cannot write %s\n", alphaPath.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", path.c_str(), alphaPath.c_str());
    return 0;
}
