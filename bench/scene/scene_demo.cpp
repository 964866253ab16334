// A scene of ellipses, a pie, stars and an open curve on a headless canvas:
// each object renders through the view side, uploads its texture and is
// drawn with its transform; the frame is written as a PNG. A move of the
// rounded star is then recorded and undone, and the frame drawn again must
// match the first one pixel for pixel.
//   qm_scene_demo [output.png]   (default scene_demo.png)
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"

#include "bench/support/demo_look.h"
#include "bench/support/headless_scene.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

void buildScene(CScene& scene)
{
    auto ellipse = std::make_unique<CElipseObject>();
    const qm::Rect oval{0, 0, 120, 70};
    ellipse->Rebuild(&oval);
    ellipse->CenterOrigin();
    ellipse->m_transform.m_position += CPointF(80, 70);
    qm::bench::DecorateDemoObject(*ellipse, 0xFF3060C0u, 0xFF102040u);

    auto pie = std::make_unique<CElipseObject>();
    pie->m_endAngle = 270.0f;
    pie->m_pie = 1;
    const qm::Rect box{0, 0, 100, 100};
    pie->Rebuild(&box);
    pie->CenterOrigin();
    pie->m_transform.m_position += CPointF(220, 80);
    qm::bench::DecorateDemoObject(*pie, 0xFFE0A020u, 0xFF604010u);

    auto circle = std::make_unique<CElipseObject>();
    circle->m_circle = 1;
    const qm::Rect wide{0, 0, 100, 50};
    circle->Rebuild(&wide);
    circle->CenterOrigin();
    circle->m_transform.m_position += CPointF(370, 80);
    qm::bench::DecorateDemoObject(*circle, 0xFF40A060u, 0xFF104020u);

    auto star = std::make_unique<CStarObject>();
    star->SetSize(60.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    star->m_transform.m_position = CPointF(90, 225);
    qm::bench::DecorateDemoObject(*star, 0xFFC03030u, 0xFF401010u);

    auto rounded = std::make_unique<CStarObject>();
    rounded->SetSize(55.0f);
    rounded->SetParameters(0.7f, 8, 0.35f, 11.25f, 1);
    rounded->m_transform.m_position = CPointF(230, 230);
    rounded->m_transform.m_rotation = 10.0f;
    qm::bench::DecorateDemoObject(*rounded, 0xFF9040C0u, 0xFF301040u);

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

// Every object over the paper; with frames, the edit frames of the
// selected objects over them.
std::vector<uint32_t> drawFrame(CScene& scene, const qm::bench::HeadlessCanvas& canvas, bool frames = false)
{
    if (!frames)
        return qm::bench::drawSceneFrame(scene, canvas);
    return qm::bench::drawSceneFrame(scene, canvas, [&] {
        scene.DrawEditFrames(qm::Rect{0, 0, kWidth, kHeight}, false);
    });
}

bool writePng(const std::vector<uint32_t>& bottomUp, const std::string& path)
{
    return qm::bench::writeFramePng(bottomUp, kWidth, kHeight, path);
}

// The scene drawn, a move undone, the stars grouped and turned; 0 when the
// undone frame equals the first.
int run(CScene& scene, const qm::bench::HeadlessCanvas& canvas, const std::string& out)
{
    int status = 0;
    buildScene(scene);
    const std::vector<uint32_t> first = drawFrame(scene, canvas);
    const std::vector<int> moved{4};
    {
        qm::UndoStep step = qm::UndoStep::Transforms(scene, moved);
        scene.GetObjectAt(4)->m_transform.m_position += CPointF(120, -20);
    }
    const std::vector<uint32_t> movedFrame = drawFrame(scene, canvas);
    const uint64_t renders = scene.GetObjectViews().renderCount();
    qm::CommandManagerOf(scene).Undo();
    const std::vector<uint32_t> undone = drawFrame(scene, canvas);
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
    const std::vector<uint32_t> groupFrame = drawFrame(scene, canvas, true);
    if (!writePng(groupFrame, grouped)) {
        std::fprintf(stderr, "could not write %s\n", grouped.c_str());
        status = 1;
    } else {
        std::printf("wrote %s (%d objects: the stars as one group, frames of the group and the pie)\n", grouped.c_str(),
                    scene.GetObjectCount());
    }
    qm::CommandManagerOf(scene).Undo();
    std::printf("group undone: %d objects\n", scene.GetObjectCount());
    scene.ClearSelection();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "scene_demo.png";
    return qm::bench::runOnHeadlessScene(
        kWidth, kHeight, "qm-scene-demo",
        [&](CScene& scene, const qm::bench::HeadlessCanvas& canvas) { return run(scene, canvas, out); });
}
