/*
 * Drives the tracker's mouse loops from scripts and checks the path, selection, messages and
 * feedback they leave. A test queues events on the scripted window and then calls a press handler,
 * which runs its whole loop before returning, so the script has to be complete before the press.
 * The results are read back from the tracker's nodes and from what the window recorded. The node
 * helpers build paths with absolute control positions, and the curve helper recomputes points on a
 * segment so that drags can be checked independently. An exhausted script counts as lost capture,
 * which is how a loop ends when nothing in the script ends it.
 */
#include "geometry/interaction/path_tracker.h"

#include "geometry/interaction/ellipse_arc_approx.h"
#include "tests/support/scripted_drag_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using qm::MouseEventKind;
using qm::Point;
using qm::test::ScriptedDragWindow;
using Message = ScriptedDragWindow::Message;

namespace {

// Modifier flags are OR-ed onto this, so that a scripted move or press with Ctrl or Shift still
// reports the button as held.
constexpr unsigned kLeft = qm::kMouseLeftButton;

// The controls are absolute positions, not offsets from the anchor. Passing the anchor itself, as
// in node(10, 50, {10, 50}, {10, 50}), gives a control with no length.
CPathNode node(float x, float y, CPointF in, CPointF out, int smooth = 0)
{
    CPathNode n{};
    n.m_anchor = CPointF(x, y);
    n.m_inControl = in;
    n.m_outControl = out;
    n.m_smooth = smooth;
    return n;
}

// List order becomes node index. Segment i then runs from node i to node i + 1, shaped by the out
// control of the first and the in control of the second.
void setNodes(CPathTracker& t, std::initializer_list<CPathNode> nodes)
{
    CPathNodeArray a;
    for (const CPathNode& n : nodes)
        a.Add(n);
    t.SetNodes(a);
}

// Zero when both vectors lie on one line, whether they point the same way or opposite ways. The
// value grows with the lengths, so a tolerance on it is not an angle.
float cross(CPointF a, CPointF b)
{
    return a.x * b.y - a.y * b.x;
}

// Expects anchor, out control, in control, anchor. At t = 0.5 the weights are 1/8, 3/8, 3/8 and
// 1/8, so x values 0, 30, 60, 90 give 45.
CPointF bezierAt(const CPointF q[4], float t)
{
    const float h = 1.0f - t;
    return q[0].Scaled(h * h * h) + q[1].Scaled(3 * h * h * t) + q[2].Scaled(3 * h * t * t) + q[3].Scaled(t * t * t);
}

// Googletest builds a new fixture for each test, so the tracker, the window with its records and
// the counter start fresh.
class PathTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The toggles and the modifier query are set through free functions rather than on the
        // tracker, so a new tracker alone would not undo what an earlier test changed.
        qm::ResetPathTrackerToggles();
        qm::SetSelectionModifierQuery(nullptr);
        tracker.SetChangeCallback([this](qm::DragWindow&) { ++changes; });
    }

    CPathTracker tracker;
    ScriptedDragWindow window;
    int changes = 0;
};

// --- pen drawing ---

TEST_F(PathTrackerTest, PenDrawingAddsNodesAndMirrorsTheDraggedControl)
{
    tracker.SetEditMode(qm::kEditAddNodes);
    // The press itself, made below at (10, 10), creates node 0. The first move therefore pulls
    // that node's out control, and the two later button-downs add nodes 1 and 2.
    window.move({20, 10})
        .leftUp({20, 10})
        .move({50, 50}, 0) // no button: nothing happens
        .leftDown({50, 50})
        .leftUp({50, 50})
        .leftDown({80, 20})
        .leftUp({80, 20})
        .doubleClick({80, 20})
        .move({200, 200}); // after the loop ended: never read

    EXPECT_EQ(tracker.OnLButtonDown(window, {10, 10}), 1);
    // The double click at (80, 20) ends the drawing without adding a fourth node on top of the
    // third.
    ASSERT_EQ(tracker.GetNodeCount(), 3);
    const CPathNode& first = tracker.Nodes()[0];
    EXPECT_EQ(first.m_anchor, CPointF(10, 10));
    EXPECT_EQ(first.m_outControl, CPointF(20, 10));
    EXPECT_EQ(first.m_inControl, CPointF(0, 10)); // mirrored through the anchor
    EXPECT_EQ(first.m_smooth, 1);
    EXPECT_EQ(tracker.Nodes()[1].m_anchor, CPointF(50, 50));
    EXPECT_EQ(tracker.Nodes()[2].m_anchor, CPointF(80, 20));
    EXPECT_EQ(tracker.GetCurrentNode(), 2);
    EXPECT_EQ(window.pending(), 1u);

    // The drawing handler swallows other input, repaints through snapshots,
    // tells the parent nothing and leaves no drag state behind.
    EXPECT_EQ(window.sessionModes, std::vector<qm::OtherInput>{qm::OtherInput::Swallow});
    EXPECT_FALSE(window.repaints.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(window.captured);
    // -1 stands for "none" in all three getters.
    EXPECT_EQ(tracker.GetDraggedNode(), -1);
    EXPECT_EQ(tracker.GetDraggedControl(), -1);
    EXPECT_EQ(tracker.GetControlNode(), -1);
    EXPECT_EQ(changes, 4); // three nodes and one control move
}

TEST_F(PathTrackerTest, PenDrawingEndsOnRightClickOrLostCapture)
{
    tracker.SetEditMode(qm::kEditAddNodes);
    // The right click comes first, so the button-down at (60, 60) is not turned into a node and
    // only the one from the press remains.
    window.rightDown({30, 30}).leftDown({60, 60});
    EXPECT_EQ(tracker.OnLButtonDown(window, {10, 10}), 1);
    EXPECT_EQ(tracker.GetNodeCount(), 1);

    // An empty script is a lost capture: the loop ends with what it has.
    CPathTracker other;
    // No change callback is set on this tracker, so adding a node has to work without one too.
    other.SetEditMode(qm::kEditAddNodes);
    ScriptedDragWindow quiet;
    EXPECT_EQ(other.OnLButtonDown(quiet, {5, 5}), 1);
    EXPECT_EQ(other.GetNodeCount(), 1);
}

TEST_F(PathTrackerTest, PenDrawingWithCtrlKeepsTheInControl)
{
    tracker.SetEditMode(qm::kEditAddNodes);
    // Ctrl breaks the mirroring: the in control stays on the anchor and the node is not marked
    // smooth. Mirrored, it would have gone to (2 * 10 - 40, 2 * 10 - 30) = (-20, -10).
    window.move({40, 30}, kLeft | qm::kMouseControl).leftUp({40, 30}).rightDown({40, 30});
    tracker.OnLButtonDown(window, {10, 10});
    const CPathNode& n = tracker.Nodes()[0];
    EXPECT_EQ(n.m_outControl, CPointF(40, 30));
    EXPECT_EQ(n.m_inControl, CPointF(10, 10));
    EXPECT_EQ(n.m_smooth, 0);
}

TEST_F(PathTrackerTest, PenDrawingShiftKeysKeepAnAxisOfTheLastPoint)
{
    // Each case presses at (50, 70) after a node at (10, 10). Left Shift keeps the row of that
    // node and gives (50, 10); right Shift keeps its column and gives (10, 70).
    struct Case
    {
        unsigned flags;
        CPointF expected;
    } cases[] = {
        {kLeft | qm::kMouseShift | qm::kMouseLeftShift, CPointF(50, 10)},
        {kLeft | qm::kMouseShift | qm::kMouseRightShift, CPointF(10, 70)},
        // Shift whose key was never seen constrains nothing.
        {kLeft | qm::kMouseShift, CPointF(50, 70)},
    };
    for (const Case& c : cases) {
        CPathTracker t;
        t.SetEditMode(qm::kEditAddNodes);
        ScriptedDragWindow w;
        w.leftDown({50, 70}, c.flags).rightDown({0, 0});
        t.OnLButtonDown(w, {10, 10});
        ASSERT_EQ(t.GetNodeCount(), 2);
        EXPECT_EQ(t.Nodes()[1].m_anchor, c.expected) << c.flags;
    }
}

TEST_F(PathTrackerTest, EditingPenLoopDispatchesAndNotifiesTheParent)
{
    tracker.SetEditMode(qm::kEditAddNodes);
    window.leftDown({40, 40}).rightDown({0, 0});
    // Same pen drawing as OnLButtonDown, but this entry point dispatches other input, leaves
    // repainting to the owner and posts one message when the loop ends.
    EXPECT_EQ(tracker.OnLButtonDownEdit(window, {10, 10}), 1);
    EXPECT_EQ(tracker.GetNodeCount(), 2);
    EXPECT_EQ(window.sessionModes, std::vector<qm::OtherInput>{qm::OtherInput::Dispatch});
    EXPECT_TRUE(window.repaints.empty()); // the owner redraws from the callback
    EXPECT_EQ(window.messages, (std::vector<Message>{{qm::kMsgPathEditEnded, 0}}));
}

TEST_F(PathTrackerTest, StopFromTheCallbackEndsTheLoop)
{
    tracker.SetEditMode(qm::kEditAddNodes);
    // The press adds node 1 of the count, and the button-down at (20, 20) brings it to 2, which
    // triggers Stop from inside the loop. The two remaining button-downs must stay unread.
    tracker.SetChangeCallback([this](qm::DragWindow&) {
        if (tracker.GetNodeCount() == 2)
            tracker.Stop();
    });
    window.leftDown({20, 20}).leftDown({30, 30}).leftDown({40, 40});
    tracker.OnLButtonDown(window, {10, 10});
    EXPECT_EQ(tracker.GetNodeCount(), 2);
    EXPECT_EQ(window.pending(), 2u);
}

// --- controls in edit mode 2 ---

TEST_F(PathTrackerTest, ControlClicksAlternateBetweenSmoothAndCorner)
{
    setNodes(tracker,
             {node(10, 50, {10, 50}, {10, 50}), node(60, 50, {45, 30}, {80, 40}), node(110, 50, {110, 50}, {110, 50})});
    tracker.SetEditMode(qm::kEditControls);
    const int expectedSmooth[] = {1, 0, 1, 0};
    for (int click = 0; click < 4; ++click) {
        // Read again on every pass, because an earlier click may have moved the control and the
        // press has to land on it.
        const Point at = tracker.GetPoint(1, 1);
        // A release at the press position with no move in between makes this a click rather than a
        // drag.
        window.leftUp(at);
        EXPECT_EQ(tracker.OnLButtonDown(window, at), 1);
        EXPECT_EQ(tracker.IsNodeSmooth(1), expectedSmooth[click]) << click;
        ASSERT_EQ(window.warps.size(), static_cast<size_t>(click + 1));
        EXPECT_EQ(window.warps.back(), at); // pointer put back onto the control
        if (expectedSmooth[click]) {
            // Smoothing aligns the opposite control through the anchor.
            const CPathNode& n = tracker.Nodes()[1];
            // Before the first click the two vectors are (20, -10) and (-15, -20), whose cross
            // product is -550, so a value near zero shows that the click really aligned them.
            EXPECT_NEAR(cross(n.m_outControl - n.m_anchor, n.m_inControl - n.m_anchor), 0.0f, 1e-3f);
        }
    }
}

TEST_F(PathTrackerTest, NodeClicksInEditMode2ExtendThenRetractControls)
{
    setNodes(tracker,
             {node(10, 50, {10, 50}, {10, 50}), node(60, 50, {60, 50}, {60, 50}), node(110, 50, {110, 50}, {110, 50})});
    tracker.SetEditMode(qm::kEditControls);
    window.leftUp({60, 50});
    tracker.OnLButtonDown(window, {60, 50});
    // Both controls start on the anchor, so the first click has to pull out the pair, each to a
    // length of 20. The second click on the same node puts them back.
    EXPECT_NEAR(tracker.GetControlLength(1, 0), 20.0f, 1e-4f);
    EXPECT_NEAR(tracker.GetControlLength(1, 1), 20.0f, 1e-4f);

    tracker.OnLButtonDown(window, {60, 50});
    EXPECT_EQ(tracker.IsNodeRetracted(1), 1);
}

// --- segments ---

TEST_F(PathTrackerTest, DragSegmentMovesBothControlsByFourThirdsAtTheMiddle)
{
    setNodes(tracker, {node(0, 0, {0, 0}, {30, 0}), node(90, 0, {60, 0}, {90, 0})});
    const CPointF q[4] = {{0, 0}, {30, 0}, {60, 0}, {90, 0}};
    // The mouse moves by 30 in y. At t = 0.5 the two controls together weigh 3/8 + 3/8 = 3/4, so
    // each has to move 30 * 4/3 = 40 for the curve to follow.
    tracker.DragSegment(0, 0.5f, q, {45, 0}, {45, 30});
    EXPECT_EQ(tracker.Nodes()[0].m_outControl, CPointF(30, 40));
    EXPECT_EQ(tracker.Nodes()[1].m_inControl, CPointF(60, 40));

    // Away from the middle the point at t still follows the mouse exactly.
    const CPointF start = bezierAt(q, 0.25f);
    // q still holds the curve from before the first drag, and the result is measured from it, so
    // successive calls do not add up. The grab point (23, 0) is not quite the curve point (22.5,
    // 0): only the mouse's movement counts.
    tracker.DragSegment(0, 0.25f, q, {23, 0}, {23, 12});
    const CPointF now[4] = {tracker.Nodes()[0].m_anchor, tracker.Nodes()[0].m_outControl,
                            tracker.Nodes()[1].m_inControl, tracker.Nodes()[1].m_anchor};
    const CPointF p = bezierAt(now, 0.25f);
    EXPECT_NEAR(p.x, start.x, 1e-3f);
    EXPECT_NEAR(p.y, start.y + 12.0f, 1e-3f);
}

TEST_F(PathTrackerTest, SegmentDragInEditMode1PutsTheCurveUnderTheMouse)
{
    setNodes(tracker, {node(0, 0, {0, 0}, {30, 0}), node(90, 0, {60, 0}, {90, 0}), node(90, 90, {90, 90}, {90, 90})});
    tracker.SetEditMode(qm::kEditSelectNodes);
    window.move({45, 30}).leftUp({45, 30});
    // Presses on the middle of segment 0, whose points all lie on y = 0. Here the handler finds t
    // by itself, hence the half-pixel tolerances below, where the direct DragSegment test is
    // exact.
    EXPECT_EQ(tracker.OnLButtonDownEdit(window, {45, 0}), 0);
    const CPointF q[4] = {tracker.Nodes()[0].m_anchor, tracker.Nodes()[0].m_outControl, tracker.Nodes()[1].m_inControl,
                          tracker.Nodes()[1].m_anchor};
    const CPointF mid = bezierAt(q, 0.5f);
    EXPECT_NEAR(mid.x, 45.0f, 0.5f);
    EXPECT_NEAR(mid.y, 30.0f, 0.5f);
    EXPECT_NEAR(q[1].y, 40.0f, 0.5f);
    EXPECT_NEAR(q[2].y, 40.0f, 0.5f);
    // Dragging a segment selects the nodes at its two ends and leaves the third one unselected.
    EXPECT_EQ(tracker.Nodes()[0].m_selected, 1);
    EXPECT_EQ(tracker.Nodes()[1].m_selected, 1);
    EXPECT_EQ(tracker.Nodes()[2].m_selected, 0);
    EXPECT_EQ(window.messages, (std::vector<Message>{{qm::kMsgPathEditEnded, 0}}));

    // Ended with the right button: no message.
    window.messages.clear();
    window.move({45, 40}).rightDown({45, 40});
    // Pressed at (45, 30), where the first drag left the middle of the curve.
    tracker.OnLButtonDownEdit(window, {45, 30});
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(PathTrackerTest, EditMessagesArriveInOrder)
{
    setNodes(tracker, {node(0, 0, {0, 0}, {30, 0}), node(90, 0, {60, 0}, {90, 0}), node(90, 90, {90, 90}, {90, 90})});
    tracker.SetEditMode(qm::kEditControls);
    // Inserting on segment 0: node hit for the new node 1, then the segment.
    EXPECT_EQ(tracker.OnLButtonDownEdit(window, {45, 0}), 0);
    EXPECT_EQ(tracker.GetNodeCount(), 4);
    EXPECT_EQ(tracker.Nodes()[1].m_selected, 1);
    // A segment drag in edit mode 1 ends with the button up.
    tracker.SetEditMode(qm::kEditSelectNodes);
    window.move({70, 20}).leftUp({70, 20});
    // The middle of the straight piece from (90, 0) to (90, 90), which joins nodes 2 and 3 since
    // the insertion.
    tracker.OnLButtonDownEdit(window, {90, 45});
    EXPECT_EQ(
        window.messages,
        (std::vector<Message>{{qm::kMsgPathNodeHit, 1}, {qm::kMsgPathNodeInserted, 0}, {qm::kMsgPathEditEnded, 0}}));

    // Nothing hit in edit mode 2.
    window.messages.clear();
    tracker.SetEditMode(qm::kEditControls);
    tracker.OnLButtonDownEdit(window, {300, 300});
    EXPECT_EQ(window.messages, (std::vector<Message>{{qm::kMsgPathNodeHit, -1}}));
    // A miss also drops the current node.
    EXPECT_EQ(tracker.GetCurrentNode(), -1);
}

// --- rubber band ---

TEST_F(PathTrackerTest, RubberBandSelectsTheNodesInsideTheNormalisedRectangle)
{
    setNodes(tracker,
             {node(10, 10, {10, 10}, {10, 10}), node(50, 20, {50, 20}, {50, 20}), node(90, 60, {90, 60}, {90, 60})});
    tracker.SetEditMode(qm::kEditSelectNodes);
    // Dragged from bottom-right to top-left over the first two nodes.
    window.move({40, 40}, kLeft).move({5, 5}, kLeft).leftUp({5, 5});
    // The press at (70, 25) lies clear of the nodes and of the line from (50, 20) to (90, 60). The
    // band then spans x 5 to 70 and y 5 to 25, which takes in (10, 10) and (50, 20) but not (90,
    // 60).
    EXPECT_EQ(tracker.OnLButtonDownEdit(window, {70, 25}), 0);
    EXPECT_EQ(tracker.Nodes()[0].m_selected, 1);
    EXPECT_EQ(tracker.Nodes()[1].m_selected, 1);
    EXPECT_EQ(tracker.Nodes()[2].m_selected, 0);
    EXPECT_TRUE(window.messages.empty());

    // The band followed the mouse and was erased at the end.
    ASSERT_EQ(window.feedbacks.size(), 3u);
    // Already normalised, with right and bottom one past the outermost pixels 70 and 25.
    EXPECT_EQ(window.feedbacks.back().bounds(), (qm::Rect{5, 5, 71, 26}));
    EXPECT_EQ(window.feedbacks.back().colorRef, qm::kRubberBandColor);
    EXPECT_EQ(window.feedbackClears, 1);
    EXPECT_TRUE(window.current.empty());
}

TEST(RubberRect, ReturnsTheRectangleUnnormalised)
{
    ScriptedDragWindow w;
    w.move({3, 4}, kLeft).push(MouseEventKind::KeyDown, {3, 4}).rightDown({3, 4});
    // Left 20 is greater than right 3 because the press point comes first, so a caller that needs
    // an ordered rectangle has to sort the sides. The key press does not end the loop, and the
    // right button ends it with the rectangle intact.
    EXPECT_EQ(TrackRubberRect(w, {20, 30}), (qm::Rect{20, 30, 3, 4}));
    EXPECT_EQ(w.sessionModes, std::vector<qm::OtherInput>{qm::OtherInput::Swallow});
    // The first corner is repeated at the end to close the outline.
    const std::vector<Point> corners = {{20, 30}, {3, 30}, {3, 4}, {20, 4}, {20, 30}};
    EXPECT_EQ(RubberRectFeedback(qm::Rect{20, 30, 3, 4}, 0).polylines.front(), corners);
}

// --- drag loops ---

TEST_F(PathTrackerTest, DraggingAnAnchorInEditMode1MovesIt)
{
    setNodes(tracker, {node(10, 10, {10, 10}, {10, 10}), node(50, 50, {50, 50}, {50, 50})});
    tracker.SetEditMode(qm::kEditSelectNodes);
    window.move({30, 15}).move({35, 20}).leftUp({35, 20});
    EXPECT_EQ(tracker.OnLButtonDown(window, {50, 50}), 1);
    // The last position counts; the stop at (30, 15) leaves no trace.
    EXPECT_EQ(tracker.Nodes()[1].m_anchor, CPointF(35, 20));
    EXPECT_EQ(tracker.GetDraggedNode(), -1);
}

TEST_F(PathTrackerTest, EditMoveWithLeftShiftKeepsThePressRow)
{
    setNodes(tracker, {node(10, 10, {10, 10}, {10, 10}), node(50, 50, {50, 50}, {50, 50})});
    tracker.SetEditMode(qm::kEditSelectNodes);
    window.move({70, 90}, kLeft | qm::kMouseShift | qm::kMouseLeftShift).leftUp({70, 90});
    tracker.OnLButtonDownEdit(window, {50, 50});
    // The column follows the mouse to 70 while the row stays at the 50 of the press, not the
    // mouse's 90.
    EXPECT_EQ(tracker.Nodes()[1].m_anchor, CPointF(70, 50));
    // A node drag posts its hit message and no end message, unlike a segment drag.
    EXPECT_EQ(window.messages, (std::vector<Message>{{qm::kMsgPathNodeHit, 1}}));
}

TEST_F(PathTrackerTest, FrameHandleModeMovesTheWholePath)
{
    setNodes(tracker, {node(10, 10, {10, 10}, {10, 10}), node(50, 50, {50, 50}, {50, 50})});
    tracker.SetHandleMode(qm::kHandleModeFrame);
    window.move({33, 34}).move({36, 34}).leftUp({36, 34});
    EXPECT_EQ(tracker.OnLButtonDown(window, {30, 30}), 0);
    // The moves add up from the press: (3, 4) and then (3, 0) make (6, 4), so (10, 10) becomes
    // (16, 14).
    EXPECT_EQ(tracker.Nodes()[0].m_anchor, CPointF(16, 14));
    EXPECT_EQ(changes, 0); // TrackMove leaves frame drags to the owner
}

TEST_F(PathTrackerTest, TransformModeDragInsideTheFrameMovesPathAndFrame)
{
    setNodes(tracker, {node(10, 10, {10, 10}, {10, 10}), node(50, 50, {50, 50}, {50, 50})});
    tracker.SetEditMode(qm::kEditTransform);
    // Taken before the drag so that only the shift is checked, not where the frame first lies
    // around the path. The drag from (30, 30) to (35, 32) is (5, 2), for the path and the frame
    // alike.
    const float frameLeft = tracker.GetTransformFrame()->m_rect.left;
    window.move({35, 32}).leftUp({35, 32});
    EXPECT_EQ(tracker.OnLButtonDownEdit(window, {30, 30}), 1);
    EXPECT_EQ(tracker.Nodes()[0].m_anchor, CPointF(15, 12));
    EXPECT_EQ(tracker.GetTransformFrame()->m_rect.left, frameLeft + 5.0f);
}

TEST_F(PathTrackerTest, CursorFollowsTheHitCode)
{
    setNodes(tracker, {node(0, 0, {0, 0}, {30, 0}), node(90, 0, {60, 0}, {90, 0})});
    int result = 0;
    tracker.SetEditMode(qm::kEditControls);
    EXPECT_EQ(tracker.CursorFor({45, 0}, &result), qm::TrackerCursor::Segment);
    EXPECT_EQ(result, 1);
    tracker.SetEditMode(qm::kEditSelectNodes);
    // The same point gives the pen here and the segment cursor above, so the edit mode takes part
    // in the choice and not just the hit.
    EXPECT_EQ(tracker.CursorFor({45, 0}, &result), qm::TrackerCursor::Pen);
    EXPECT_EQ(tracker.CursorFor({0, 0}, &result), qm::TrackerCursor::Node);
    EXPECT_EQ(tracker.CursorFor({500, 500}, &result), qm::TrackerCursor::Idle);
    EXPECT_EQ(result, 1);
}

// --- ellipse rubber band ---

TEST(EllipseRubberBand, ShiftOrTheSquareFlagMakesASquare)
{
    // The drag from (10, 10) to (30, 20) is 20 wide and 10 high. The square's side is 15, halfway
    // between the two, so it ends at (25, 25) rather than under the mouse.
    struct Case
    {
        unsigned flags;
        int square;
        qm::Rect expected;
    } cases[] = {
        {kLeft, 0, {10, 10, 30, 20}},
        {kLeft | qm::kMouseShift, 0, {10, 10, 25, 25}},
        {kLeft, 1, {10, 10, 25, 25}},
    };
    for (const Case& c : cases) {
        ScriptedDragWindow w;
        w.move({30, 20}, c.flags).leftUp({30, 20});
        qm::Rect out;
        EXPECT_EQ(TrackEllipseRubberBand(out, 0.0f, 0, 360.0f, {10, 10}, w, 0x0000FF, c.square), c.expected);
        EXPECT_EQ(out, c.expected);
        // The last band stays on the window for the caller to repaint.
        EXPECT_EQ(w.feedbackClears, 0);
        EXPECT_FALSE(w.current.empty());
        const qm::Rect b = w.current.bounds();
        // The bounds come from whole-pixel points of the drawn curve, so a side may lie a pixel
        // away from the rectangle.
        EXPECT_NEAR(b.left, c.expected.left, 1);
        EXPECT_NEAR(b.right, c.expected.right, 1);
    }
}

TEST(EllipseRubberBand, FeedbackClosesArcsAndPies)
{
    const qm::Rect r{0, 0, 100, 60};
    const qm::DragFeedback full = EllipseRubberBandFeedback(0.0f, 0, 360.0f, r, 0);
    ASSERT_EQ(full.polylines.size(), 1u);
    // Angle 0 is the right end of the horizontal axis: x = 100, at half the height of 60.
    EXPECT_EQ(full.polylines[0].front(), (Point{100, 30}));
    const qm::DragFeedback pie = EllipseRubberBandFeedback(0.0f, 1, 90.0f, r, 0);
    const std::vector<Point>& line = pie.polylines[0];
    EXPECT_EQ(line[line.size() - 2], (Point{50, 30})); // through the centre
    EXPECT_EQ(line.back(), line.front());
    // A rectangle only one unit wide yields no band at all.
    EXPECT_TRUE(EllipseRubberBandFeedback(0.0f, 0, 360.0f, qm::Rect{5, 5, 6, 40}, 0).empty());
}

} // namespace
