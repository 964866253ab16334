// The line selection tools and the selection modify tool over the tool
// harness (identity view; a 40 x 20 paint object whose buffer pixel (x, y)
// lies under the window point (x, y)).
#include "tools/area_edit_tools.h"

#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Point;
using qm::test::ToolHarness;

struct EditSession
{
    ToolHarness h;
    CPainterObject* painter = nullptr;
    bool shiftHeld = false;

    EditSession()
    {
        qm::SceneServices services = h.scene().GetServices();
        services.isShiftDown = [this] { return shiftHeld; };
        h.scene().SetServices(services);
        h.createTools();
        CPixelBuffer px(qm::Rect{0, 0, 40, 20});
        px.Fill(0xFFFFFFFFu);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(h.testScene().add(std::move(p)));
        painter->SetSelected(1);
    }
    CTool* subTool(int position)
    {
        CTool* group = h.tools().GetTool(h.tools().FindTool(qm::kClipToolGroupId) / qm::kSubToolCodeBase - 1);
        return group ? group->GetSubTool(position) : nullptr;
    }
    CSelectionArea& area() { return h.scene().GetSelectionArea(); }
    bool hit(int x, int y) { return area().HitTest(Point{x, y}) != 0; }
};

} // namespace

TEST(LineSelectTools, SelectOneRowOrColumnAcrossThePixels)
{
    EditSession s;
    CTool* hline = s.subTool(4);
    CTool* vline = s.subTool(5);
    ASSERT_NE(dynamic_cast<CHLineSelectTool*>(hline), nullptr);
    ASSERT_NE(dynamic_cast<CVLineSelectTool*>(vline), nullptr);
    EXPECT_EQ(hline->GetId(), qm::kToolHLineSelect);

    hline->OnLButtonDown(ToolHarness::press({12, 7}));
    EXPECT_EQ(s.area().GetScreenBounds(), (qm::Rect{-2, 5, 42, 10}));
    EXPECT_TRUE(s.hit(0, 7) && s.hit(39, 7));
    EXPECT_FALSE(s.hit(12, 6) || s.hit(12, 8));
    // Shift adds a column; without it the next line replaces the area.
    s.shiftHeld = true;
    vline->OnLButtonDown(ToolHarness::press({30, 3}, qm::kMouseShift));
    EXPECT_TRUE(s.hit(30, 0) && s.hit(30, 19) && s.hit(5, 7));
    s.shiftHeld = false;
    vline->OnLButtonDown(ToolHarness::press({20, 15}));
    EXPECT_TRUE(s.hit(20, 0) && s.hit(20, 19));
    EXPECT_FALSE(s.hit(30, 3) || s.hit(5, 7));
    // Beside the pixels the area empties, and one undo brings it back.
    hline->OnLButtonDown(ToolHarness::press({60, 5}));
    EXPECT_TRUE(s.area().IsEmpty());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.hit(20, 5));
}

TEST(LineSelectTools, TheLineTurnsWithTheObject)
{
    EditSession s;
    // A quarter turn about the object's centre (20, 10): the row becomes a
    // column 40 pixels tall.
    s.painter->m_transform.m_rotation = 90.0f;
    s.subTool(4)->OnLButtonDown(ToolHarness::press({20, 10}));
    const qm::Rect b = s.area().GetScreenBounds();
    EXPECT_NEAR(b.height(), 40 + 4, 1);
    EXPECT_NEAR(b.width(), 1 + 4, 1);
}

TEST(SelectionModifyTool, MovesAndTurnsTheAreaWithItsFrame)
{
    EditSession s;
    qm::test::selectCanvasRect(s.h.scene(), 10, 10, 50, 40);
    CTool* modify = s.h.tools().GetToolById(qm::kToolSelectionModify);
    ASSERT_NE(dynamic_cast<CSelectionModifyTool*>(modify), nullptr);
    s.h.tools().SetCurrentIndex(s.h.tools().FindTool(qm::kToolSelectionModify));
    EXPECT_EQ(s.area().IsFrameShown(), 1);

    // Outside the frame: nothing, and no undo step.
    EXPECT_EQ(modify->OnLButtonDown(ToolHarness::press({100, 100})), 0);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());

    // Inside: the area moves with the drag.
    s.h.canvas().move({35, 30}).leftUp({35, 30});
    EXPECT_EQ(modify->OnLButtonDown(ToolHarness::press({30, 25})), 1);
    EXPECT_TRUE(s.hit(53, 43));
    EXPECT_FALSE(s.hit(12, 12));

    // The rotation handle (right of the frame) pulled straight below the
    // centre (35, 30): a quarter turn; the
    // frame is upright around the turned area afterwards, and a right press
    // ends the drag with the turn kept.
    CPointF handles[qm::kFrameHandleCount];
    s.area().GetFrame().GetHandlePoints(handles, 1);
    const Point grip{static_cast<int>(std::lround(handles[qm::kFrameRotateHandle].x)),
                     static_cast<int>(std::lround(handles[qm::kFrameRotateHandle].y))};
    const float radius =
        std::hypot(handles[qm::kFrameRotateHandle].x - 35.0f, handles[qm::kFrameRotateHandle].y - 30.0f);
    const Point turned{35, static_cast<int>(std::lround(30.0f + radius))};
    s.h.canvas().move(turned).rightDown(turned).move({0, 0});
    modify->OnLButtonDown(ToolHarness::press(grip));
    const CRectF frame = s.area().GetFrame().m_rect;
    EXPECT_NEAR(frame.right - frame.left, 30.0f, 0.5f);
    EXPECT_NEAR(frame.bottom - frame.top, 40.0f, 0.5f);
    EXPECT_EQ(s.area().GetFrame().m_angle, 0.0f);

    // Each drag one step: undo restores the moved area, then the first.
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.hit(53, 43));
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_TRUE(s.hit(12, 12));

    s.h.tools().SetCurrentIndex(s.h.tools().FindTool(qm::kToolFill));
    EXPECT_EQ(s.area().IsFrameShown(), 0);
}
