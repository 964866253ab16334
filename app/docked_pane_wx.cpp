/*
 * Ties a docked window's View command, its pane in the dock manager and its visibility record
 * together. The pane's state is the one truth: the check mark and the toggle both read it from the
 * manager, and noteVisible is told after a toggle, a close or an applied layout.
 */
#include "app/docked_pane_wx.h"

#include "app/main_frame_wx.h"

#include <wx/aui/framemanager.h>
#include <wx/weakref.h>

namespace qm {

void BindPaneToggle(CMainFrame& frame, int command, wxWindow& window, NoteVisibleFn noteVisible)
{
    frame.Commands().bind(
        command, [&frame, &window, noteVisible] { TogglePane(frame, window, noteVisible); }, {},
        [&frame, &window] { return frame.GetDockManager().GetPane(&window).IsShown(); });
    // The pane's close button only hides the window; the next run starts it hidden.
    frame.Bind(wxEVT_AUI_PANE_CLOSE, [&window, noteVisible](wxAuiManagerEvent& event) {
        // The frame receives this event for whichever pane closes, so the window is compared
        // first.
        if (event.GetPane() && event.GetPane()->window == &window)
            noteVisible(false);
        event.Skip();
    });
    // A layout applied as a whole shows or hides it too.
    frame.Bind(EVT_DOCK_LAYOUT_APPLIED,
               [&frame, alive = wxWeakRef<wxWindow>(&window), noteVisible](wxCommandEvent& event) {
                   // This handler stays bound to the frame after DestroyPane, so the weak
                   // reference keeps it from using a window that is gone.
                   if (alive)
                       noteVisible(frame.GetDockManager().GetPane(alive.get()).IsShown());
                   event.Skip();
               });
}

void TogglePane(CMainFrame& frame, wxWindow& window, const NoteVisibleFn& noteVisible)
{
    wxAuiPaneInfo& pane = frame.GetDockManager().GetPane(&window);
    const bool show = !pane.IsShown();
    pane.Show(show);
    // Show only changes the pane's record; the layout on screen follows with Update.
    frame.GetDockManager().Update();
    noteVisible(show);
}

void DestroyPane(CMainFrame& frame, int command, wxWindow& window)
{
    frame.Commands().unbind(command);
    // The manager has to forget the window before it is destroyed, or it would go on laying out a
    // dead one.
    frame.GetDockManager().DetachPane(&window);
    window.Destroy();
}

} // namespace qm
