/*
 * Docks the tool palette at the left of the main frame and leaves toggling and teardown to the
 * shared pane helpers, which get a callback that passes the new visible state to the window.
 * Creating the pane does not bind the View command: BindToolPaletteToggle is a separate call, made
 * once the window exists.
 */
#include "app/tool_palette_pane_wx.h"

#include "app/docked_pane_wx.h"
#include "app/main_frame_wx.h"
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
    // The minimum height is half the template's, so a 100 by 400 template can be squeezed to 100
    // by 200.
    frame.GetDockManager().AddPane(window, wxAuiPaneInfo()
                                               .Name(kToolPaletteCaption)
                                               .Caption(kToolPaletteCaption)
                                               .Left()
                                               .BestSize(size)
                                               .MinSize(wxSize(size.x, size.y / 2))
                                               .Show(window->WasVisible()));
    frame.GetDockManager().Update();
    return window;
}

// The callback keeps a reference to the window, so the window must live as long as the binding.
void BindToolPaletteToggle(CMainFrame& frame, CToolDlg& window)
{
    // Closing the pane only hides it: the tools stay and the current one
    // keeps working on the canvas.
    BindPaneToggle(frame, kCmdViewTool, window, [&window](bool visible) { window.NoteVisible(visible); });
}

void DestroyToolPalettePane(CMainFrame& frame, CToolDlg*& window)
{
    if (!window)
        return;
    DestroyPane(frame, kCmdViewTool, *window);
    // Clears the caller's own pointer, so a second call returns at the test above.
    window = nullptr;
}

void ToggleToolPalettePane(CMainFrame& frame, CToolDlg& window)
{
    TogglePane(frame, window, [&window](bool visible) { window.NoteVisible(visible); });
}

} // namespace qm
