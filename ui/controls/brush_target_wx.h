#pragma once
// Who takes part in picking brushes from the brush library ("Brush Style"):
// the window that receives a picked brush (the brush control, option panel
// or decoration page the user clicked last) and the library window itself,
// which the brush controls ask to add or replace brushes. Both are held
// weakly: a window that goes drops out by itself, and while no library
// window exists the controls' library commands do nothing.

class CPaintBrush;
class wxWindow;

// The receiver of picked brushes; null clears it.
void SetBrushTargetWnd(wxWindow* window);
// The receiver, or null when none is set or it has gone.
wxWindow* GetBrushTargetWnd();

namespace qm {

// What the brush controls ask of the brush library window.
class BrushLibraryWindow
{
public:
    virtual ~BrushLibraryWindow() = default;
    // Asks for a name ("Brush Name") and appends a copy under it.
    virtual void AddBrushNamed(const CPaintBrush& brush) = 0;
    // Replaces the selected brush's settings, keeping its name; says so
    // when none is selected.
    virtual void ReplaceSelectedBrush(const CPaintBrush& brush) = 0;
    // The window (shown and moved by the controls).
    virtual wxWindow* LibraryWindow() = 0;
};

// The library window registers itself when made (null clears).
void SetBrushLibrary(BrushLibraryWindow* library);
// The library, or null while none exists.
BrushLibraryWindow* GetBrushLibrary();

// Sends NTF_BRUSH_PICKED to the target with a copy of the brush as its
// payload (valid while the target handles it), as sent by from with id.
void SendPickedBrush(wxWindow* target, wxWindow* from, int fromId, const CPaintBrush& brush);

} // namespace qm
