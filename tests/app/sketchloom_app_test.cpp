#include "app/sketchloom_app.h"

#include "app/app_ids.h"
#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/window.h>

TEST(SketchloomApp, StartsWithTheControlClassesRegistered)
{
    // The program's start-up on the test's display; the test's own
    // application object stays the process's application.
    wxAppConsole* testApp = wxAppConsole::GetInstance();
    // Nothing in this program registers them but the start-up.
    EXPECT_FALSE(qm::IsControlClassRegistered(qm::kClassEdit));
    auto* app = new CSketchloomApp;
    wxAppConsole::SetInstance(testApp);
    ASSERT_TRUE(app->OnInit());
    for (const char* name :
         {qm::kClassBmpBtn, qm::kClassEdit, qm::kClassSliderCtrlBar, qm::kClassSliderBarCtrl, qm::kClassSliderCtrlEdit})
        EXPECT_TRUE(qm::IsControlClassRegistered(name)) << name;
    wxWindow* top = app->GetTopWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetLabel(), "Quillmarrow - Untitled");
    // The File menu's document and print commands work on the first document.
    for (int id : {qm::kCmdFileNew, qm::kCmdFileOpen, qm::kCmdFileSave, qm::kCmdFileSaveAs, qm::kCmdPrint,
                   qm::kCmdPrintDirect, qm::kCmdPrintPreview, qm::kCmdPrintSetup})
        EXPECT_TRUE(app->GetMainFrame()->Commands().isEnabled(id)) << id;
    // The palette's places are in the scene's tool list, the canvas being
    // the window the tools drag on.
    EXPECT_EQ(GetScene()->GetToolManager().GetCount(), 18);
    EXPECT_EQ(GetScene()->GetToolManager().FindTool(315), 6);
    // The "Tool" palette built them: it is docked, and View > "Tool " toggles it.
    wxAuiPaneInfo& palette = app->GetMainFrame()->GetDockManager().GetPane("Tool");
    ASSERT_TRUE(palette.IsOk());
    const bool shown = palette.IsShown();
    app->GetMainFrame()->Commands().run(qm::kCmdViewTool);
    EXPECT_NE(palette.IsShown(), shown);
    EXPECT_EQ(app->GetMainFrame()->Commands().isChecked(qm::kCmdViewTool), std::optional<bool>(!shown));
    app->GetMainFrame()->Commands().run(qm::kCmdViewTool);
    EXPECT_EQ(palette.IsShown(), shown);
    top->Destroy();
    wxYield();
    delete app;
    wxAppConsole::SetInstance(testApp);
}
