#pragma once
// The "Brush Style" window in the program: made hidden at start-up with the
// main window as parent, shown and hidden by its View command (and F3), and
// taken down with the other tool windows, which saves its place and the
// shown brush set.

class CBrushStyleDlg;
class CMainFrame;

namespace qm {

// Null when the window cannot be made (the reason has been reported).
CBrushStyleDlg* CreateBrushStyleWindow(CMainFrame& frame);
// Binds View > "Brush Style" (and F3) to the window, checked while shown.
void BindBrushStyleToggle(CMainFrame& frame, CBrushStyleDlg& window);
// Unbinds the View command and destroys the window; the pointer becomes null.
void DestroyBrushStyleWindow(CMainFrame& frame, CBrushStyleDlg*& window);

} // namespace qm
