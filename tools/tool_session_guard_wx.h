#pragma once
// Keeps commands that change the scene away while a tool's drag runs: put
// in front of a window's handlers (the main frame), it disables those
// commands' menu items and drops the commands themselves (menus, keys,
// posted commands) as long as the gate says a drag runs. Everything else
// passes untouched.

#include <functional>

#include <wx/event.h>

class wxWindow;

namespace qm {

class ToolSessionGate;

class ToolSessionGuard : public wxEvtHandler
{
public:
    // Which commands change the scene; every command when unset (a drag
    // holds the scene's objects, so refusing all is the safe side).
    using SceneChanging = std::function<bool(int commandId)>;

    // Pushes itself onto the window's handler chain; the gate and the window
    // must outlive it.
    ToolSessionGuard(wxWindow* window, const ToolSessionGate& gate, SceneChanging sceneChanging = {});
    // Leaves the chain.
    ~ToolSessionGuard() override;
    ToolSessionGuard(const ToolSessionGuard&) = delete;
    ToolSessionGuard& operator=(const ToolSessionGuard&) = delete;

    bool Refuses(int commandId) const;

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    wxWindow* m_window;
    const ToolSessionGate& m_gate;
    SceneChanging m_sceneChanging;
};

} // namespace qm
