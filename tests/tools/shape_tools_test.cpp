// The shape tools over the tool harness: each drag makes the object it
// should (kind, canvas box, parameters) as one undo step; Shift squares and
// circles; a click selects instead of creating; the star's two drags; the
// free-hand stroke's fit and its widths in the settings file.
#include "tools/elipse_tool.h"
#include "tools/free_hand_tool.h"
#include "tools/rect_tool.h"
#include "tools/star_tool.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/elipse_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "tests/support/current_decoration_scope.h"
#include "tests/support/palette_host_stub.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using qm::Point;
using qm::test::ScriptedDragWindow;
using qm::test::ToolHarness;

// The canvas view as the tools see it, restored afterwards: identity unless
// a zoom is given (about the window origin).
class ViewScope
{
public:
    explicit ViewScope(float zoom = 1.0f) : m_saved(*GetSceneForm())
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(zoom);
        form->SetZoomCenter(CPointF(0.0f, 0.0f));
        form->SetPanOffset(CPointF(0.0f, 0.0f));
    }
    ~ViewScope() { *GetSceneForm() = m_saved; }
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

private:
    CSceneForm m_saved;
};

// A harness with the tools built and the view the identity.
struct ShapeSession
{
    ViewScope view;
    ToolHarness h;

    ShapeSession() { h.createTools(); }
    template <class Tool> Tool* tool(int id) { return dynamic_cast<Tool*>(h.tools().GetToolById(id)); }
    CGraphObject* only() { return h.scene().GetObjectCount() == 1 ? h.scene().GetObjectAt(0) : nullptr; }
};

// The object's outline on the canvas (the outline's box moved by the
// object's position), rounded.
qm::Rect canvasBox(CGraphObject& object)
{
    const CRectF b = object.m_outline->GetFloatBounds();
    const CPointF at = object.m_transform.m_position;
    return qm::Rect{static_cast<int>(std::lround(b.left + at.x)), static_cast<int>(std::lround(b.top + at.y)),
                    static_cast<int>(std::lround(b.right + at.x)), static_cast<int>(std::lround(b.bottom + at.y))};
}

// Undo takes the new object away in one step, redo brings it back.
void expectOneUndoStep(ShapeSession& s)
{
    ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
    const std::vector<uint8_t> made = s.h.testScene().bytes();
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    EXPECT_EQ(s.h.testScene().bytes(), made);
}

struct DragCase
{
    const char* name;
    int toolId;
    Point press;
    std::vector<Point> moves;
    unsigned flags;
    const char* kind;
    qm::Rect box;
};

int pressOn(ShapeSession& s, int toolId, Point press, unsigned flags)
{
    return s.h.tools().GetToolById(toolId)->OnLButtonDown(ToolHarness::press(press, flags));
}

} // namespace

TEST(ShapeTools, EachDragMakesItsObjectAsOneUndoStep)
{
    const unsigned shift = qm::kMouseShift;
    const DragCase cases[] = {
        {"rectangle", qm::kToolRect, {10, 10}, {{30, 20}, {50, 40}}, 0, qm::kKindCurver, {10, 10, 50, 40}},
        // 40 right and 10 down: a square of the mean side, 25.
        {"square", qm::kToolRect, {10, 10}, {{50, 20}}, shift, qm::kKindCurver, {10, 10, 35, 35}},
        {"rectangle dragged up and left", qm::kToolRect, {50, 40}, {{10, 10}}, 0, qm::kKindCurver, {10, 10, 50, 40}},
        {"ellipse", qm::kToolElipse, {10, 10}, {{70, 40}}, 0, qm::kKindElipse, {10, 10, 70, 40}},
        {"circle", qm::kToolElipse, {10, 10}, {{70, 30}}, shift, qm::kKindElipse, {10, 10, 50, 50}},
        {"ellipse dragged up and left", qm::kToolElipse, {70, 40}, {{10, 10}}, 0, qm::kKindElipse, {10, 10, 70, 40}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSession s;
        for (const Point& p : c.moves)
            s.h.canvas().move(p, qm::kMouseLeftButton | c.flags);
        s.h.canvas().leftUp(c.moves.back(), c.flags);
        EXPECT_EQ(pressOn(s, c.toolId, c.press, c.flags), 1);
        CGraphObject* made = s.only();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetKindName(), c.kind);
        EXPECT_EQ(canvasBox(*made), c.box);
        EXPECT_EQ(made->m_selected, 1);
        EXPECT_TRUE(s.h.canvas().current.empty()) << "the rubber band is gone";
        EXPECT_EQ(s.h.context().SessionGate().RunningSessions(), 0);
        expectOneUndoStep(s);
    }
}

TEST(ShapeTools, NewShapesTakeTheCurrentFillAndTheBrush)
{
    // New shapes were always black (the plain body's own colour), whatever
    // the painter had chosen. The look given to new objects: a body and a
    // shadow, which keeps its own colour.
    CDecorationSet look;
    look.Add(std::make_unique<CFaceDecoration>());
    look.Add(std::make_unique<CShadowDecoration>());
    look.GetAt(1)->m_material.m_color = 0xFF404040u;
    const qm::test::CurrentDecorationScope scope(look);
    qm::test::PaletteHostStub palette;
    palette.material.m_color = 0xFF2080E0u;
    struct Case
    {
        const char* name;
        int toolId;
        std::function<void(ScriptedDragWindow&)> drag;
    };
    const Case cases[] = {
        {"rectangle", qm::kToolRect, [](ScriptedDragWindow& c) { c.move({50, 40}).leftUp({50, 40}); }},
        {"ellipse", qm::kToolElipse, [](ScriptedDragWindow& c) { c.move({70, 40}).leftUp({70, 40}); }},
        {"star", qm::kToolStar,
         [](ScriptedDragWindow& c) {
             c.move({60, 20}).leftUp({60, 20}).move({50, 50}, 0).leftDown({40, 30}).move({40, 30}).leftUp({40, 30});
         }},
        {"free-hand shape", qm::kToolFreeHandShape,
         [](ScriptedDragWindow& c) { c.move({20, 12}).move({30, 18}).move({40, 30}).move({50, 45}).leftUp({50, 45}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSession s;
        c.drag(s.h.canvas());
        EXPECT_EQ(pressOn(s, c.toolId, {10, 10}, 0), 1);
        CGraphObject* made = s.h.scene().GetObjectCount() > 0 ? s.h.scene().GetObjectAt(0) : nullptr;
        ASSERT_NE(made, nullptr);
        const CDecorationSet& set = made->GetDecorationSet();
        ASSERT_EQ(set.GetCount(), 2);
        EXPECT_EQ(set.GetAt(0)->m_material.m_color, 0xFF2080E0u) << "the body";
        EXPECT_EQ(set.GetAt(1)->m_material.m_color, 0xFF404040u) << "the shadow";
        EXPECT_EQ(made->m_changed, 1) << "rendered again in its colour";
    }
    // An open free-hand line is the brush tool's stroke: its brush and the
    // brush's colour, with no body to fill.
    ShapeSession s;
    s.h.tools().GetToolById(qm::kToolBrush)->GetBrush()->m_material.m_color = 0xFF10A010u;
    s.h.canvas().move({20, 12}).move({30, 18}).move({40, 30}).move({50, 45}).leftUp({50, 45});
    EXPECT_EQ(pressOn(s, qm::kToolFreeHandLine, {10, 10}, 0), 1);
    ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
    const CDecorationSet& set = s.h.scene().GetObjectAt(0)->GetDecorationSet();
    ASSERT_EQ(set.GetCount(), 1);
    const auto* stroke = dynamic_cast<const CBrushDecoration*>(set.GetAt(0));
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->m_brush.m_material.m_color, 0xFF10A010u);
}

TEST(ShapeTools, TheRectangleToolBuildsThePanelsShape)
{
    // A rounded rectangle of 30 x 100 gets the corner radius min(parameter,
    // 15); the bar keeps the parameter as its half width; the others ignore it.
    EXPECT_EQ(qm::RectShapeAt({0, 0}, {30, 100}, false, qm::kShapeRoundRect, 20).parameter, 15.0f);
    EXPECT_EQ(qm::RectShapeAt({0, 0}, {30, 100}, false, qm::kShapeRoundRect, 8).parameter, 8.0f);
    EXPECT_EQ(qm::RectShapeAt({30, 100}, {0, 0}, false, qm::kShapeRoundRect, 20).parameter, 15.0f);
    EXPECT_EQ(qm::RectShapeAt({0, 0}, {30, 100}, false, qm::kShapeBar, 12).parameter, 12.0f);

    ShapeSession s;
    auto* rect = s.tool<CRectTool>(qm::kToolRect);
    ASSERT_NE(rect, nullptr);
    // The panel writes the tool's own field; applying the options without a
    // panel leaves it as it is.
    rect->m_shapeParameter = 20;
    rect->ApplyOptions(nullptr);
    EXPECT_EQ(rect->m_shapeParameter, 20);
    rect->m_shapeType = qm::kShapeRoundRect;
    // Dragged up and left the corners still curve inward: the outline
    // stays inside the box.
    s.h.canvas().move({10, 0}).leftUp({10, 0});
    pressOn(s, qm::kToolRect, {40, 100}, 0);
    ASSERT_NE(s.only(), nullptr);
    EXPECT_EQ(canvasBox(*s.only()), (qm::Rect{10, 0, 40, 100}));
    const auto& sub = *s.only()->m_outline->GetSubPaths()[0];
    EXPECT_EQ(sub.m_closed, 1);
    EXPECT_EQ(sub.GetNodeCount(), 8);
}

TEST(ShapeTools, TheEllipseTakesTheToolsAnglesAndFlags)
{
    ShapeSession s;
    auto* tool = s.tool<CElipseTool>(qm::kToolElipse);
    ASSERT_NE(tool, nullptr);
    tool->m_startAngle = 30.0f;
    tool->m_endAngle = 200.0f;
    tool->m_fan = 0;
    tool->m_circle = 1;
    s.h.canvas().move({60, 30}).leftUp({60, 30});
    pressOn(s, qm::kToolElipse, {20, 10}, 0);
    auto* e = dynamic_cast<CElipseObject*>(s.only());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_startAngle, 30.0f);
    EXPECT_EQ(e->m_endAngle, 200.0f);
    EXPECT_EQ(e->m_pie, 0);
    EXPECT_EQ(e->m_circle, 1);
    // The circle flag squares the band as Shift does: (40 + 20) / 2.
    EXPECT_EQ(e->m_width, 30);
    EXPECT_EQ(e->m_height, 30);
    EXPECT_EQ(e->m_transform.m_position, CPointF(20.0f, 10.0f));
}

TEST(ShapeTools, TheEllipsePanelCorrectsItsAngles)
{
    struct Case
    {
        float start, end, wantStart, wantEnd;
    };
    for (const Case& c : {Case{300, 100, 60, 100}, Case{90, 90, 90, 91}, Case{350, 5, 10, 5}, Case{10, 300, 10, 300}}) {
        float start = c.start;
        float end = c.end;
        qm::CorrectElipseAngles(start, end);
        EXPECT_EQ(start, c.wantStart) << c.start << " " << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << " " << c.end;
    }
}

TEST(ShapeTools, AClickSelectsInsteadOfCreating)
{
    struct Case
    {
        const char* name;
        int toolId;
        std::function<void(ScriptedDragWindow&, Point)> script;
    };
    // Each script moves less than the tool's smallest shape from the press.
    const Case tools[] = {
        {"rectangle", qm::kToolRect,
         [](ScriptedDragWindow& w, Point p) {
             w.move({p.x + 1, p.y}).leftUp({p.x + 1, p.y});
         }},
        {"ellipse", qm::kToolElipse,
         [](ScriptedDragWindow& w, Point p) {
             w.move({p.x + 1, p.y + 1}).leftUp({p.x + 1, p.y + 1});
         }},
        // An outer radius of 2.5: the second drag starts, no star is made.
        {"star", qm::kToolStar,
         [](ScriptedDragWindow& w, Point p) {
             w.move({p.x + 5, p.y}).leftUp({p.x + 5, p.y}).move({p.x + 6, p.y}).leftUp({p.x + 6, p.y});
         }},
    };
    for (const Case& t : tools) {
        for (const bool ctrl : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (ctrl ? " with Ctrl" : ""));
            ShapeSession s;
            auto* under = s.h.testScene().addFixed(30, 30, 20, 20);
            auto* other = s.h.testScene().addFixed(100, 100, 20, 20);
            other->SetSelected(1);
            // On an object not selected: it joins (Ctrl) or replaces the selection.
            t.script(s.h.canvas(), {30, 30});
            pressOn(s, t.toolId, {30, 30}, ctrl ? qm::kMouseControl : 0);
            EXPECT_EQ(s.h.scene().GetObjectCount(), 2) << "nothing created";
            EXPECT_EQ(under->m_selected, 1);
            EXPECT_EQ(other->m_selected, ctrl ? 1 : 0);
            EXPECT_FALSE(s.h.testScene().undo().CanUndo());
            // On empty canvas: nothing is selected any more.
            t.script(s.h.canvas(), {200, 30});
            pressOn(s, t.toolId, {200, 30}, 0);
            EXPECT_EQ(s.h.scene().CountSelectedObjects(), 0);
            EXPECT_EQ(s.h.scene().GetObjectCount(), 2);
        }
    }
}

TEST(StarTool, TwoDragsSetTheOuterAndTheInnerRadius)
{
    ShapeSession s;
    auto* tool = s.tool<CStarTool>(qm::kToolStar);
    ASSERT_NE(tool, nullptr);
    // First drag (20,20) -> (60,20): centre (40,20), R 20, pointing along +x.
    // Second drag: the inner vertices follow the pointer 10 from the centre.
    s.h.canvas()
        .move({40, 20})
        .move({60, 20})
        .leftUp({60, 20})
        .move({50, 50}, 0)
        .leftDown({40, 30})
        .move({40, 30})
        .leftUp({40, 30});
    EXPECT_EQ(pressOn(s, qm::kToolStar, {20, 20}, 0), 1);
    auto* star = dynamic_cast<CStarObject*>(s.only());
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetKindName(), qm::kKindStar);
    EXPECT_FLOAT_EQ(star->m_size, 20.0f);
    EXPECT_EQ(star->m_edgeCount, 5);
    const float cos36 = std::cos(qm::kStarPi / 5.0f);
    EXPECT_NEAR(star->m_ratio, 10.0f / (20.0f * cos36), 1e-5f);
    // The pointer lies straight below the centre: 90 degrees.
    EXPECT_NEAR(star->m_direction, 90.0f, 1e-3f);
    EXPECT_NEAR(tool->m_ratio, star->m_ratio, 1e-6f);
    // The dragged outline is the star's shape around the dragged centre.
    const CPointF at = star->m_transform.m_position;
    CStarObject rebuilt;
    rebuilt.SetSize(star->m_size);
    rebuilt.SetParameters(star->m_ratio, star->m_edgeCount, star->m_roundness, star->m_direction, 1);
    const CPathNodeArray& made = *star->m_outline->GetSubPaths()[0]->m_nodes;
    const CPathNodeArray& expected = *rebuilt.m_outline->GetSubPaths()[0]->m_nodes;
    ASSERT_EQ(made.GetSize(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(made[i].m_anchor.x + at.x, expected[i].m_anchor.x + 40.0f, 0.01f) << i;
        EXPECT_NEAR(made[i].m_anchor.y + at.y, expected[i].m_anchor.y + 20.0f, 0.01f) << i;
    }
    expectOneUndoStep(s);
}

TEST(StarTool, BothDragsAreOneToolDrag)
{
    // The mouse stays captured and scene commands stay out from the first
    // press to the second release; the outline shows as feedback and goes.
    struct Case
    {
        const char* name;
        std::function<void(ScriptedDragWindow&)> second;
    };
    const Case cases[] = {
        {"second drag to its release",
         [](ScriptedDragWindow& w) { w.leftDown({40, 30}).move({40, 30}).leftUp({40, 30}); }},
        // The right button gives up the second drag with the star as it is.
        {"right press in the second drag",
         [](ScriptedDragWindow& w) { w.leftDown({40, 30}).move({40, 30}).rightDown({40, 30}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSession s;
        s.h.canvas().move({40, 20}).move({60, 20}).leftUp({60, 20}).move({50, 50}, 0);
        c.second(s.h.canvas());
        s.h.canvas().move({90, 90}, 0);
        std::vector<bool> held;
        s.h.canvas().onEvent = [&](const qm::MouseEvent&) {
            held.push_back(s.h.canvas().captured && s.h.context().SessionGate().IsSessionRunning());
        };
        pressOn(s, qm::kToolStar, {20, 20}, 0);
        EXPECT_EQ(held, std::vector<bool>(7, true));
        EXPECT_EQ(s.h.canvas().sessionsStarted, 1);
        EXPECT_EQ(s.h.canvas().pending(), 1u) << "the drag reads nothing past its end";
        EXPECT_FALSE(s.h.canvas().captured);
        EXPECT_FALSE(s.h.context().SessionGate().IsSessionRunning());
        EXPECT_FALSE(s.h.canvas().feedbacks.empty());
        EXPECT_TRUE(s.h.canvas().current.empty()) << "the outline is gone";
        EXPECT_EQ(s.h.scene().GetObjectCount(), 1);
    }
}

TEST(StarTool, AShortFirstDragIsAClickAndTheSizeFollowsTheZoom)
{
    {
        // R = 1.5: the tracking ends at the first release.
        ShapeSession s;
        s.h.canvas().move({23, 20}).leftUp({23, 20}).move({40, 40}).leftUp({40, 40});
        pressOn(s, qm::kToolStar, {20, 20}, 0);
        EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
        EXPECT_EQ(s.h.canvas().pending(), 2u) << "the second drag was never waited for";
    }
    {
        ViewScope zoomed(2.0f);
        ToolHarness h;
        h.createTools();
        h.canvas().move({60, 20}).leftUp({60, 20}).leftUp({60, 20});
        h.tools().GetToolById(qm::kToolStar)->OnLButtonDown(ToolHarness::press({20, 20}));
        ASSERT_EQ(h.scene().GetObjectCount(), 1);
        auto* star = dynamic_cast<CStarObject*>(h.scene().GetObjectAt(0));
        ASSERT_NE(star, nullptr);
        EXPECT_FLOAT_EQ(star->m_size, 10.0f);
        // No second drag: the ratio of the panel (1: a pentagon).
        EXPECT_EQ(star->m_ratio, 1.0f);
    }
}

TEST(StarTool, TheOutlineStartsWithAnInnerVertexBelowTheCentre)
{
    CPathFrame path;
    BuildStarPath(path, CPointF(100.0f, 50.0f), 20.0f, 8.0f, 5, 0.0f, 0.0f);
    ASSERT_EQ(path.GetNodeCount(), 10);
    EXPECT_EQ(path.IsClosed(), 1);
    // Direction 0: vertex 0 (inner) at 90 degrees, which is down on the screen.
    EXPECT_NEAR(path.Nodes()[0].m_anchor.x, 100.0f, 1e-4f);
    EXPECT_NEAR(path.Nodes()[0].m_anchor.y, 58.0f, 1e-4f);
    // With ratio 1 the inner vertices lie on the lines between the outer ones.
    const float inner = 20.0f * std::cos(qm::kStarPi / 5.0f);
    BuildStarPath(path, CPointF(0.0f, 0.0f), 20.0f, inner, 5, 0.0f, 0.0f);
    const CPointF a = path.Nodes()[1].m_anchor;
    const CPointF b = path.Nodes()[3].m_anchor;
    const CPointF mid = path.Nodes()[2].m_anchor;
    EXPECT_NEAR((b.x - a.x) * (mid.y - a.y) - (b.y - a.y) * (mid.x - a.x), 0.0f, 1e-3f);
}

TEST(FreeHandTools, AStrokeBecomesACurveAndTheArrowToolTakesOver)
{
    struct Case
    {
        int toolId;
        int closed;
        int width;
    };
    for (const Case& c : {Case{qm::kToolFreeHandShape, 1, 1}, Case{qm::kToolFreeHandLine, 0, 6}}) {
        SCOPED_TRACE(c.toolId);
        ViewScope view;
        ToolHarness h;
        std::vector<std::string> log;
        qm::test::RegisterRecordingTools(h, log, {"CArrowTool"});
        h.createTools();
        h.tools().SelectTool(h.tools().FindTool(c.toolId));
        auto* tool = dynamic_cast<CFreeHandShapeTool*>(h.tools().GetToolById(c.toolId));
        ASSERT_NE(tool, nullptr);
        tool->m_width = c.width;
        // A hover with the button up in the middle adds no sample.
        h.canvas().move({20, 12}).move({30, 18}).move({90, 90}, 0).move({40, 30}).move({50, 45}).leftUp({50, 45});
        EXPECT_EQ(tool->OnLButtonDown(ToolHarness::press({10, 10})), 1);
        ASSERT_EQ(h.scene().GetObjectCount(), 1);
        auto* curve = dynamic_cast<CCurverObject*>(h.scene().GetObjectAt(0));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetKindName(), qm::kKindCurver);
        EXPECT_EQ(curve->IsClosed(), c.closed);
        EXPECT_EQ(curve->GetStrokeWidth(), c.closed ? 1 : c.width);
        EXPECT_EQ(curve->m_selected, 1);
        const qm::Rect box = canvasBox(*curve);
        EXPECT_LE(box.right, 52);
        EXPECT_LE(box.bottom, 47);
        EXPECT_EQ(h.tools().GetCurrentTool()->GetId(), qm::kToolArrow);
        ASSERT_TRUE(h.testScene().undo().Undo());
        EXPECT_EQ(h.scene().GetObjectCount(), 0);
    }
}

TEST(FreeHandTools, FewerThanFourSamplesMakeNothing)
{
    ShapeSession s;
    s.h.canvas().move({10, 10}).move({20, 10}).move({30, 10}, 0).leftUp({30, 10});
    EXPECT_EQ(pressOn(s, qm::kToolFreeHandShape, {10, 10}, 0), 0);
    EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
}

TEST(FreeHandTools, TheFitIsMeasuredInWindowPixels)
{
    // A quarter circle of radius 60 sampled every few degrees; at zoom 2 the
    // curve keeps within 1.5 canvas pixels of the samples.
    ViewScope zoomed(2.0f);
    ToolHarness h;
    h.createTools();
    std::vector<Point> samples;
    for (int deg = 0; deg <= 90; deg += 3) {
        const double a = deg * 3.14159265358979 / 180.0;
        samples.push_back(Point{static_cast<int>(std::lround(100 + 60 * std::cos(a))),
                                static_cast<int>(std::lround(100 + 60 * std::sin(a)))});
    }
    for (size_t i = 1; i < samples.size(); ++i)
        h.canvas().move(samples[i]);
    h.canvas().leftUp(samples.back());
    h.tools().GetToolById(qm::kToolFreeHandLine)->OnLButtonDown(ToolHarness::press(samples.front()));
    ASSERT_EQ(h.scene().GetObjectCount(), 1);
    CGraphObject& curve = *h.scene().GetObjectAt(0);
    CPathFrame canvasPath;
    canvasPath.SetNodes(*curve.m_outline->GetSubPaths()[0]->m_nodes);
    CPointFArray flat;
    canvasPath.FlattenToPoints(flat);
    const CPointF at = curve.m_transform.m_position;
    for (const Point& p : samples) {
        float best = 1e9f;
        for (int i = 0; i < flat.GetSize(); ++i)
            best = std::min(best, std::hypot(flat[i].x + at.x - p.x / 2.0f, flat[i].y + at.y - p.y / 2.0f));
        EXPECT_LE(best, 1.5f + 0.25f) << p.x << "," << p.y;
    }
}

TEST(FreeHandTools, TheWidthsLiveInTheSettingsFile)
{
    ToolHarness first;
    const std::string settings = first.settingsPath();
    {
        ToolHarness h(settings);
        h.createTools();
        dynamic_cast<CFreeHandShapeTool*>(h.tools().GetToolById(qm::kToolFreeHandShape))->m_width = 3;
        dynamic_cast<CFreeHandLineTool*>(h.tools().GetToolById(qm::kToolFreeHandLine))->m_width = 9;
    }
    ToolHarness h(settings);
    h.createTools();
    EXPECT_EQ(dynamic_cast<CFreeHandShapeTool*>(h.tools().GetToolById(qm::kToolFreeHandShape))->m_width, 3);
    EXPECT_EQ(dynamic_cast<CFreeHandLineTool*>(h.tools().GetToolById(qm::kToolFreeHandLine))->m_width, 9);
    EXPECT_EQ(h.context().GetProfile().GetInt(qm::kProfileSectionPaint, qm::kProfileKeyArblineWidth, 0), 9);
}
