#pragma once
// The program's Eye & Light and shadow-cast dialogs: made hidden at start-up
// with the main window as owner and installed for the Decoration window's
// pages (GetEyeLightDlg, GetShadowCastDlg), taken down with the tool
// windows. Eye & Light turns off the "Tool" palette, its attribute window
// and the canvas window while it runs.

class CMainFrame;
class wxWindow;

namespace qm {

void CreateStyleEditors(CMainFrame& frame, wxWindow* palette, wxWindow* attribute, wxWindow* canvas);
// Uninstalls and destroys both (nothing when none were made).
void DestroyStyleEditors();

} // namespace qm
