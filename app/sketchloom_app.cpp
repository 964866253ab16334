#include "app/sketchloom_app.h"

#include "app/app_hooks.h"
#include "app/main_frame.h"
#include "platform/heap_policy.h"
#include "platform/terminate_signal_wx.h"
#include "render/decorations/decoration_set.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "ui/controls/control_classes_wx.h"

#include <cstdlib>

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace qm {

void PreferX11Backend()
{
    setenv("GDK_BACKEND", "x11", /*overwrite=*/0);
}

} // namespace qm

bool CSketchloomApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    qm::keepLargeBlocksInHeap();
    // A session ending (or `kill`) closes the program as the user would, so
    // settings are written and the exit is clean.
    qm::WatchTerminateSignal([this] {
        if (wxWindow* top = GetTopWindow())
            top->Close();
        else
            ExitMainLoop();
    });
    qm::installAppHooks(qm::programHooks());
    // Before any window that holds custom controls is made.
    RegisterControlClasses();
    // Before any document is read: it also sets the version record readers use.
    LoadCurrentDecoration();
    // The picture and its undo history; the main frame deletes them.
    qm::SceneServices services;
    services.isShiftDown = [] { return wxGetKeyState(WXK_SHIFT); };
    services.askOkCancel = [](const std::string& question) {
        return wxMessageBox(wxString::FromUTF8(question), wxMessageBoxCaptionStr, wxOK | wxCANCEL) == wxOK;
    };
    GetScene()->SetServices(std::move(services));
    GetCommandManager()->SetFocusKeeper(&m_focusKeeper);
    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int CSketchloomApp::OnExit()
{
    SaveCurrentDecoration();
    const int code = wxApp::OnExit();
    qm::UnwatchTerminateSignal();
    return code;
}
