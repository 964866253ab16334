#pragma once
// The "Color And Texture" window in the program: made hidden at start-up
// (shown when the last run left it shown), toggled by its View command,
// and taken down with the other tool windows, which saves its place and
// the current material.

#include <functional>

class CColorAndTextureDlg;
class CMainFrame;

namespace qm {

// Null when the window cannot be made (the reason has been reported).
// redrawCanvas runs after the window's close box hid it.
CColorAndTextureDlg* CreateColorWindow(CMainFrame& frame, std::function<void()> redrawCanvas);
// Unbinds the View command and destroys the window; the pointer becomes null.
void DestroyColorWindow(CMainFrame& frame, CColorAndTextureDlg*& window);
// The View command: shows the window when hidden, hides it when shown.
void ToggleColorWindow(CColorAndTextureDlg& window);
// Binds View > "Color and Texture" to the window (checked while shown).
void BindColorWindowToggle(CMainFrame& frame, CColorAndTextureDlg& window);

} // namespace qm
