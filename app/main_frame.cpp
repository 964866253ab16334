#include "app/main_frame.h"

#include "app/app_ids.h"
#include "app/canvas_wnd.h"
#include "scene/scene.h"

#include <wx/sizer.h>

CMainFrame::CMainFrame() : wxFrame(nullptr, wxID_ANY, qm::kAppTitle, wxDefaultPosition, wxSize(1024, 768))
{
    m_canvas = new CCanvasWnd(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);
}

CMainFrame::~CMainFrame()
{
    DestroyScene();
}
