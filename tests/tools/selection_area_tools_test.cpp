// The selection area tools over the tool harness (identity view: window
// pixels are canvas pixels): rectangle, ellipse, free-hand and curve areas
// of a paint object, moving the area, Shift's union and side-by-side
// results, and each drag as one undo step.
#include "tools/selection_area_tools.h"

#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qm::Point;
using qm::test::ToolHarness;

constexpr unsigned kDrag = qm::kMouseLeftButton;
constexpr unsigned kShiftDrag = qm::kMouseLeftButton | qm::kMouseShift;

// A paint object whose pixel rectangle covers the window points (0, 0) to
// (w, h), at (x, y) on the canvas.
CPainterObject* addAreaPainter(ToolHarness& h, int x, int y, int w, int h2)
{
    CPixelBuffer px(qm::Rect{0, 0, w, h2});
    px.Fill(0xFFFFFFFFu);
    auto p = std::make_unique<CPainterObject>();
    p->CreateFromPixels(std::move(px));
    p->m_transform.m_position = CPointF(static_cast<float>(x + w / 2), static_cast<float>(y + h2 / 2));
    return static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
}

struct AreaSession
{
    ToolHarness h;
    // Shift as the keyboard says now (the union at the release asks it).
    bool shiftHeld = false;
    // The areas are this paint object's, selected.
    CPainterObject* painter = nullptr;

    explicit AreaSession(bool withPainter = true)
    {
        qm::SceneServices services = h.scene().GetServices();
        services.isShiftDown = [this] { return shiftHeld; };
        h.scene().SetServices(services);
        h.context().SetStatusTextSink([this](const std::string& t) { h.statusTexts.push_back(t); });
        h.createTools();
        if (withPainter) {
            painter = addAreaPainter(h, 0, 0, 200, 150);
            painter->SetSelected(1);
        }
    }
    CSelectionTool* tool(const char* className)
    {
        CTool* group = h.tools().GetTool(h.tools().FindTool(qm::kClipToolGroupId) / qm::kSubToolCodeBase - 1);
        for (int i = 0; group && i < group->GetSubToolCount(); ++i) {
            auto* named = dynamic_cast<CSelectionTool*>(group->GetSubTool(i));
            if (named && named->m_internalName == className)
                return named;
        }
        return nullptr;
    }
    CSelectionArea& area() { return h.scene().GetSelectionArea(); }
    // The area's mask at canvas points, as '#' (inside) and '.'.
    std::string hits(std::initializer_list<Point> points)
    {
        std::string out;
        for (const Point& p : points)
            out += area().HitTest(p) ? '#' : '.';
        return out;
    }
    void drag(CSelectionTool* t, Point from, Point to, unsigned downFlags = 0, unsigned moveFlags = kDrag)
    {
        h.canvas().move({(from.x + to.x) / 2, (from.y + to.y) / 2}, moveFlags).move(to, moveFlags).leftUp(to);
        t->OnLButtonDown(ToolHarness::press(from, downFlags));
    }
    qm::Rect bounds() { return area().GetScreenBounds(); }
};

} // namespace

TEST(SelectionAreaTools, TakeTheirPlacesInTheSelectionGroup)
{
    AreaSession s;
    struct Row
    {
        const char* name;
        int id;
    };
    for (const Row& r :
         {Row{"PAINTER_CLIP", 323}, Row{"PAINTER_ELIPSE", 325}, Row{"PAINTER_FREE", 325}, Row{"PAINTER_POLY", 326}}) {
        CSelectionTool* t = s.tool(r.name);
        ASSERT_NE(t, nullptr) << r.name;
        EXPECT_TRUE(t->IsBuilt());
        EXPECT_EQ(t->GetId(), r.id);
        EXPECT_EQ(t->m_editFlag, 1);
    }
}

TEST(SelectionAreaTools, ARectangleDragIsTheAreaAndOneUndoStep)
{
    AreaSession s;
    CSelectionTool* rect = s.tool("PAINTER_CLIP");
    s.drag(rect, {10, 10}, {30, 20});
    EXPECT_EQ(s.hits({{10, 10}, {29, 19}, {9, 10}, {30, 15}, {15, 20}}), "##...");
    EXPECT_EQ(s.area().GetHoverOutline(), 1);
    // The status bar shows the bounds widened by 2 while the drag runs.
    ASSERT_FALSE(s.h.statusTexts.empty());
    EXPECT_EQ(s.h.statusTexts.back(), "Lefttop:(8,8),Size(24,14)");

    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.area().IsEmpty());
    ASSERT_TRUE(s.h.testScene().undo().Redo());
    EXPECT_EQ(s.hits({{10, 10}, {29, 19}, {30, 15}}), "##.");
}

// The area is a paint object's: without one selected the press takes the
// paint object under it; over nothing it says so and makes no area.
TEST(SelectionAreaTools, TheAreaIsMadeOnThePaintObjectUnderThePressWhenNoneIsSelected)
{
    struct Case
    {
        const char* name;
        // The tool's own input after the press at (110, 110).
        std::function<void(qm::test::ScriptedDragWindow&)> script;
    };
    const auto dragged = [](qm::test::ScriptedDragWindow& w) {
        w.move({140, 120}, kDrag).move({170, 150}, kDrag).leftUp({170, 150});
    };
    const Case cases[] = {
        {"PAINTER_CLIP", dragged},
        {"PAINTER_ELIPSE", dragged},
        {"PAINTER_FREE", dragged},
        {"PAINTER_POLY",
         [](qm::test::ScriptedDragWindow& w) {
             w.leftUp({110, 110}).leftDown({170, 110}).leftUp({170, 110}).leftDown({170, 150}).leftUp({170, 150});
             w.doubleClick({170, 150});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaSession s(false);
        CPainterObject* p = addAreaPainter(s.h, 100, 100, 80, 60);
        CSelectionTool* t = s.tool(c.name);
        t->OnLButtonDown(ToolHarness::press({20, 20}));
        EXPECT_TRUE(s.area().IsEmpty());
        ASSERT_FALSE(s.h.statusTexts.empty());
        EXPECT_EQ(s.h.statusTexts.back(), "There is not selected painter object!");
        EXPECT_FALSE(s.h.testScene().undo().CanUndo());

        c.script(s.h.canvas());
        t->OnLButtonDown(ToolHarness::press({110, 110}));
        EXPECT_EQ(p->m_selected, 1);
        EXPECT_FALSE(s.area().IsEmpty());
        EXPECT_EQ(s.h.scene().GetSelectionAreaOwner(), p);
    }
}

TEST(SelectionAreaTools, ADragInsideMovesTheAreaAndAClickOutsideEmptiesIt)
{
    AreaSession s;
    CSelectionTool* rect = s.tool("PAINTER_CLIP");
    s.drag(rect, {10, 10}, {30, 20});
    s.drag(rect, {15, 15}, {25, 18});
    EXPECT_EQ(s.hits({{20, 13}, {39, 22}, {15, 12}, {40, 15}}), "##..");

    // A click without a move outside the area: empty, and undone back.
    s.h.canvas().leftUp({100, 100});
    rect->OnLButtonDown(ToolHarness::press({100, 100}));
    EXPECT_TRUE(s.area().IsEmpty());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.hits({{20, 13}, {39, 22}}), "##");
}

TEST(SelectionAreaTools, ShiftKeepsThePreviousAreaUnitedOrBeside)
{
    AreaSession s;
    CSelectionTool* rect = s.tool("PAINTER_CLIP");
    s.drag(rect, {10, 10}, {30, 30});
    // Shift held at the press and at the release: one united polygon, even
    // though the press lay inside the area (Shift draws, it does not move).
    s.shiftHeld = true;
    s.drag(rect, {20, 20}, {50, 40}, qm::kMouseShift, kShiftDrag);
    EXPECT_EQ(s.area().GetPolygons().size(), 1u);
    EXPECT_EQ(s.hits({{12, 12}, {45, 35}, {45, 15}}), "##.");
    // Shift released before the button: the new shape and the previous
    // polygons side by side.
    s.shiftHeld = false;
    s.drag(rect, {60, 10}, {70, 20}, qm::kMouseShift, kShiftDrag);
    EXPECT_EQ(s.area().GetPolygons().size(), 2u);
    EXPECT_EQ(s.hits({{12, 12}, {65, 15}}), "##");
}

TEST(SelectionAreaTools, ShiftInTheMiddleOfAMoveDrawsFromThePress)
{
    AreaSession s;
    CSelectionTool* rect = s.tool("PAINTER_CLIP");
    s.drag(rect, {10, 10}, {30, 30});
    s.h.canvas().move({22, 22}).move({40, 45}, kShiftDrag).leftUp({40, 45});
    rect->OnLButtonDown(ToolHarness::press({20, 20}));
    // The rectangle from the press (20, 20) to (40, 45) beside the area as
    // it was at the press.
    EXPECT_EQ(s.hits({{12, 12}, {38, 43}, {31, 32}, {15, 40}}), "###.");
}

TEST(SelectionAreaTools, TheEllipseIsInscribedInTheDraggedRectangle)
{
    AreaSession s;
    s.drag(s.tool("PAINTER_ELIPSE"), {10, 10}, {50, 30});
    EXPECT_EQ(s.hits({{30, 20}, {12, 20}, {48, 20}, {11, 11}, {49, 29}}), "###..");
}

TEST(SelectionAreaTools, AFreeHandTraceShowsAndBecomesItsPolygon)
{
    AreaSession s;
    CSelectionTool* free = s.tool("PAINTER_FREE");
    s.h.canvas().move({50, 10}).move({50, 50}).move({50, 50}).leftUp({50, 50});
    free->OnLButtonDown(ToolHarness::press({10, 10}));
    // The trace showed as one polyline of the points so far.
    ASSERT_FALSE(s.h.canvas().feedbacks.empty());
    EXPECT_EQ(s.h.canvas().feedbacks.back().polylines.front(), (std::vector<Point>{{10, 10}, {50, 10}, {50, 50}}));
    EXPECT_TRUE(s.h.canvas().current.empty());
    EXPECT_EQ(s.hits({{45, 15}, {15, 40}}), "#.");
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.area().IsEmpty());
}

TEST(SelectionAreaTools, TheCurveClosesWithAStraightEdge)
{
    AreaSession s;
    CSelectionTool* curve = s.tool("PAINTER_POLY");
    // Clicks at (60, 10) and (60, 60) after the press at (10, 10), then a
    // double click: a triangle of straight segments.
    s.h.canvas().leftUp({10, 10}).leftDown({60, 10}).leftUp({60, 10}).leftDown({60, 60}).leftUp({60, 60}).doubleClick(
        {60, 60});
    curve->OnLButtonDown(ToolHarness::press({10, 10}));
    EXPECT_EQ(s.hits({{55, 15}, {55, 50}, {15, 50}}), "##.");
    EXPECT_EQ(s.h.context().SessionGate().RunningSessions(), 0);
    // A press inside without Shift moves the area instead.
    s.h.canvas().move({60, 25}).leftUp({60, 25});
    curve->OnLButtonDown(ToolHarness::press({50, 20}));
    EXPECT_EQ(s.hits({{65, 20}, {52, 13}}), "#.");
}
