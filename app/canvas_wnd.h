#pragma once

#include <wx/window.h>

// The window that shows the scene. For now it paints the empty canvas
// background; drawing through the renderer and tool input come later.
class CCanvasWnd : public wxWindow
{
public:
    explicit CCanvasWnd(wxWindow* parent);

private:
    void OnPaint(wxPaintEvent& event);
    wxDECLARE_EVENT_TABLE();
};
