// A real drag on a real window: wxUIActionSimulator moves the pointer and
// presses the buttons under Xvfb, the window's button-down handler runs the
// tracker's loop, and the scripted steps arrive through the mouse session
// while it waits.
#include "geometry/interaction/path_tracker.h"
#include "platform/mouse_session_wx.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <vector>

namespace {

// One step per tick, so each event has been handled before the next is sent.
constexpr int kTickMs = 40;
// Ticks after the script before the test gives up and stops the drag.
constexpr int kGraceTicks = 50;

} // namespace

TEST(PathTrackerWx, RealDragThroughTheSimulatorAddsNodes)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(30, 30), wxSize(360, 360));
    auto* canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(320, 320));
    frame->Show();
    for (int i = 0; i < 50 && !canvas->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    for (int i = 0; i < 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    ASSERT_TRUE(canvas->IsShownOnScreen());

    CPathTracker tracker;
    tracker.SetEditMode(qm::kEditAddNodes);
    int changes = 0;
    wxWindow* seenWindow = nullptr;
    tracker.SetChangeCallback([&](qm::DragWindow& w) {
        ++changes;
        seenWindow = w.GetWxWindow();
    });
    std::vector<int> ended;
    frame->Bind(qm::WindowMessageEvent(qm::kMsgPathEditEnded), [&](wxCommandEvent& e) {
        ended.push_back(e.GetInt());
        EXPECT_EQ(e.GetEventObject(), canvas);
    });

    wxGUIEventLoop outer;
    int result = -1;
    bool handled = false;
    canvas->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        result = tracker.OnLButtonDownEdit(canvas, qm::Point{e.GetX(), e.GetY()});
        handled = true;
        outer.ScheduleExit();
    });

    wxUIActionSimulator sim;
    auto screen = [canvas](int x, int y) { return canvas->ClientToScreen(wxPoint(x, y)); };
    const std::vector<std::function<void()>> steps = {
        [&] { sim.MouseMove(screen(90, 60)); }, // pulls the first node's control
        [&] { sim.MouseUp(); },
        [&] { sim.MouseMove(screen(150, 120)); },
        [&] { sim.MouseDown(); }, // second node
        [&] { sim.MouseUp(); },
        [&] { sim.MouseMove(screen(200, 80)); },
        [&] { sim.MouseDown(); }, // third node
        [&] { sim.MouseUp(); },
        [&] { sim.MouseDown(wxMOUSE_BTN_RIGHT); }, // ends the loop
        [&] { sim.MouseUp(wxMOUSE_BTN_RIGHT); },
    };
    size_t next = 0;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (next < steps.size()) {
            steps[next++]();
        } else if (ticks > static_cast<int>(steps.size()) + kGraceTicks) {
            tracker.Stop();
            outer.ScheduleExit();
        }
    });

    sim.MouseMove(screen(60, 60));
    sim.MouseDown();
    timer.Start(kTickMs);
    outer.Run();
    timer.Stop();
    // Let the last button-up go by before the window disappears.
    for (int i = 0; i < 5; ++i)
        wxYield();

    EXPECT_TRUE(handled);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(tracker.GetNodeCount(), 3);
    EXPECT_EQ(tracker.Nodes()[0].m_anchor, CPointF(60, 60));
    EXPECT_EQ(tracker.Nodes()[0].m_outControl, CPointF(90, 60));
    EXPECT_EQ(tracker.Nodes()[0].m_inControl, CPointF(30, 60));
    EXPECT_EQ(tracker.Nodes()[1].m_anchor, CPointF(150, 120));
    EXPECT_EQ(tracker.Nodes()[2].m_anchor, CPointF(200, 80));
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_GE(changes, 4);
    EXPECT_EQ(seenWindow, canvas);
    EXPECT_FALSE(canvas->HasCapture());
    frame->Destroy();
    wxYield();
}
