#pragma once
// What the tool windows docked in the main window share: the View command
// that shows and hides a pane (checked while it is shown), the pane's close
// button hiding it, and the window's own record of its visibility for the
// next run, kept up to date on both.

#include <functional>

class CMainFrame;
class wxWindow;

namespace qm {

// Told whether the window is shown now.
using NoteVisibleFn = std::function<void(bool visible)>;

// Binds the View command to the docked window and has the pane's close
// button note the window hidden.
void BindPaneToggle(CMainFrame& frame, int command, wxWindow& window, NoteVisibleFn noteVisible);
// Shows the pane when hidden, hides it when shown, and notes it.
void TogglePane(CMainFrame& frame, wxWindow& window, const NoteVisibleFn& noteVisible);
// Unbinds the View command, undocks the window and destroys it.
void DestroyPane(CMainFrame& frame, int command, wxWindow& window);

} // namespace qm
