#pragma once
// The "Object List" tool window as a pane of the main window: made and
// docked at start-up (shown or hidden as the last run left it), toggled
// by its View command, and taken down with the other tool windows. The
// scene commands its toolbar and context menu send to the main window are
// the edit commands (edit_commands_wx.h).

class CMainFrame;
class CObjectListDlg;
class CScene;

namespace qm {

// Null when the window cannot be made (the reason has been reported).
CObjectListDlg* CreateObjectListPane(CMainFrame& frame, CScene& scene);
// Undocks and destroys the window; the pointer becomes null.
void DestroyObjectListPane(CMainFrame& frame, CObjectListDlg*& window);
// The View command: shows the pane when hidden, hides it when shown.
void ToggleObjectListPane(CMainFrame& frame, CObjectListDlg& window);
// Binds View > "Object List" to the pane (checked while shown).
void BindObjectListToggle(CMainFrame& frame, CObjectListDlg& window);

} // namespace qm
