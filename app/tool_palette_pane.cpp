/*
 * Docks the tool palette at the left of the main frame and binds the View command that toggles it.
 * The visible state has two holders, the dock's pane and the window's own note, so both ways of
 * changing it, the command and the pane's close button, also call NoteVisible. WasVisible supplies
 * the state for the first showing.
 */
#include "app/tool_palette_pane.h"

#include "app/main_frame.h"
#include "platform/command_ids.h"
#include "platform/error_report.h"
#include "tools/tool_dlg_wx.h"

#include <wx/aui/framemanager.h>

namespace qm {

CToolDlg* CreateToolPalettePane(CMainFrame& frame, CScene& scene, ToolContext& context)
{
    auto* window = new CToolDlg;
    if (!window->Create(&frame, scene, context)) {
        window->Destroy();
        ReportError("The \"Tool\" window could not be made.");
        return nullptr;
    }
    const wxSize size = window->GetTemplateSize();
    // The pane may shrink to half its template height: a template of 100 by 400 gives a minimum of
    // 100 by 200.
    frame.GetDockManager().AddPane(window, wxAuiPaneInfo()
                                               .Name(kToolPaletteCaption)
                                               .Caption(kToolPaletteCaption)
                                               .Left()
                                               .BestSize(size)
                                               .MinSize(wxSize(size.x, size.y / 2))
                                               .Show(window->WasVisible()));
    // Changes to panes reach the screen only with Update.
    frame.GetDockManager().Update();
    frame.Commands().bind(
        kCmdViewTool, [&frame, window] { ToggleToolPalettePane(frame, *window); }, {},
        [&frame, window] { return frame.GetDockManager().GetPane(window).IsShown(); });
    // The pane's close button only hides it: the tools stay and the current
    // one keeps working on the canvas.
    frame.Bind(wxEVT_AUI_PANE_CLOSE, [window](wxAuiManagerEvent& event) {
        // The frame gets this event for its other panes too, so the pane's window is compared
        // first.
        if (event.GetPane() && event.GetPane()->window == window)
            window->NoteVisible(false);
        event.Skip();
    });
    return window;
}

void DestroyToolPalettePane(CMainFrame& frame, CToolDlg*& window)
{
    if (!window)
        return;
    // The command's handlers hold the window pointer, so they go before the window does; the dock
    // manager likewise has to let go of the pane before Destroy.
    frame.Commands().unbind(kCmdViewTool);
    frame.GetDockManager().DetachPane(window);
    window->Destroy();
    window = nullptr;
}

void ToggleToolPalettePane(CMainFrame& frame, CToolDlg& window)
{
    wxAuiPaneInfo& pane = frame.GetDockManager().GetPane(&window);
    const bool show = !pane.IsShown();
    pane.Show(show);
    frame.GetDockManager().Update();
    window.NoteVisible(show);
}

} // namespace qm
