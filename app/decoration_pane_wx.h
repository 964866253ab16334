#pragma once
// The "Decoration" window in the program: made hidden at start-up with the
// main window as its parent and the palette's attribute window as the
// receiver of its edits; its favourite thumbnails rendered and its place
// and visibility restored once the main window shows; shown and hidden by
// View > "&Decoration" (and F4); taken down with the other tool windows,
// which saves its place and the favourite styles.

class CDecorationDlg;
class CMainFrame;
class CScene;
class wxWindow;

namespace qm {

// Null when the window cannot be made (the reason has been reported).
CDecorationDlg* CreateDecorationWindow(CMainFrame& frame, CScene& scene, wxWindow* attribute);
// Binds View > "&Decoration" (and F4) to the window, checked while shown.
void BindDecorationToggle(CMainFrame& frame, CDecorationDlg& window);
// Start-up, once the main window shows: the favourite thumbnails, then the
// stored place and visibility (the record named after the caption).
void RestoreDecorationWindow(CDecorationDlg& window);
// Unbinds the View command and deletes the window; the pointer becomes null.
void DestroyDecorationWindow(CMainFrame& frame, CDecorationDlg*& window);

} // namespace qm
