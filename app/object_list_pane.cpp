/*
 * Docks the object list window in the main frame and keeps three things in step: the pane's state
 * in the dock manager, the View command with its check mark, and the visibility the window notes
 * for the next run. Creation docks the window and then binds the command; destruction undoes this
 * in reverse, because the bound callbacks hold the raw window pointer.
 */
#include "app/object_list_pane.h"

#include "app/app_ids.h"
#include "app/main_frame.h"
#include "platform/error_report.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "ui/object_list/object_list_dlg_wx.h"
#include "ui/object_list/object_list_ids.h"

#include <wx/aui/framemanager.h>

namespace qm {

namespace {

wxAuiPaneInfo& paneOf(CMainFrame& frame, CObjectListDlg& window)
{
    // The result refers to the manager's own record, so changes made through it count after the
    // next Update; it must not be kept past DetachPane.
    return frame.GetDockManager().GetPane(&window);
}

} // namespace

CObjectListDlg* CreateObjectListPane(CMainFrame& frame, CScene& scene)
{
    auto* window = new CObjectListDlg;
    window->AttachScene(&scene);
    if (!window->Create(&frame)) {
        // Nothing is docked or bound yet, so destroying the window is all there is to undo.
        window->Destroy();
        ReportError("The \"Object List\" window could not be made.");
        return nullptr;
    }
    frame.GetDockManager().AddPane(window, wxAuiPaneInfo()
                                               .Name(kObjectListCaption)
                                               .Caption(kObjectListCaption)
                                               .Right()
                                               .BestSize(window->GetTemplateSize())
                                               .MinSize(wxSize(120, 120))
                                               .Show(window->WasVisible()));
    frame.GetDockManager().Update();
    frame.Commands().bind(
        kCmdViewObjectList, [&frame, window] { ToggleObjectListPane(frame, *window); }, {},
        [&frame, window] { return paneOf(frame, *window).IsShown(); });
    // The pane's close button hides it; the next run starts it hidden.
    frame.Bind(wxEVT_AUI_PANE_CLOSE, [window](wxAuiManagerEvent& event) {
        // The frame gets this event for each of its panes, hence the comparison.
        if (event.GetPane() && event.GetPane()->window == window)
            window->NoteVisible(false);
        event.Skip();
    });
    return window;
}

void DestroyObjectListPane(CMainFrame& frame, CObjectListDlg*& window)
{
    if (!window)
        return;
    frame.Commands().unbind(kCmdViewObjectList);
    frame.GetDockManager().DetachPane(window);
    window->Destroy();
    // The caller's pointer is cleared, so a second call returns at once.
    window = nullptr;
}

void ToggleObjectListPane(CMainFrame& frame, CObjectListDlg& window)
{
    wxAuiPaneInfo& pane = paneOf(frame, window);
    const bool show = !pane.IsShown();
    pane.Show(show);
    frame.GetDockManager().Update();
    window.NoteVisible(show);
}

} // namespace qm
