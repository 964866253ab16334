// The curve tool over the tool harness: a curve drawn node by node becomes
// one object as one undo step (closed or stroked open with the line width),
// a press with nothing to edit always draws, an edit of the selected curve's
// nodes is one undo step, and the line width lives in the settings file.
#include "tools/curve_tool.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

namespace {

using qm::Point;
using qm::test::ToolHarness;

struct CurveSession
{
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CCurveTool* tool = nullptr;

    CurveSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CCurveTool*>(h.tools().GetToolById(qm::kToolCurve));
    }
    ~CurveSession() { *GetSceneForm() = savedView; }

    // Clicks after the press at each point, then a double click at the last.
    int draw(Point press, const std::vector<Point>& clicks, unsigned clickFlags = qm::kMouseLeftButton)
    {
        h.canvas().leftUp(press);
        for (const Point& p : clicks)
            h.canvas().leftDown(p, clickFlags).leftUp(p);
        h.canvas().doubleClick(clicks.back());
        return tool->OnLButtonDown(ToolHarness::press(press));
    }
    CCurverObject* curve(int index = 0) { return dynamic_cast<CCurverObject*>(h.scene().GetObjectAt(index)); }
};

// The anchors of the object's first sub-path on the canvas.
std::vector<CPointF> canvasAnchors(CGraphObject& object)
{
    std::vector<CPointF> out;
    const CPathNodeArray& nodes = *object.m_outline->GetSubPaths()[0]->m_nodes;
    for (int i = 0; i < nodes.GetSize(); ++i)
        out.push_back(nodes[i].m_anchor + object.m_transform.m_position);
    return out;
}

} // namespace

TEST(CurveTool, ClicksPutTheNodesOfANewCurveAsOneUndoStep)
{
    struct Case
    {
        int closed;
        int lineWidth;
    };
    for (const Case& c : {Case{1, 2}, Case{0, 7}}) {
        SCOPED_TRACE(c.closed);
        CurveSession s;
        ASSERT_NE(s.tool, nullptr);
        s.tool->m_closed = c.closed;
        s.tool->m_lineWidth = c.lineWidth;
        EXPECT_EQ(s.draw({10, 10}, {{50, 10}, {50, 50}}), 1);
        ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
        CCurverObject* curve = s.curve();
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetKindName(), qm::kKindCurver);
        EXPECT_EQ(curve->IsClosed(), c.closed);
        EXPECT_EQ(curve->GetStrokeWidth(), c.closed ? 1 : c.lineWidth);
        EXPECT_EQ(curve->m_selected, 1);
        EXPECT_EQ(canvasAnchors(*curve), (std::vector<CPointF>{{10, 10}, {50, 10}, {50, 50}}));
        EXPECT_TRUE(s.h.canvas().current.empty()) << "the drawn path's feedback is gone";
        EXPECT_EQ(s.h.context().SessionGate().RunningSessions(), 0);
        ASSERT_TRUE(s.h.testScene().undo().Undo());
        EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
    }
}

TEST(CurveTool, LeftShiftKeepsThePreviousHeight)
{
    CurveSession s;
    s.draw({10, 10}, {{60, 25}}, qm::kMouseLeftButton | qm::kMouseShift | qm::kMouseLeftShift);
    ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
    EXPECT_EQ(canvasAnchors(*s.curve()), (std::vector<CPointF>{{10, 10}, {60, 10}}));
}

TEST(CurveTool, WithNothingToEditAPressDrawsANewCurve)
{
    CurveSession s;
    s.tool->SetEditMode(qm::kEditControls);
    EXPECT_EQ(s.tool->m_editMode, qm::kEditControls);
    s.draw({10, 10}, {{40, 40}});
    EXPECT_EQ(s.tool->m_editMode, qm::kEditAddNodes);
    EXPECT_EQ(s.h.scene().GetObjectCount(), 1);

    // A press ended by a double click at once leaves one node: nothing to see, nothing made.
    s.h.scene().ClearSelection();
    s.h.canvas().leftUp({90, 90}).doubleClick({90, 90});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({90, 90})), 0);
    EXPECT_EQ(s.h.scene().GetObjectCount(), 1);
}

TEST(CurveTool, ADoubleClickRightAfterThePressMakesTheCurveOfItsNodes)
{
    // The display reports a double click as a second press followed by the
    // double click: the two clicks put two nodes, and the curve is made
    // whatever they are (even both on one point, where the open curve's
    // stroke still shows a dot).
    struct Case
    {
        const char* name;
        int closed;
        Point second;
        int nodes;
    };
    const Case cases[] = {
        {"open, the same point", 0, {30, 30}, 2},
        {"closed, the same point", 1, {30, 30}, 2},
        {"open, moved on", 0, {60, 40}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveSession s;
        s.tool->m_closed = c.closed;
        s.h.canvas().leftUp({30, 30}).leftDown(c.second).doubleClick(c.second);
        EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({30, 30})), 1);
        ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
        EXPECT_EQ(canvasAnchors(*s.curve()).size(), static_cast<size_t>(c.nodes));
        EXPECT_TRUE(s.h.testScene().undo().CanUndo());
    }
}

TEST(CurveTool, EditingTheSelectedCurvesNodesIsOneUndoStep)
{
    CurveSession s;
    s.tool->m_closed = 0;
    s.draw({10, 10}, {{50, 10}, {50, 50}});
    ASSERT_EQ(s.h.scene().GetObjectCount(), 1);
    const std::vector<uint8_t> drawn = s.h.testScene().bytes();
    s.tool->SetEditMode(qm::kEditSelectNodes);
    EXPECT_EQ(s.curve()->GetEditFrame().m_curveTracker.GetEditMode(), qm::kEditSelectNodes);
    // The middle node dragged 20 down.
    s.h.canvas().move({50, 20}).move({50, 30}).leftUp({50, 30});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({50, 10})), 1);
    EXPECT_EQ(s.h.scene().GetObjectCount(), 1);
    EXPECT_EQ(canvasAnchors(*s.curve()), (std::vector<CPointF>{{10, 10}, {50, 30}, {50, 50}}));
    EXPECT_EQ(s.curve()->IsClosed(), 0);
    EXPECT_EQ(s.curve()->m_editing, 0);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), drawn);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
}

TEST(CurveTool, TheLineWidthLivesInTheSettingsFile)
{
    ToolHarness first;
    const std::string settings = first.settingsPath();
    {
        ToolHarness h(settings);
        h.createTools();
        auto* tool = dynamic_cast<CCurveTool*>(h.tools().GetToolById(qm::kToolCurve));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->m_lineWidth, qm::kDefaultCurveWidth);
        tool->m_lineWidth = 13;
    }
    ToolHarness h(settings);
    h.createTools();
    EXPECT_EQ(dynamic_cast<CCurveTool*>(h.tools().GetToolById(qm::kToolCurve))->m_lineWidth, 13);
}
