#include "tools/tool_session_guard_wx.h"

#include "tools/tool_context.h"

#include <wx/window.h>

namespace qm {

ToolSessionGuard::ToolSessionGuard(wxWindow* window, const ToolSessionGate& gate, SceneChanging sceneChanging)
    : m_window(window), m_gate(gate), m_sceneChanging(std::move(sceneChanging))
{
    Bind(wxEVT_MENU, &ToolSessionGuard::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &ToolSessionGuard::OnUpdateUI, this);
    m_window->PushEventHandler(this);
}

ToolSessionGuard::~ToolSessionGuard()
{
    m_window->RemoveEventHandler(this);
}

bool ToolSessionGuard::Refuses(int commandId) const
{
    return m_gate.IsSessionRunning() && (!m_sceneChanging || m_sceneChanging(commandId));
}

void ToolSessionGuard::OnCommand(wxCommandEvent& event)
{
    if (Refuses(event.GetId()))
        return;
    event.Skip();
}

void ToolSessionGuard::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Only commands are refused. A window's own update (the main window's
    // at idle time, a child's that climbed up to it) carries the window: to
    // disable it would leave the window off once the session is over, for
    // no handler enables it again.
    if (!dynamic_cast<wxWindow*>(event.GetEventObject()) && Refuses(event.GetId())) {
        event.Enable(false);
        return;
    }
    event.Skip();
}

} // namespace qm
