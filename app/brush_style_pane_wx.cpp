#include "app/brush_style_pane_wx.h"

#include "app/main_frame_wx.h"
#include "platform/command_ids.h"
#include "platform/error_report.h"
#include "ui/brush/brush_style_dlg_wx.h"

namespace qm {

CBrushStyleDlg* CreateBrushStyleWindow(CMainFrame& frame)
{
    auto* window = new CBrushStyleDlg;
    if (!window->Create(&frame)) {
        delete window;
        ReportError("The \"Brush Style\" window could not be made.");
        return nullptr;
    }
    return window;
}

void BindBrushStyleToggle(CMainFrame& frame, CBrushStyleDlg& window)
{
    // Shows the window when hidden, hides it when shown; the menu item is
    // checked while it shows, as the other tool windows' are.
    CBrushStyleDlg* shown = &window;
    frame.Commands().bind(
        kCmdViewBrushStyle,
        [shown] {
            shown->Show(!shown->IsShown());
            if (shown->IsShown())
                shown->Raise();
        },
        {}, [shown] { return shown->IsShown(); });
}

void DestroyBrushStyleWindow(CMainFrame& frame, CBrushStyleDlg*& window)
{
    if (!window)
        return;
    frame.Commands().unbind(kCmdViewBrushStyle);
    // Destroy saves the window's place and the shown set before it goes.
    window->Destroy();
    window = nullptr;
}

} // namespace qm
