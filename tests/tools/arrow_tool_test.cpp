// The arrow tool over the tool harness: clicks and rubber bands select,
// Ctrl adds, drags of the body, the handles and the rotation handle each
// make one undo step (a click that moves nothing none), the Shift lock of a
// move, the cursors over a selected object's frame, and the frame drag
// over a plain scene that one undo puts back byte for byte.
#include "tools/arrow_tool.h"

#include "geometry/geometry2d.h"
#include "geometry/scene_form.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "tests/support/scripted_viewport.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using qm::Point;
using qm::test::ScriptedDragWindow;
using qm::test::TestScene;
using qm::test::ToolHarness;

// The view as the identity for the test's life: window pixels are canvas pixels.
class IdentityView
{
public:
    IdentityView()
    {
        GetSceneForm()->SetZoom(1.0f);
        GetSceneForm()->SetPanOffset(CPointF(0.0f, 0.0f));
    }

private:
    qm::test::SavedView m_saved;
};

struct ArrowSession
{
    IdentityView view;
    ToolHarness h;
    CArrowTool* tool = nullptr;
    CGraphObject* a = nullptr;
    CGraphObject* b = nullptr;

    ArrowSession()
    {
        h.createTools();
        tool = dynamic_cast<CArrowTool*>(h.tools().GetToolById(qm::kToolArrow));
        // 40 x 40 each; the rotation centre's square covers 8 pixels
        // around the centre, so presses on the body stay 10 away from it.
        a = h.testScene().addFixed(50, 50, 40, 40);
        b = h.testScene().addFixed(150, 60, 40, 40);
    }
    // Undo steps: each is a before and after pair in the ring.
    int steps() { return h.testScene().undo().GetUndoRing().GetCount() / 2; }
    void press(Point pt, unsigned flags = 0) { tool->OnLButtonDown(ToolHarness::press(pt, flags)); }
};

TEST(ArrowTool, IsThePaletteArrowEntry)
{
    ArrowSession s;
    ASSERT_NE(s.tool, nullptr);
    EXPECT_TRUE(s.tool->IsBuilt());
    EXPECT_EQ(s.tool->GetFrameOverlay(), qm::FrameOverlay::HandlesUnlessCaptured);
}

TEST(ArrowTool, ClicksAndBandsSelect)
{
    ArrowSession s;
    s.b->SetSelected(1);
    // A click on empty canvas clears the selection; the empty band selects
    // nothing and changes no undo history.
    s.h.canvas().leftUp({300, 300});
    s.press({300, 300});
    EXPECT_FALSE(s.a->m_selected);
    EXPECT_FALSE(s.b->m_selected);
    EXPECT_EQ(s.steps(), 0);

    // A band dragged up and leftwards over both objects selects both.
    s.h.canvas().move({250, 200}).move({100, 20}).move({20, 20}).leftUp({20, 20});
    s.press({250, 200});
    EXPECT_TRUE(s.a->m_selected);
    EXPECT_TRUE(s.b->m_selected);
    EXPECT_TRUE(s.h.canvas().current.empty()) << "the band is gone";

    // A band over the first object alone.
    s.h.canvas().move({40, 60}).move({60, 35}).leftUp({60, 35});
    s.press({10, 90});
    EXPECT_TRUE(s.a->m_selected);
    EXPECT_FALSE(s.b->m_selected);
}

TEST(ArrowTool, CtrlClickAddsAndTheDragMovesEverySelectedObjectAsOneStep)
{
    ArrowSession s;
    s.a->SetSelected(1);
    s.h.canvas().move({170, 58}).move({180, 68}).leftUp({180, 68});
    s.press({160, 48}, qm::kMouseControl);
    EXPECT_TRUE(s.a->m_selected) << "Ctrl keeps the selection";
    EXPECT_TRUE(s.b->m_selected);
    EXPECT_EQ(s.a->m_transform.m_position, CPointF(70, 70));
    EXPECT_EQ(s.b->m_transform.m_position, CPointF(170, 80));
    EXPECT_FALSE(s.h.canvas().captured);
    EXPECT_EQ(s.steps(), 1);

    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    EXPECT_EQ(s.h.scene().GetObjectAt(0)->m_transform.m_position, CPointF(50, 50));
    EXPECT_EQ(s.h.scene().GetObjectAt(1)->m_transform.m_position, CPointF(150, 60));
    ASSERT_EQ(s.h.testScene().undo().Redo(), 1);
    EXPECT_EQ(s.h.scene().GetObjectAt(0)->m_transform.m_position, CPointF(70, 70));
    EXPECT_EQ(s.h.scene().GetObjectAt(1)->m_transform.m_position, CPointF(170, 80));
}

TEST(ArrowTool, APlainClickOnAnUnselectedObjectSelectsItAlone)
{
    ArrowSession s;
    s.a->SetSelected(1);
    s.h.canvas().leftUp({160, 48});
    s.press({160, 48});
    EXPECT_FALSE(s.a->m_selected);
    EXPECT_TRUE(s.b->m_selected);
}

TEST(ArrowTool, AClickOnASelectedObjectChangesNothingAndLeavesNoStep)
{
    ArrowSession s;
    s.a->SetSelected(1);
    // A drag, undone: Redo holds it.
    s.h.canvas().move({72, 40}).leftUp({72, 40});
    s.press({62, 40});
    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    const auto before = s.h.testScene().bytes();
    s.h.canvas().leftUp({62, 40});
    s.press({62, 40});
    EXPECT_EQ(s.steps(), 0);
    EXPECT_EQ(s.h.testScene().bytes(), before);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    // The click took nothing from Redo.
    ASSERT_EQ(s.h.testScene().undo().Redo(), 1);
    EXPECT_EQ(s.a->m_transform.m_position, CPointF(60, 50));
}

TEST(ArrowTool, ShiftLocksTheMoveToTheFirstMovesDirection)
{
    // First move (dx, dy) with Shift, then where the object went.
    const std::tuple<Point, CPointF> cases[] = {
        {{30, 5}, {30, 0}},  // mostly sideways: horizontal
        {{4, 25}, {0, 25}},  // mostly down: vertical
        {{10, 9}, {9, 9}},   // the falling diagonal
        {{10, -9}, {9, -9}}, // the rising diagonal
        {{-10, 9}, {-9, 9}}, // the rising diagonal leftwards
    };
    for (const auto& [step, moved] : cases) {
        ArrowSession s;
        s.a->SetSelected(1);
        const Point start{62, 40};
        const Point to{start.x + step.x, start.y + step.y};
        s.h.canvas().move(to, qm::kMouseLeftButton | qm::kMouseShift).leftUp(to);
        s.press(start);
        EXPECT_EQ(s.a->m_transform.m_position, CPointF(50, 50) + moved) << step.x << "," << step.y;
    }
    // The lock holds while Shift stays down: a later move off the line
    // stays on it.
    ArrowSession s;
    s.a->SetSelected(1);
    const unsigned shift = qm::kMouseLeftButton | qm::kMouseShift;
    s.h.canvas().move({92, 45}, shift).move({102, 80}, shift).leftUp({102, 80});
    s.press({62, 40});
    EXPECT_EQ(s.a->m_transform.m_position, CPointF(90, 50));
}

TEST(ArrowTool, HandlesScaleAndRotateIgnoringShiftEachOneStep)
{
    ArrowSession s;
    s.a->SetSelected(1);
    Point handles[qm::kHandleCount];
    qm::FrameHandlePoints(*s.a, handles);
    const auto before = s.h.testScene().bytes();
    // The right side's middle dragged 20 right and 15 down with Shift: the
    // frame (44 wide with its margin) becomes 64 wide, nothing locked.
    const Point end{handles[6].x + 20, handles[6].y + 15};
    s.h.canvas().move(end, qm::kMouseLeftButton | qm::kMouseShift).leftUp(end);
    s.press(handles[6]);
    EXPECT_NEAR(s.a->m_transform.m_scale.x, 64.0f / 44.0f, 0.01f);
    EXPECT_NEAR(s.a->m_transform.m_scale.y, 1.0f, 1e-4f);
    EXPECT_EQ(s.steps(), 1);

    // The rotation handle swept a quarter turn about the object's position,
    // in two steps of 45 degrees.
    qm::FrameHandlePoints(*s.a, handles);
    const Point top = handles[qm::kRotationHandle];
    const CPointF centre = s.a->m_transform.m_position;
    const CPointF arm = CPointF(static_cast<float>(top.x), static_cast<float>(top.y)) - centre;
    Point end2 = top;
    for (float degrees : {45.0f, 90.0f}) {
        const float a = degrees * 0.017453292f;
        end2 = PointFToPoint(
            centre + CPointF(arm.x * std::cos(a) - arm.y * std::sin(a), arm.x * std::sin(a) + arm.y * std::cos(a)));
        s.h.canvas().move(end2);
    }
    s.h.canvas().leftUp(end2);
    s.press(top);
    EXPECT_NEAR(std::fabs(s.a->m_transform.m_rotation), 90.0f, 2.0f);
    EXPECT_EQ(s.steps(), 2);

    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    EXPECT_EQ(s.h.testScene().bytes(), before);
}

TEST(ArrowTool, CursorsFollowTheHandleAndTheObjectsRotation)
{
    using C = qm::DragCursor;
    auto hit = [](int code, int handle) {
        qm::HitRecord h;
        h.code = code;
        h.handle = handle;
        return h;
    };
    const std::tuple<qm::HitRecord, float, C> cases[] = {
        {hit(qm::kHitMiss, -1), 0.0f, C::Arrow},
        {hit(qm::kHitPathNode, 2), 0.0f, C::PathNode},
        {hit(qm::kHitPathControl, 2), 0.0f, C::PathControl},
        {hit(qm::kHitInside, -1), 0.0f, C::Move},
        {hit(qm::kHitHandle, qm::kRotationHandle), 0.0f, C::Rotate},
        {hit(qm::kHitHandle, qm::kRotationCentreHandle), 0.0f, C::Pivot},
        {hit(qm::kHitHandle, 0), 0.0f, C::SizeNWSE},
        {hit(qm::kHitHandle, 1), 0.0f, C::SizeNESW},
        {hit(qm::kHitHandle, 5), 0.0f, C::SizeNS},
        {hit(qm::kHitHandle, 6), 0.0f, C::SizeWE},
        // Turned by 90 degrees the side handles swap their cursors.
        {hit(qm::kHitHandle, 6), 90.0f, C::SizeNS},
        {hit(qm::kHitHandle, 5), 90.0f, C::SizeWE},
        {hit(qm::kHitHandle, 0), 45.0f, C::SizeNS},
    };
    for (const auto& [h, rotation, cursor] : cases)
        EXPECT_EQ(qm::ArrowCursorFor(h, rotation), cursor) << h.code << " " << h.handle << " " << rotation;

    // Over a selected object's body the tool sets the move cursor; over an
    // unselected one it leaves the pointer to the window.
    ArrowSession s;
    s.a->SetSelected(1);
    EXPECT_EQ(s.tool->SetCursor(s.h.canvas(), {62, 40}), 1);
    EXPECT_EQ(s.h.canvas().cursors.back(), C::Move);
    EXPECT_EQ(s.tool->SetCursor(s.h.canvas(), {150, 60}), 0);
    EXPECT_EQ(s.tool->SetCursor(s.h.canvas(), {300, 300}), 0);
}

// The frame drag alone: the arrow tool over a scene of 20 x 20 objects.
struct FrameDragSession
{
    IdentityView view;
    ToolHarness h;
    CArrowTool* tool = nullptr;

    FrameDragSession()
    {
        h.createTools();
        tool = dynamic_cast<CArrowTool*>(h.tools().GetToolById(qm::kToolArrow));
    }
    void press(Point pt) { tool->OnLButtonDown(ToolHarness::press(pt)); }
};

TEST(FrameDrag, MovingAnObjectIsOneUndoStep)
{
    FrameDragSession f;
    TestScene& t = f.h.testScene();
    CScene& s = t.scene();
    t.addFixed(30, 30, 20, 20);
    CGraphObject* o = t.addFixed(80, 60, 20, 20);
    o->SetSelected(1);
    // Inside, away from the handles (the rotation centre's square is 16
    // pixels wide around (80, 60)).
    qm::HitRecord hit;
    ASSERT_EQ(s.HitTestObjects({89, 52}, hit), o);
    ASSERT_EQ(hit.code, qm::kHitInside);
    const auto before = t.bytes();

    ScriptedDragWindow& window = f.h.canvas();
    window.move({95, 57}).move({105, 62}).move({109, 64}).leftUp({109, 64});
    f.press({89, 52});
    EXPECT_EQ(o->m_transform.m_position, CPointF(100, 72));
    EXPECT_EQ(s.GetObjectAt(0)->m_transform.m_position, CPointF(30, 30)) << "an unselected object stays";
    EXPECT_FALSE(window.captured);
    EXPECT_TRUE(window.current.empty()) << "no feedback is left after the drag";
    EXPECT_EQ(t.undo().GetUndoRing().GetCount(), 2) << "one step of two halves";
    const auto after = t.bytes();

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before);
    ASSERT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.bytes(), after);
}

TEST(FrameDrag, HandlesScaleAndRotateAndAClickRecordsNothing)
{
    FrameDragSession f;
    TestScene& t = f.h.testScene();
    CScene& s = t.scene();
    CGraphObject* o = t.addFixed(60, 60, 20, 20);
    o->SetSelected(1);
    Point handles[qm::kHandleCount];
    qm::FrameHandlePoints(*o, handles);

    // The right edge's middle dragged 20 pixels right: the frame (24 wide
    // with the outline's margin) becomes 44 wide.
    qm::HitRecord hit;
    ASSERT_EQ(s.HitTestObjects(handles[6], hit), o);
    ASSERT_EQ(hit.code, qm::kHitHandle);
    ASSERT_EQ(hit.handle, 6);
    f.h.canvas().move({handles[6].x + 20, handles[6].y}).leftUp({handles[6].x + 20, handles[6].y});
    f.press(handles[6]);
    EXPECT_NEAR(o->m_transform.m_scale.x, 44.0f / 24.0f, 0.01f);
    EXPECT_NEAR(o->m_transform.m_scale.y, 1.0f, 1e-4f);

    // The rotation handle swept a quarter turn.
    qm::FrameHandlePoints(*o, handles);
    ASSERT_EQ(s.HitTestObjects(handles[4], hit), o);
    ASSERT_EQ(hit.handle, qm::kRotationHandle);
    // The angle is measured around the object's position.
    const CPointF centre = o->m_transform.m_position;
    const CPointF arm = CPointF(static_cast<float>(handles[4].x), static_cast<float>(handles[4].y)) - centre;
    // Along the arc in steps of 10 degrees.
    Point end = handles[4];
    for (int step = 1; step <= 9; ++step) {
        const float a = static_cast<float>(step) * 10.0f * 0.017453292f;
        end = PointFToPoint(
            centre + CPointF(arm.x * std::cos(a) - arm.y * std::sin(a), arm.x * std::sin(a) + arm.y * std::cos(a)));
        f.h.canvas().move(end);
    }
    f.h.canvas().leftUp(end);
    const float rotationBefore = o->m_transform.m_rotation;
    f.press(handles[4]);
    EXPECT_NEAR(std::fabs(o->m_transform.m_rotation - rotationBefore), 90.0f, 2.0f);

    // A click without a move changes nothing and records nothing.
    const auto before = t.bytes();
    const int steps = t.undo().GetUndoRing().GetCount();
    f.h.canvas().leftUp({60, 60});
    f.press({60, 60});
    EXPECT_EQ(t.bytes(), before);
    EXPECT_EQ(t.undo().GetUndoRing().GetCount(), steps);
}

} // namespace
