#include "app/sketchloom_app.h"

#include "app/app_hooks.h"
#include "app/main_frame.h"
#include "platform/heap_policy.h"
#include "platform/terminate_signal_wx.h"
#include "render/decorations/decoration_set.h"

#include <cstdlib>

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
    // Before any document is read: it also sets the version record readers use.
    LoadCurrentDecoration();
    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    frame->Show();
    return true;
}

int CSketchloomApp::OnExit()
{
    SaveCurrentDecoration();
    return wxApp::OnExit();
}
