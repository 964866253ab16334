#include "app/canvas_wnd.h"

#include "app/app_ids.h"

#include <wx/dcbuffer.h>

wxBEGIN_EVENT_TABLE(CCanvasWnd, wxWindow) EVT_PAINT(CCanvasWnd::OnPaint) wxEND_EVENT_TABLE()

    CCanvasWnd::CCanvasWnd(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, qm::kCanvasWindowName)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void CCanvasWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The workspace grey around the (not yet drawn) picture.
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
}
