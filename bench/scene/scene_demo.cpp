// A scene of ellipses, a pie, stars and an open curve on a headless canvas:
// each object renders through the view side, uploads its texture and is
// drawn with its transform; the frame is written as a PNG. A move of the
// rounded star is then recorded and undone, and the frame drawn again must
// match the first one pixel for pixel.
//   qm_scene_demo [output.png]   (default scene_demo.png)
#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl_api.h"
#include "platform/image/ximage.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_command.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

class HeadlessCanvas : public qm::CanvasWindow
{
public:
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t background) override
    {
        return qm::MakeSceneGlSide(qm::CreateHeadlessGlSurface(kWidth, kHeight), background);
    }
    void GetClientSize(int& w, int& h) const override
    {
        w = kWidth;
        h = kHeight;
    }
    void Redraw() override {}
};

void look(CGraphObject& o, uint32_t face, uint32_t edge)
{
    CDecorationSet& set = o.GetDecorationSet();
    set.RemoveAll();
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_distance = 6.0f;
    shadow->m_softness = 6;
    shadow->m_material.m_color = 0x80202020u;
    set.Add(std::move(shadow));
    auto outer = std::make_unique<CEdgeDecoration>();
    outer->m_edgeType = kEdgeOuter;
    outer->m_width = 3.0f;
    outer->m_material.m_color = edge;
    set.Add(std::move(outer));
    auto fill = std::make_unique<CFaceDecoration>();
    fill->m_material.m_color = face;
    set.Add(std::move(fill));
}

void buildScene(CScene& scene)
{
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect oval{0, 0, 120, 70};
    ellipse->Rebuild(&oval);
    ellipse->CenterOrigin();
    ellipse->m_transform.m_position += CPointF(80, 70);
    look(*ellipse, 0xFF3060C0u, 0xFF102040u);

    auto pie = std::make_unique<CElipseObject>();
    pie->m_endAngle = 270.0f;
    pie->m_pie = 1;
    const qm::Rect box{0, 0, 100, 100};
    pie->Rebuild(&box);
    pie->CenterOrigin();
    pie->m_transform.m_position += CPointF(220, 80);
    look(*pie, 0xFFE0A020u, 0xFF604010u);

    auto circle = std::make_unique<CElipseObject>();
    circle->m_circle = 1;
    const qm::Rect wide{0, 0, 100, 50};
    circle->Rebuild(&wide);
    circle->CenterOrigin();
    circle->m_transform.m_position += CPointF(370, 80);
    look(*circle, 0xFF40A060u, 0xFF104020u);

    auto star = std::make_unique<CStarObject>();
    star->SetSize(60.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    star->m_transform.m_position = CPointF(90, 225);
    look(*star, 0xFFC03030u, 0xFF401010u);

    auto rounded = std::make_unique<CStarObject>();
    rounded->SetSize(55.0f);
    rounded->SetParameters(0.7f, 8, 0.35f, 11.25f, 1);
    rounded->m_transform.m_position = CPointF(230, 230);
    rounded->m_transform.m_rotation = 10.0f;
    look(*rounded, 0xFF9040C0u, 0xFF301040u);

    CPathFrame path;
    const CPointF wave[4][2] = {{CPointF(300, 200), CPointF(300, 200)},
                                {CPointF(340, 280), CPointF(380, 280)},
                                {CPointF(400, 200), CPointF(420, 200)},
                                {CPointF(450, 270), CPointF(450, 270)}};
    const CPointF anchors[4] = {CPointF(310, 220), CPointF(360, 270), CPointF(410, 210), CPointF(450, 270)};
    for (int i = 0; i < 4; ++i)
        path.AddNode(anchors[i].x, anchors[i].y, wave[i]);
    CPaintBrush brush;
    brush.m_material.m_color = 0xFF202020u;
    auto curve = std::make_unique<CCurverObject>(path, 8, brush);
    curve->CenterOrigin();

    for (auto* o : std::initializer_list<CGraphObject*>{ellipse.get(), pie.get(), circle.get(), star.get(),
                                                        rounded.get(), curve.get()})
        o->Refresh();
    scene.AddObject(std::move(ellipse));
    scene.AddObject(std::move(pie));
    scene.AddObject(std::move(circle));
    scene.AddObject(std::move(star));
    scene.AddObject(std::move(rounded));
    scene.AddObject(std::move(curve));
}

// Renders what changed, uploads, and draws every object over the paper;
// with frames, the selected objects' edit frames over them.
std::vector<uint32_t> drawFrame(CScene& scene, bool frames = false)
{
    CGLRenderer& renderer = scene.GetGlSide()->Renderer();
    qm::ObjectViews& views = scene.GetObjectViews();
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        scene.GetObjectAt(i)->RenderIfChanged(views);
        scene.GetObjectAt(i)->UpdateTexture(views);
    }
    renderer.MakeCurrent(0);
    renderer.SetGridShown(0);
    renderer.SetTargetRect(qm::Rect{0, 0, kWidth, kHeight});
    renderer.SetupView(kWidth, kHeight, -1, -1, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const qm::DrawParams params{GetSceneForm(), 0, 1.0f};
    for (int i = 0; i < scene.GetObjectCount(); ++i)
        scene.GetObjectAt(i)->Draw(views, params);
    if (frames) {
        qm::GlApi* previous = qm::SetCurrentGl(&qm::SystemGl());
        scene.DrawEditFrames(qm::Rect{0, 0, kWidth, kHeight}, false);
        qm::SetCurrentGl(previous);
    }
    glFinish();
    std::vector<uint32_t> bottomUp(static_cast<size_t>(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    return bottomUp;
}

bool writePng(const std::vector<uint32_t>& bottomUp, const std::string& path)
{
    CxImage image;
    if (!image.Create(kWidth, kHeight, 24))
        return false;
    // Both the framebuffer and the kit's rows run bottom-up.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = bottomUp[static_cast<size_t>(y) * kWidth + x];
            qm::RgbQuad q;
            q.rgbBlue = static_cast<uint8_t>(c);
            q.rgbGreen = static_cast<uint8_t>(c >> 8);
            q.rgbRed = static_cast<uint8_t>(c >> 16);
            image.SetPixelColor(x, y, q);
        }
    return image.Save(path.c_str(), qm::kImageFormatPng);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "scene_demo.png";
    // The scene's settings blobs stay out of the program's data folder.
    std::string folder = (std::filesystem::temp_directory_path() / "qm-scene-demo-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    qm::SetAppDirOverride(folder);
    int status = 0;
    {
        HeadlessCanvas canvas;
        CScene scene;
        const int size[2] = {kWidth, kHeight};
        scene.SetCanvasSize(size);
        scene.GetProjectSet().m_backgroundColor = 0xFFFFFFFFu;
        scene.AttachCanvasWnd(&canvas);
        if (!scene.GetGlSide()) {
            std::fprintf(stderr, "no headless GL context\n");
            status = 1;
        } else {
            buildScene(scene);
            const std::vector<uint32_t> first = drawFrame(scene);
            const std::vector<int> moved{4};
            CTransformObjectsCommand before(scene, moved, 0);
            scene.GetObjectAt(4)->m_transform.m_position += CPointF(120, -20);
            CTransformObjectsCommand after(scene, moved, 1);
            const std::vector<uint32_t> movedFrame = drawFrame(scene);
            const uint64_t renders = scene.GetObjectViews().renderCount();
            qm::CommandManagerOf(scene).Undo();
            const std::vector<uint32_t> undone = drawFrame(scene);
            if (!writePng(first, out)) {
                std::fprintf(stderr, "could not write %s\n", out.c_str());
                status = 1;
            } else {
                std::printf("wrote %s (%d x %d, %d objects)\n", out.c_str(), kWidth, kHeight, scene.GetObjectCount());
                std::printf("moved frame differs: %s; undone frame equals the first: %s; renders for move and "
                            "undo: %llu\n",
                            movedFrame != first ? "yes" : "no", undone == first ? "yes" : "no",
                            static_cast<unsigned long long>(scene.GetObjectViews().renderCount() - renders));
                if (undone != first)
                    status = 1;
            }
            // The two stars grouped, the group turned, and its frame shown
            // with the pie's: the group draws as one layer with one frame.
            scene.ClearSelection();
            scene.GetObjectAt(3)->SetSelected(1);
            scene.GetObjectAt(4)->SetSelected(1);
            scene.Group(1);
            CGraphObject* group = scene.GetObjectAt(scene.GetObjectCount() - 1);
            group->m_transform.m_rotation = -30.0f;
            group->SetSelected(1);
            scene.GetObjectAt(1)->SetSelected(1);
            const std::string grouped = out.substr(0, out.rfind('.')) + "-group.png";
            const std::vector<uint32_t> groupFrame = drawFrame(scene, true);
            if (!writePng(groupFrame, grouped)) {
                std::fprintf(stderr, "could not write %s\n", grouped.c_str());
                status = 1;
            } else {
                std::printf("wrote %s (%d objects: the stars as one group, frames of the group and the pie)\n",
                            grouped.c_str(), scene.GetObjectCount());
            }
            qm::CommandManagerOf(scene).Undo();
            std::printf("group undone: %d objects\n", scene.GetObjectCount());
            scene.ClearSelection();
        }
    }
    qm::SetAppDirOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
