// Text and figure text on a headless canvas: "Motion" straight, a name on
// an arc and a line of Chinese and accented Latin standing on a wave, each a
// text object with a drop shadow, an outer edge and a face; a fourth text is
// turned into figure text through the scene (one undo step), the points of
// one of its contours are dragged outward, and the picture is written as a
// PNG. A second PNG shows the figure text's contour points as the
// figure-edit tool draws them. Undoing the edit and the conversion must give
// back the first frame pixel for pixel.
//   qm_text_object_demo [output.png]   (default text_objects.png)
#include "scene/objects/edit_frame.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"
#include "scene/undo/command_manager.h"

#include "bench/scene/text/text_scene.h"
#include "bench/support/demo_look.h"
#include "bench/support/headless_scene.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 440;

CTextStyle styleOf(const std::string& text, int size, int mode)
{
    CTextStyle s;
    s.m_text = text;
    s.m_font.m_width = size;
    s.m_font.m_height = size;
    s.m_font.m_bold = 1;
    s.m_arrangeMode = mode;
    return s;
}

CGraphObject* addText(CScene& scene, const CTextStyle& style, CPointF at, uint32_t face, uint32_t edge)
{
    auto text = std::make_unique<CTextObject>();
    text->SetTextStyle(style);
    text->m_transform.m_position = at;
    qm::bench::DecorateDemoObject(*text, face, edge);
    text->Refresh();
    CGraphObject* raw = text.get();
    scene.AddObject(std::move(text));
    return raw;
}

void buildScene(CScene& scene)
{
    addText(scene, styleOf("Motion", 96, qm::kArrangeStraight), CPointF(200, 95), 0xFF3060C0u, 0xFF102040u);
    // An arc: the text object makes the three nodes over its straight bounds.
    CTextStyle arc = styleOf("Quillmarrow", 52, qm::kArrangeArc);
    arc.m_arcOrder = 1;
    addText(scene, arc, CPointF(560, 110), 0xFFE0A020u, 0xFF604010u);
    CTextStyle wave = styleOf("漢字 Zoë Ångström", 44, qm::kArrangeStanding);
    wave.m_arrangePath = qm::bench::wavePath(-170.0f, 340.0f, 20.0f, 60.0f);
    addText(scene, wave, CPointF(560, 320), 0xFF40A060u, 0xFF104020u);
    addText(scene, styleOf("Figure", 110, qm::kArrangeStraight), CPointF(200, 300), 0xFFC03030u, 0xFF401010u);
}

// Every other point of the figure's first contour pushed out from its
// middle and left selected, as point drags in the figure-edit tool do, then
// applied back into the object as one undo step.
void editFigure(CScene& scene, CGraphObject& figure)
{
    CObjectEditFrame& frame = figure.GetEditFrame();
    CContour& contour = frame.m_contours.Contours()[0];
    CPointF middle(0, 0);
    for (const CContourPoint& p : contour.m_points)
        middle += p.m_point;
    middle = middle.Scaled(1.0f / static_cast<float>(contour.GetSize()));
    qm::UndoStep step = qm::UndoStep::ObjectState(scene, figure);
    for (int i = 0; i < contour.GetSize(); i += 2) {
        contour[i].m_point = middle + (contour[i].m_point - middle).Scaled(1.4f);
        contour[i].m_selected = 1;
    }
    frame.ApplyFigureContours();
    figure.Invalidate(1);
}

// What the figure-edit tool shows: the contour points of the selected
// figure text (the text tool group with its figure-edit sub-tool).
void drawFigureEditing(CScene& scene)
{
    qm::FrameDrawState state;
    state.toolId = qm::kToolTextGroup;
    state.subToolId = qm::kToolFigureEdit;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObject* o = scene.GetObjectAt(i);
        state.firstSelected = scene.GetSelectedObject() == o;
        o->GetEditFrame().Draw(state, qm::Rect{0, 0, kWidth, kHeight});
    }
}

bool write(const std::vector<uint32_t>& frame, const std::string& path)
{
    if (qm::bench::writeFramePng(frame, kWidth, kHeight, path))
        return true;
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
}

int run(CScene& scene, const qm::bench::HeadlessCanvas& canvas, const std::string& out)
{
    buildScene(scene);
    const std::vector<uint32_t> texts = qm::bench::drawSceneFrame(scene, canvas);

    CGraphObject* figure = scene.ConvertTextToFigureText(scene.GetObjectAt(3));
    if (!figure || figure->m_kind != qm::kKindFigureText) {
        std::fprintf(stderr, "the text did not become figure text\n");
        return 1;
    }
    editFigure(scene, *figure);
    const std::vector<uint32_t> edited = qm::bench::drawSceneFrame(scene, canvas);
    const std::vector<uint32_t> editing = qm::bench::drawSceneFrame(scene, canvas, [&] { drawFigureEditing(scene); });
    if (!write(edited, out))
        return 1;
    const std::string editPath = out.substr(0, out.rfind('.')) + "-edit.png";
    if (!write(editing, editPath))
        return 1;
    const auto& contours = static_cast<const CFigureTextObject*>(figure)->Contours();
    int points = 0;
    for (const CContour& c : contours.m_contours)
        points += c.GetSize();
    std::printf("wrote %s and %s (%d objects; the figure text holds %d contours, %d points)\n", out.c_str(),
                editPath.c_str(), scene.GetObjectCount(), contours.GetSize(), points);

    CComandmanger& undo = qm::CommandManagerOf(scene);
    undo.Undo();
    undo.Undo();
    const std::vector<uint32_t> undone = qm::bench::drawSceneFrame(scene, canvas);
    std::printf("kind after two undos: %s; frame equals the one before the conversion: %s\n",
                scene.GetObjectAt(3)->m_kind.c_str(), undone == texts ? "yes" : "no");
    return undone == texts ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "text_objects.png";
    return qm::bench::runOnHeadlessScene(kWidth, kHeight, "qm-text-demo",
                                         [&](CScene& scene, const qm::bench::HeadlessCanvas& canvas) {
                                             qm::CommandManagerOf(scene);
                                             return run(scene, canvas, out);
                                         });
}
