// The modal progress of long work: the other windows are disabled while it
// lives and enabled again after; "Cancel" (or Esc in the dialog) makes every
// later update answer stop.
#include "app/work_progress_dialog_wx.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>

TEST(WorkProgressDialog, HoldsBackOtherWindowsAndStopsOnCancelOrEsc)
{
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Cancel");
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(300, 200));
        frame->Show();
        {
            qm::WorkProgressDialog progress(frame, "Press [ESC] to Stop!");
            progress.SetRange(10);
            EXPECT_FALSE(frame->IsEnabled());
            EXPECT_TRUE(progress.Dialog()->IsShown());
            EXPECT_TRUE(progress.Update(3));
            if (byEsc) {
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                progress.Dialog()->GetEventHandler()->ProcessEvent(key);
            } else {
                auto* cancel = dynamic_cast<wxButton*>(progress.Dialog()->FindWindow(wxID_CANCEL));
                ASSERT_NE(cancel, nullptr);
                wxCommandEvent clicked(wxEVT_BUTTON, wxID_CANCEL);
                clicked.SetEventObject(cancel);
                cancel->GetEventHandler()->ProcessEvent(clicked);
            }
            EXPECT_FALSE(progress.Update(4));
            EXPECT_FALSE(progress.Update(5)) << "a stop stays asked";
        }
        EXPECT_TRUE(frame->IsEnabled());
        frame->Destroy();
    }
}
