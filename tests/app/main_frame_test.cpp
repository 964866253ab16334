#include "app/canvas_wnd.h"
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <wx/app.h>

TEST(MainFrame, ShowsTheTitleAndAFilledCanvas)
{
    auto* frame = new CMainFrame();
    frame->Show();
    wxYield();
    EXPECT_EQ(frame->GetTitle(), "Quillmarrow");
    ASSERT_NE(frame->GetCanvas(), nullptr);
    EXPECT_EQ(frame->GetCanvas()->GetName(), "Scene");
    wxSize canvas = frame->GetCanvas()->GetClientSize();
    EXPECT_GT(canvas.x, 100);
    EXPECT_GT(canvas.y, 100);
    frame->Destroy();
    wxYield();
}
