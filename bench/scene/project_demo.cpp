// Writes a project file to open in the program: decorated stars, ellipses,
// a curve, a group, text on an arc and a paint object imported from a PNG
// (written first beside the project), on a headless canvas. The file is
// then opened over the picture and saved again, which must give the same
// bytes, and the opened picture is drawn into <name>-opened.png.
//   qm_project_demo [picture.qmw]   (default project_demo.qmw; the imported
//   PNG is written beside it as <name>.png)
#include "bench/support/demo_look.h"
#include "bench/support/headless_scene.h"
#include "geometry/interaction/path_frame.h"
#include "platform/data_folder.h"
#include "render/brushes/paint_brush.h"
#include "render/images/image_file.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Main writes the PNG first, because buildPicture imports it, and then works on a single scene.
// The scene is built, saved, replaced by what was saved and saved once more, so the second file
// and the drawn frame both come from the opened project and not from the one built in memory. Most
// objects pass through place(), which gives them their look and position before the scene takes
// them over. Main returns 1 if the PNG cannot be written.
constexpr int kCanvasWidth = 900;
constexpr int kCanvasHeight = 600;

// A sunset: warm sky, a dark hill; 320 x 200.
bool writeSunset(const std::string& path)
{
    constexpr int w = 320, h = 200;
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The hill's edge waves between rows 115 and 165. At x = 0 it is at 140, so row 140 is
            // still sky and row 141 is hill.
            const bool hill = y > 140 + 25 * std::sin(x / 40.0);
            const uint32_t r = hill ? 40 : 255;
            // Sky green falls from 200 at the top to about 101 at the lowest sky row, while blue
            // rises from 80 to about 162, so both fit in a byte.
            const uint32_t g = hill ? 70 : static_cast<uint32_t>(200 - y * 0.6);
            const uint32_t b = hill ? 40 : static_cast<uint32_t>(80 + y * 0.5);
            px[size_t(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    CImageFile file;
    // Save reports success as 1; any other result counts as failure.
    return file.Save(path, 0, 0, w, h, px.data()) == 1;
}

// Finishes an object before handing it over: look, position, refresh, then ownership to the scene.
// The pointer returned keeps the concrete type but does not own the object, so it is only good
// while the scene holds it.
template <class T> T* place(CScene& scene, std::unique_ptr<T> object, float x, float y, uint32_t face)
{
    qm::bench::DecorateDemoObject(*object, face, 0xFF202020u);
    object->m_transform.m_position = CPointF(x, y);
    object->Refresh();
    T* raw = object.get();
    scene.AddObject(std::move(object));
    return raw;
}

void buildPicture(CScene& scene, const std::string& png)
{
    const int size[2] = {kCanvasWidth, kCanvasHeight};
    scene.SetCanvasSize(size);
    scene.GetProjectSet().m_backgroundColor = 0xFFF4EEE0u;
    if (!scene.ImportImageFile(png, 1, {}))
        std::fprintf(stderr, "the picture %s could not be imported\n", png.c_str());
    else
        scene.GetObjectAt(0)->m_transform.m_position = CPointF(200, 130);
    for (int i = 0; i < 3; ++i) {
        auto star = std::make_unique<CStarObject>();
        star->SetSize(50.0f + 15.0f * static_cast<float>(i));
        star->SetParameters(0.45f, 5 + i, 0.2f, 0.0f, 1);
        // The face colour loses 0x30 of red and of green with each star: E0B020, B08020, 805020.
        // Neither channel drops below zero, so nothing is borrowed from its neighbour or from the
        // alpha.
        place(scene, std::move(star), 480.0f + 130.0f * static_cast<float>(i), 110.0f, 0xFFE0B020u - 0x303000u * i);
    }
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect box{0, 0, 160, 90};
    ellipse->Rebuild(&box);
    place(scene, std::move(ellipse), 560, 330, 0xFF3070C0u);
    auto pie = std::make_unique<CElipseObject>();
    // The pie settings come before Rebuild, so the shape is built with them in place.
    pie->m_pie = 1;
    pie->m_endAngle = 270.0f;
    const qm::Rect pieBox{0, 0, 110, 110};
    pie->Rebuild(&pieBox);
    place(scene, std::move(pie), 760, 330, 0xFF40A060u);
    CPathFrame path;
    // A zigzag of nine nodes: x runs from 0 to 320 in steps of 40, and y is 0 at even k and 50 at
    // odd k.
    for (int k = 0; k < 9; ++k)
        path.AddNode(static_cast<float>(k * 40), static_cast<float>((k % 2) * 50), nullptr);
    place(scene, std::make_unique<CCurverObject>(path, 4, CPaintBrush()), 200, 330, 0xFFC03030u);
    // The two outer stars as one group.
    scene.GroupObjectsAt({1, 3}, -1);
    CTextStyle style;
    style.m_text = "Quillmarrow";
    style.m_font.m_width = 56;
    style.m_font.m_height = 56;
    style.m_font.m_bold = 1;
    style.m_arrangeMode = qm::kArrangeArc;
    style.m_arcOrder = 1; // read from the left
    auto text = std::make_unique<CTextObject>();
    // The style is complete by now: text, font and arc settings are handed over together, before
    // place() refreshes the object.
    text->SetTextStyle(style);
    place(scene, std::move(text), 450, 500, 0xFF8030A0u);
}

std::vector<char> fileBytes(const std::string& path)
{
    // Binary mode keeps line-end translation out of the comparison. A file that cannot be opened
    // gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "project_demo.qmw";
    // With no argument, replace_extension strips the extension: a/b.qmw becomes a/b, which gives
    // a/b.png and a/b-opened.png.
    const std::filesystem::path stem = std::filesystem::path(out).replace_extension();
    const std::string png = stem.string() + ".png";
    const std::string frame = stem.string() + "-opened.png";
    if (!writeSunset(png)) {
        std::fprintf(stderr, "could not write %s\n", png.c_str());
        return 1;
    }
    return qm::bench::runOnHeadlessScene(
        kCanvasWidth, kCanvasHeight, "qm-project-demo", [&](CScene& scene, const qm::bench::HeadlessCanvas& canvas) {
            buildPicture(scene, png);
            const std::string again = out + ".again";
            // Counted before OpenFile replaces the scene's contents.
            const int count = scene.GetObjectCount();
            // The order is the test itself: each call runs only if the one before it succeeded,
            // and the second save writes what the open has just read.
            if (!scene.SaveProject(out) || !scene.OpenFile(out) || !scene.SaveProject(again))
                return 1;
            const bool same = fileBytes(out) == fileBytes(again);
            // Removed before the verdict, so the second file goes whether or not the two match.
            std::filesystem::remove(again);
            // The count catches what the bytes cannot: an object dropped by the first save would
            // be missing from both files, and they would still be equal.
            if (!same || scene.GetObjectCount() != count) {
                std::fprintf(stderr, "the project read back saves differently\n");
                return 1;
            }
            // Draws the scene as it was read back, so the PNG shows what the file holds.
            if (!qm::bench::writeFramePng(qm::bench::drawSceneFrame(scene, canvas), canvas.width(), canvas.height(),
                                          frame))
                return 1;
            std::printf("%s: %d objects, %zu bytes; opened, saved again byte for byte and drawn into %s\n", out.c_str(),
                        count, fileBytes(out).size(), frame.c_str());
            return 0;
        });
}
