// Builds a selection area the way the selection tools do (a rectangle, an
// ellipse added with Shift, a traced region with a hole added with Shift),
// saves it as an "*.are" file and loads it back, then draws on the headless
// GL back-end: left, the picture under a zoomed and panned view with the
// area's marching ants and frame; right, the area's mask feathered by 8.
//   qm_selection_demo [output.png]   (default selection_demo.png; the area
//   file goes beside it as selection_demo.are)
#include "bench/scene/selection/selection_host.h"
#include "bench/support/png_page.h"
#include "geometry/raster/outline_trace.h"
#include "geometry/scene_form.h"
#include "platform/gl/headless_gl.h"
#include "platform/gl_api.h"
#include "scene/selection/selection_area.h"
#include "scene/selection/selection_area_file.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPanel = 400;
constexpr int kWidth = 2 * kPanel;
constexpr int kHeight = 320;
constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 220;

// The picture: a colour ramp with a darker grid, drawn under the view.
void drawPicture(const CSceneForm& view)
{
    qm::GlApi& gl = qm::CurrentGl();
    gl.blendFunc(qm::kGlOne, qm::kGlZero);
    CMatrix3 m;
    view.GetViewMatrix(m);
    constexpr int kCell = 20;
    for (int y = 0; y < kPictureHeight; y += kCell) {
        for (int x = 0; x < kPictureWidth; x += kCell) {
            const bool dark = ((x + y) / kCell) % 2 != 0;
            const auto r = static_cast<uint8_t>(60 + 160 * x / kPictureWidth);
            const auto g = static_cast<uint8_t>(90 + 120 * y / kPictureHeight);
            gl.color4ub(dark ? r / 2 : r, dark ? g / 2 : g, dark ? 110 : 170, 255);
            gl.begin(qm::kGlQuads);
            for (const CPointF& c :
                 {CPointF(x, y), CPointF(x + kCell, y), CPointF(x + kCell, y + kCell), CPointF(x, y + kCell)}) {
                const CPointF p =
                    m.Apply(CPointF(std::min<float>(c.x, kPictureWidth), std::min<float>(c.y, kPictureHeight)));
                gl.vertex2f(p.x, p.y);
            }
            gl.end();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "selection_demo.png";
    const std::string areaFile = out.substr(0, out.rfind('.')) + ".are";

    qm::HeadlessGlContext context;
    std::string error;
    if (!context.create(kWidth, kHeight, &error)) {
        std::fprintf(stderr, "no headless GL context: %s\n", error.c_str());
        return 1;
    }
    qm::bench::FixedAreaHost host(kPictureWidth, kPictureHeight);
    host.form.SetZoom(1.25f);
    host.form.SetZoomCenter(CPointF(0.0f, 0.0f));
    host.form.SetPanOffset(CPointF(12.0f, 20.0f));
    CSelectionArea area(host);

    // A rectangle dragged in the window, then an ellipse with Shift held.
    area.SetFromRect(qm::Rect{40, 50, 200, 170});
    area.SaveBackup();
    area.SetFromEllipse(qm::Rect{150, 110, 330, 270});
    host.shift = true;
    area.CombineWithBackup();
    // A magic-wand region with a hole, added with Shift.
    std::vector<uint8_t> region(60 * 50, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            region[y * 60 + x] = (x - 30) * (x - 30) + (y - 25) * (y - 25) < 24 * 24 &&
                                         !((x - 30) * (x - 30) + (y - 25) * (y - 25) < 10 * 10)
                                     ? 255
                                     : 0;
    std::vector<qm::IntPolygon> outlines;
    TraceMaskOutlines(region.data(), 60, 50, outlines);
    area.SaveBackup();
    area.SetFromOutlines(outlines, CPointF(215.0f, 20.0f));
    area.CombineWithBackup();
    area.Rebuild(0);

    if (!qm::saveSelectionAreaFile(area, areaFile, &error) || !qm::loadSelectionAreaFile(area, areaFile, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    qm::LoadWindowPixelView(qm::CurrentGl(), kWidth, kHeight);
    qm::CurrentGl().enable(qm::kGlBlend);
    glClearColor(0.35f, 0.35f, 0.38f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawPicture(host.form);
    area.FitFrameToPolygons();
    area.ShowFrame(1);
    area.GetFrame().m_visible = 1;
    area.Draw(1);
    glFinish();
    std::vector<uint32_t> pixels = context.readPixels();

    // Right panel: the mask feathered by 8, white where selected.
    host.feather = 8;
    area.Rebuild(0);
    const CMaskBuffer& mask = *area.GetMask();
    CMatrix3 view;
    host.form.GetViewMatrix(view);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kPanel; ++x) {
            CMatrix3 inverse = view;
            inverse.Invert();
            const CPointF c = inverse.Apply(CPointF(x + 0.5f, y + 0.5f));
            const int mx = static_cast<int>(c.x) - mask.m_x;
            const int my = static_cast<int>(c.y) - mask.m_y;
            uint32_t v = 0;
            if (c.x >= 0 && c.y >= 0 && mx >= 0 && my >= 0 && mx < mask.m_width && my < mask.m_height)
                v = mask.Data()[static_cast<size_t>(my) * mask.m_width + mx];
            pixels[static_cast<size_t>(y) * kWidth + kPanel + x] = 0xFF000000u | v << 16 | v << 8 | v;
        }
    }
    // The window's alpha is whatever the blending left; the picture is opaque.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    if (!qm::bench::writePngOverWhite(pixels.data(), kWidth, kHeight, 0, out)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s and %s (%zu polygons)\n", out.c_str(), areaFile.c_str(), area.GetPolygons().size());
    return 0;
}
