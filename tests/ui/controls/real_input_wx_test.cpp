// Real input under the display: wxUIActionSimulator presses and drags,
// the controls' own mouse sessions and wx timers. These catch what the
// scripted sessions cannot: that notifications sent while a control holds
// the mouse reach their receivers, and that timers tick inside the session.
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/arrow_btn_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

using qm::test::CommandLog;
using qm::test::ControlHost;

namespace {

// Runs the steps one per tick in an outer event loop (the press handlers
// run their sessions inside it), then lets the loop end.
void runSteps(const std::vector<std::pair<int, std::function<void()>>>& steps)
{
    wxGUIEventLoop outer;
    size_t next = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (next < steps.size()) {
            steps[next++].second();
            if (next < steps.size())
                timer.StartOnce(steps[next].first);
            else
                timer.StartOnce(300);
        } else {
            outer.ScheduleExit();
        }
    });
    timer.StartOnce(steps.empty() ? 1 : steps[0].first);
    outer.Run();
}

} // namespace

TEST(ControlsRealInput, HeldSpinButtonRepeatsAndReportsWhileHeld)
{
    ControlHost host;
    auto* edit = new CEditCtrl;
    edit->Create(0x1500, wxRect(10, 10, 110, 24), host.panel(), 77);
    ControlHost::settle();
    CommandLog log;
    wxStopWatch watch;
    log.probe = [&] { return static_cast<double>(watch.Time()); };
    log.attach(host.panel());
    wxUIActionSimulator sim;
    const wxPoint p = edit->GetArrow(0)->ClientToScreen(wxPoint(3, 2));
    sim.MouseMove(p);
    ControlHost::settle();
    runSteps({{20,
               [&] {
                   watch.Start();
                   sim.MouseDown();
               }},
              {800, [&] { sim.MouseUp(); }}});
    const std::vector<int> codes = log.codes();
    ASSERT_GE(codes.size(), 4u) << "press, repeat at 500 ms, repeats, end";
    EXPECT_EQ(codes.back(), CCN_END);
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], CCN_CHANGING);
    const std::vector<double> times = log.values();
    EXPECT_LT(times[0], 300);
    EXPECT_GE(times[1] - times[0], 450);
    EXPECT_EQ(edit->GetValue(), static_cast<double>(codes.size() - 1));
    EXPECT_FALSE(edit->GetArrow(0)->HasCapture());
}

TEST(ControlsRealInput, LabelledSliderDragReportsEachMove)
{
    ControlHost host;
    auto* slider = new CSliderCtrlEdit;
    slider->Create(host.panel(), 88, wxRect(10, 10, 206, 36), 0x5, "Size|P");
    slider->SetRange(0, 100);
    slider->SetValueAndEdit(0);
    ControlHost::settle();
    CommandLog log;
    log.probe = [&] { return slider->GetValue(); };
    log.attach(host.panel());
    wxUIActionSimulator sim;
    auto screen = [&](int x) { return slider->ClientToScreen(wxPoint(x, 33)); };
    sim.MouseMove(screen(6));
    ControlHost::settle();
    runSteps({{20, [&] { sim.MouseDown(); }},
              {60, [&] { sim.MouseMove(screen(60)); }},
              {60, [&] { sim.MouseMove(screen(103)); }},
              {60, [&] { sim.MouseUp(); }}});
    const std::vector<int> codes = log.codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), CCN_BEGIN);
    EXPECT_EQ(codes.back(), CCN_END);
    EXPECT_GE(std::count(codes.begin(), codes.end(), CCN_CHANGING), 1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 50.0f);
    EXPECT_EQ(log.values().back(), 50.0);
}

TEST(ControlsRealInput, AClickIntoANumberThenTypingReplacesIt)
{
    // Project Setup's canvas width: "256" shown, the focus elsewhere; a
    // click in it and "800" typed must give 800, not 256800 (clamped to
    // the range's 6400).
    ControlHost host;
    auto* other = new CEditCtrl;
    other->Create(0x400, wxRect(10, 50, 110, 24), host.panel(), 78);
    auto* edit = new CEditCtrl;
    edit->Create(0x400, wxRect(10, 10, 110, 24), host.panel(), 77);
    edit->SetRange(1, 6400);
    edit->SetFormat(4, 0);
    edit->SetValue(256);
    ControlHost::settle();
    other->GetInnerEdit()->SetFocus();
    ControlHost::settle();
    wxUIActionSimulator sim;
    const wxSize inner = edit->GetInnerEdit()->GetClientSize();
    sim.MouseMove(edit->GetInnerEdit()->ClientToScreen(wxPoint(inner.x / 2, inner.y / 2)));
    ControlHost::settle();
    runSteps({{20, [&] { sim.MouseDown(); }},
              {60, [&] { sim.MouseUp(); }},
              {60, [&] { sim.Text("800"); }},
              {60, [&] { sim.Char(WXK_RETURN); }}});
    EXPECT_EQ(edit->GetValue(), 800.0);
    // A second click, now in the focused box, places the caret: typing
    // there edits the number.
    runSteps({{20, [&] { sim.MouseDown(); }},
              {60, [&] { sim.MouseUp(); }},
              {60, [&] { sim.Char(WXK_END); }},
              {60, [&] { sim.Text("0"); }},
              {60, [&] { sim.Char(WXK_RETURN); }}});
    EXPECT_EQ(edit->GetValue(), 6400.0);
}
