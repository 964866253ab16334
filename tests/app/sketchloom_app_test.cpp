#include "app/sketchloom_app_wx.h"

#include "app/core/app_ids.h"
#include "app/canvas_wnd_wx.h"
#include "app/main_status_bar_wx.h"
#include "platform/data_folder.h"
#include "platform/file_bytes.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <vector>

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

namespace {

// The program started as users start it; deleted at the end of the test.
struct StartedProgram
{
    StartedProgram()
    {
        testApp = wxAppConsole::GetInstance();
        app = new CSketchloomApp;
        wxAppConsole::SetInstance(testApp);
        started = app->OnInit();
        frame = started ? app->GetMainFrame() : nullptr;
    }
    ~StartedProgram()
    {
        // The picture the test changed is not offered for saving.
        if (CScene* scene = GetExistingScene())
            scene->SetModified(0);
        if (wxWindow* top = app->GetTopWindow())
            top->Destroy();
        wxYield();
        delete app;
        wxAppConsole::SetInstance(testApp);
    }
    void pump(int ms = 100)
    {
        for (int i = 0; i < ms / 10; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    bool paneShown(const char* name) { return frame->GetDockManager().GetPane(name).IsShown(); }

    wxAppConsole* testApp = nullptr;
    CSketchloomApp* app = nullptr;
    bool started = false;
    CMainFrame* frame = nullptr;
};

// Each View toggle twice gives its window back as it was, the check
// following; the default layout brings the tool windows and the bars back
// without touching the user's "RZV.ini"; the function keys reach their
// commands from the canvas.
TEST(SketchloomApp, ViewTogglesDefaultLayoutAndFunctionKeys)
{
    StartedProgram p;
    ASSERT_TRUE(p.started);
    p.pump();
    qm::CommandRouter& commands = p.frame->Commands();
    CMainStatusBar* status = p.frame->GetMainStatusBar();
    struct Toggle
    {
        int command;
        std::function<bool()> shown;
    };
    const Toggle toggles[] = {
        {qm::kCmdViewTool, [&] { return p.paneShown("Tool"); }},
        {qm::kCmdViewObjectList, [&] { return p.paneShown("Object List"); }},
        {qm::kCmdViewScene, [&] { return p.paneShown("Scene"); }},
        {qm::kCmdViewColorAndTexture, [&] { return GetColorAndTextureDlg() && GetColorAndTextureDlg()->IsShown(); }},
        {qm::kCmdViewStatusBar, [&] { return status->IsShown(); }},
    };
    for (const Toggle& t : toggles) {
        const bool first = t.shown();
        for (bool expected : {!first, first}) {
            ASSERT_TRUE(commands.run(t.command)) << t.command;
            p.pump(30);
            EXPECT_EQ(t.shown(), expected) << t.command;
            EXPECT_EQ(commands.isChecked(t.command), std::optional<bool>(expected)) << t.command;
        }
    }
    // F2's command: no check mark, the menu bar hidden and back.
    EXPECT_EQ(commands.isChecked(qm::kCmdToggleTitleBar), std::nullopt);
    commands.run(qm::kCmdToggleTitleBar);
    EXPECT_FALSE(p.frame->GetMenuBar()->IsShown());
    commands.run(qm::kCmdToggleTitleBar);
    EXPECT_TRUE(p.frame->GetMenuBar()->IsShown());

    // The default layout: the tool windows hidden, the menu bar and status
    // bar away, then 32958.
    // The user's settings file as it stands, written out.
    wxConfigBase::Get()->Write("/Test/Marker", 1);
    wxConfigBase::Get()->Flush();
    const std::string profile = qm::settingsFilePath(qm::kProfileFileName);
    std::vector<uint8_t> before;
    ASSERT_TRUE(qm::loadFileBytes(profile, before));
    commands.run(qm::kCmdViewTool);
    commands.run(qm::kCmdViewObjectList);
    commands.run(qm::kCmdViewStatusBar);
    commands.run(qm::kCmdToggleTitleBar);
    p.pump(30);
    ASSERT_FALSE(p.paneShown("Tool"));
    ASSERT_TRUE(commands.run(qm::kCmdRestoreDefaultLayout));
    EXPECT_TRUE(p.paneShown("Tool"));
    EXPECT_TRUE(p.paneShown("Object List"));
    EXPECT_TRUE(p.paneShown("Scene"));
    EXPECT_EQ(p.frame->GetDockManager().GetPane("Tool").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(p.frame->GetDockManager().GetPane("Object List").dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(p.frame->GetMenuBar()->IsShown());
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(commands.isChecked(qm::kCmdViewTool), std::optional<bool>(true));
    // The canvas renders once, half a second later.
    EXPECT_TRUE(p.frame->IsLayoutRedrawPending());
    p.pump(700);
    EXPECT_FALSE(p.frame->IsLayoutRedrawPending());
    wxConfigBase::Get()->Flush();
    std::vector<uint8_t> after;
    ASSERT_TRUE(qm::loadFileBytes(profile, after));
    EXPECT_EQ(after, before);

    // The function keys from the canvas: F12 makes a paint object once the
    // key's own event is done; F5 hides the object list.
    CCanvasWnd* canvas = p.app->GetCanvasWnd();
    const int objects = GetScene()->GetObjectCount();
    auto key = [canvas](wxEventType type, int code) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
    };
    key(wxEVT_KEY_DOWN, WXK_F12);
    key(wxEVT_KEY_DOWN, WXK_F12);
    key(wxEVT_KEY_UP, WXK_F12);
    key(wxEVT_KEY_DOWN, WXK_F5);
    key(wxEVT_KEY_UP, WXK_F5);
    p.pump(100);
    EXPECT_EQ(GetScene()->GetObjectCount(), objects + 1);
    EXPECT_FALSE(p.paneShown("Object List"));
}

} // namespace
