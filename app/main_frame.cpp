#include "app/main_frame.h"

#include "app/app_ids.h"
#include "app/canvas_wnd.h"
#include "platform/mouse_session_wx.h"
#include "platform/profile_wx.h"
#include "scene/scene.h"
#include "tools/tool_context.h"
#include "tools/tool_session_guard_wx.h"

#include <wx/sizer.h>

CMainFrame::CMainFrame() : wxFrame(nullptr, wxID_ANY, qm::kAppTitle, wxDefaultPosition, wxSize(1024, 768))
{
    m_canvas = new CCanvasWnd(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);

    // The tool palette window takes over building the tools (and gives them
    // its buttons and option page) once it exists.
    m_canvasDrag = std::make_unique<qm::WxDragWindow>(m_canvas);
    m_toolContext = std::make_unique<qm::ToolContext>(*GetScene());
    m_toolContext->SetCanvas(m_canvasDrag.get());
    m_toolContext->SetProfile(std::make_shared<qm::WxProfile>());
    GetScene()->GetToolManager().CreateTools(*m_toolContext);
    m_sessionGuard = std::make_unique<qm::ToolSessionGuard>(this, m_toolContext->SessionGate());
}

CMainFrame::~CMainFrame()
{
    m_sessionGuard.reset();
    // The tools go before the scene, whose tool list then writes the
    // current tool, and before the context they were given.
    if (CScene* scene = GetExistingScene())
        scene->GetToolManager().DeleteTools();
    DestroyScene();
}
