#include "app/color_window_pane_wx.h"

#include "app/main_frame_wx.h"
#include "platform/command_ids.h"
#include "platform/error_report.h"
#include "ui/color/color_and_texture_dlg_wx.h"

namespace qm {

CColorAndTextureDlg* CreateColorWindow(CMainFrame& frame, std::function<void()> redrawCanvas)
{
    auto* window = new CColorAndTextureDlg;
    if (!window->Create(&frame)) {
        delete window;
        ReportError("The \"Color And Texture\" window could not be made.");
        return nullptr;
    }
    window->SetClosedHook(std::move(redrawCanvas));
    return window;
}

void BindColorWindowToggle(CMainFrame& frame, CColorAndTextureDlg& window)
{
    CColorAndTextureDlg* shown = &window;
    frame.Commands().bind(
        kCmdViewColorAndTexture, [shown] { ToggleColorWindow(*shown); }, {}, [shown] { return shown->IsShown(); });
}

void DestroyColorWindow(CMainFrame& frame, CColorAndTextureDlg*& window)
{
    if (!window)
        return;
    frame.Commands().unbind(kCmdViewColorAndTexture);
    // Destroy saves the window's place and material before it goes.
    window->Destroy();
    window = nullptr;
}

void ToggleColorWindow(CColorAndTextureDlg& window)
{
    // Hiding from the menu leaves "Palette_Visible" as it is; only the
    // close box records a hidden window.
    window.Show(!window.IsShown());
}

} // namespace qm
