// Tool drags over scripted sessions: how they end, what each event carries,
// the session gate and the feedback.
#include "tests/support/tool_harness.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

namespace {

using qm::MouseEventKind;
using qm::test::ToolHarness;
using Log = std::vector<std::string>;

// Sets up a harness whose only registered tool is a recording arrow that runs a drag when pressed.
// The canvas events must be queued before press() is called, because the drag takes them from that
// script while the press is being handled.
struct Drag
{
    ToolHarness h;
    Log log;
    qm::test::RecordingTool* arrow = nullptr;

    Drag()
    {
        qm::test::RegisterRecordingTools(h, log, {"CArrowTool"});
        h.createTools();
        // The arrow stands at palette index 6; its drag flag makes a press run a whole drag
        // instead of only being logged.
        arrow = dynamic_cast<qm::test::RecordingTool*>(h.tools().GetTool(6));
        arrow->drag = true;
        // Creating the tools activates the arrow, which writes to the log, so it is emptied here
        // to make the press the first entry.
        log.clear();
    }
    Log press()
    {
        // This returns only once the drag has ended, so the log copied below already holds its
        // moves, its release and the reason it ended.
        h.tools().GetCurrentTool()->OnLButtonDown(ToolHarness::press({1, 1}));
        return log;
    }
};

TEST(ToolDrag, SessionsEndOnLeftUpRightDownAndCaptureLoss)
{
    struct Case
    {
        const char* name;
        std::function<void(qm::test::ScriptedDragWindow&)> script;
        Log log;
        size_t left; // events the session never took
    };
    // The right press is taken from the queue but never handed to the tool, so of three scripted
    // events only the final release is left, giving 1. In the capture case the script simply runs
    // dry after one move, which the scripted canvas reports as a lost capture.
    const Case cases[] = {
        {"left up is the last event",
         [](auto& w) {
             w.move({2, 2}).leftUp({3, 3}).move({4, 4});
         },
         {"LButtonDown 315 (1,1) pen=0", "Move (2,2)", "LeftUp (3,3)", "End left up"},
         1},
        {"a right press ends it unseen",
         [](auto& w) {
             w.move({2, 2}).rightDown({5, 5}).leftUp({6, 6});
         },
         {"LButtonDown 315 (1,1) pen=0", "Move (2,2)", "End right down"},
         1},
        {"the capture goes",
         [](auto& w) {
             w.move({2, 2});
         },
         {"LButtonDown 315 (1,1) pen=0", "Move (2,2)", "End capture lost"},
         0},
        {"modifiers as they were at each event",
         [](auto& w) {
             w.move({2, 2}, qm::kMouseLeftButton | qm::kMouseShift)
                 .move({3, 3}, qm::kMouseLeftButton | qm::kMouseControl)
                 .leftUp({4, 4});
         },
         {"LButtonDown 315 (1,1) pen=0", "Move (2,2) shift", "Move (3,3) ctrl", "LeftUp (4,4)", "End left up"},
         0},
    };
    for (const Case& c : cases) {
        // A new session for each case keeps the log, the queue and the recorded session modes from
        // carrying over.
        Drag d;
        c.script(d.h.canvas());
        EXPECT_EQ(d.press(), c.log) << c.name;
        EXPECT_EQ(d.h.canvas().pending(), c.left) << c.name;
        EXPECT_FALSE(d.h.canvas().captured) << c.name;
        // A single entry shows that the press opened one session, in the mode that swallows other
        // input.
        EXPECT_EQ(d.h.canvas().sessionModes, (std::vector<qm::OtherInput>{qm::OtherInput::Swallow})) << c.name;
        EXPECT_FALSE(d.h.context().SessionGate().IsSessionRunning()) << c.name;
    }
}

TEST(ToolDrag, GateIsClosedForTheWholeDrag)
{
    Drag d;
    d.h.canvas().move({2, 2}).move({3, 3}).leftUp({4, 4});
    std::vector<bool> running;
    // Called from inside the drag for each event, so the three values cover both moves and the
    // release that ends it.
    d.arrow->onDragEvent = [&](const qm::CanvasInput&) {
        running.push_back(d.h.context().SessionGate().IsSessionRunning());
    };
    d.press();
    EXPECT_EQ(running, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(d.h.context().SessionGate().RunningSessions(), 0);
}

TEST(ToolDrag, KeepsGoingAfterARightPressWhenAsked)
{
    ToolHarness h;
    h.canvas().rightDown({1, 1}).leftUp({2, 2});
    // With false as the second option a right press no longer ends the drag and comes out of
    // Next() as an ordinary event; the release after it still ends it.
    qm::ToolDrag drag(h.context(), {qm::OtherInput::Dispatch, false});
    qm::ToolDragEvent ev;
    std::vector<MouseEventKind> kinds;
    while (drag.Next(ev))
        kinds.push_back(ev.kind);
    EXPECT_EQ(kinds, (std::vector<MouseEventKind>{MouseEventKind::RightDown, MouseEventKind::LeftUp}));
    EXPECT_EQ(drag.EndReason(), qm::ToolDragEnd::LeftUp);
    EXPECT_FALSE(drag.Next(ev)) << "over stays over";
}

TEST(ToolDrag, GoesOnPastAReleaseWhenAskedHoldingTheMouseAndTheGate)
{
    ToolHarness h;
    // The move to (4,4) carries no button flags, standing for the pointer travelling between two
    // clicks. The last move lies beyond the second release and must stay queued.
    h.canvas().move({2, 2}).leftUp({3, 3}).move({4, 4}, 0).leftDown({5, 5}).leftUp({6, 6}).move({7, 7});
    std::vector<MouseEventKind> kinds;
    std::vector<bool> held;
    {
        qm::ToolDragOptions options;
        options.endOnLeftUp = false;
        qm::ToolDrag drag(h.context(), options);
        qm::ToolDragEvent ev;
        int releases = 0;
        while (drag.Next(ev)) {
            kinds.push_back(ev.kind);
            held.push_back(h.canvas().captured && h.context().SessionGate().IsSessionRunning());
            // With endOnLeftUp off a release does not finish the drag, so the caller has to count
            // releases and leave the loop itself.
            if (ev.kind == MouseEventKind::LeftUp && ++releases == 2)
                break;
        }
        EXPECT_FALSE(drag.IsOver()) << "the loop broke out itself";
    }
    EXPECT_EQ(kinds, (std::vector<MouseEventKind>{MouseEventKind::Move, MouseEventKind::LeftUp, MouseEventKind::Move,
                                                  MouseEventKind::LeftDown, MouseEventKind::LeftUp}));
    EXPECT_EQ(held, std::vector<bool>(5, true)) << "captured and gated between the releases too";
    // Both clicks ran in one session; the first release did not close it and open another.
    EXPECT_EQ(h.canvas().sessionsStarted, 1);
    EXPECT_EQ(h.canvas().pending(), 1u);
    // The drag was never over, so it is its destruction at the end of the block that gives back
    // the mouse and opens the gate.
    EXPECT_FALSE(h.canvas().captured);
    EXPECT_FALSE(h.context().SessionGate().IsSessionRunning());
}

TEST(ToolDrag, WithoutACanvasThereIsNoDrag)
{
    ToolHarness h;
    h.context().SetCanvas(nullptr);
    qm::ToolDrag drag(h.context());
    qm::ToolDragEvent ev;
    // The first call already fails, and the reason tells a missing canvas apart from a drag that
    // ended.
    EXPECT_FALSE(drag.Next(ev));
    EXPECT_EQ(drag.EndReason(), qm::ToolDragEnd::NoWindow);
}

TEST(ToolDrag, FeedbackIsErasedWhenTheDragEnds)
{
    ToolHarness h;
    h.canvas().move({5, 5}).leftUp({6, 6});
    {
        qm::ToolDrag drag(h.context());
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            qm::DragFeedback band;
            // A line from the origin to the pointer, shown once for the move and once for the
            // release, hence two recorded feedbacks.
            band.polylines.push_back({{0, 0}, ev.input.pt});
            drag.ShowFeedback(band);
        }
        EXPECT_FALSE(h.canvas().current.empty()) << "the last band stays until the drag object goes";
    }
    EXPECT_EQ(h.canvas().feedbacks.size(), 2u);
    EXPECT_TRUE(h.canvas().current.empty());
    // Showing the second band replaces the first without a clear; the one clear comes when the
    // drag object is destroyed.
    EXPECT_EQ(h.canvas().feedbackClears, 1);
}

} // namespace
