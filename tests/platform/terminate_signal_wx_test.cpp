#include "platform/terminate_signal_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <csignal>

// A SIGTERM that comes while a nested loop runs (a modal dialog's, whose
// caller still works on the windows a close takes away) is acted on once
// that loop has ended, once, in the program's own loop.
TEST(TerminateSignal, WaitsUntilTheNestedLoopsHaveEnded)
{
    int runs = 0;
    int runsWhileNested = -1;
    bool inMainLoop = false;
    qm::WatchTerminateSignal([&] {
        ++runs;
        inMainLoop = wxEventLoopBase::GetActive() == wxTheApp->GetMainLoop();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->CallAfter([&] {
        wxGUIEventLoop nested;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            runsWhileNested = runs;
            nested.Exit();
        });
        wxTheApp->CallAfter([&] {
            std::raise(SIGTERM);
            end.StartOnce(300);
        });
        nested.Run();
    });
    // Should the request never come through, the test ends all the same.
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxTheApp->ExitMainLoop(); });
    giveUp.StartOnce(5000);
    wxTheApp->MainLoop();
    qm::UnwatchTerminateSignal();
    EXPECT_EQ(runsWhileNested, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(inMainLoop);
}
