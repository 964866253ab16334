#pragma once
// The "Tool" palette window as a pane of the main window: made and docked
// at the left at start-up (shown or hidden as the last run left it), where
// it builds the tools; toggled by View > "Tool "; taken down, with the
// tools, before the canvas window and the tools' context.

class CMainFrame;
class CScene;
class CToolDlg;

namespace qm {
class ToolContext;

// Null when the window cannot be made (the reason has been reported); the
// tools are then not built.
CToolDlg* CreateToolPalettePane(CMainFrame& frame, CScene& scene, ToolContext& context);
// Undocks and destroys the window (and the tools with it); the pointer
// becomes null.
void DestroyToolPalettePane(CMainFrame& frame, CToolDlg*& window);
// The View command: shows the pane when hidden, hides it when shown.
void ToggleToolPalettePane(CMainFrame& frame, CToolDlg& window);
// Binds View > "Tool " to the pane (checked while shown).
void BindToolPaletteToggle(CMainFrame& frame, CToolDlg& window);

} // namespace qm
