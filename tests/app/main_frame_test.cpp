#include "app/canvas_wnd.h"
#include "app/main_frame.h"
#include "scene/scene.h"
#include "tools/tool_context.h"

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
    // The palette's places are in the scene's tool list.
    EXPECT_EQ(GetScene()->GetToolManager().GetCount(), 18);
    EXPECT_EQ(GetScene()->GetToolManager().FindTool(315), 6);
    EXPECT_EQ(frame->GetToolContext().Canvas()->GetWxWindow(), frame->GetCanvas());
    frame->Destroy();
    wxYield();
}
