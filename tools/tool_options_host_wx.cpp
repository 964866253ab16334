#include "tools/tool_options_host_wx.h"

#include <wx/window.h>

namespace qm {

WxToolPanel::~WxToolPanel()
{
    if (m_window)
        m_window->Destroy();
}

void WxToolPanel::Show(bool show)
{
    if (m_window)
        m_window->Show(show);
}

bool WxToolPanel::IsShown() const
{
    return m_window && m_window->IsShown();
}

std::unique_ptr<ToolPanel> WxToolOptionsHost::CreatePanel(CTool& tool)
{
    auto it = m_makers.find(tool.GetId());
    if (it == m_makers.end() || !m_page)
        return nullptr;
    wxWindow* panel = it->second(m_page, tool);
    if (!panel)
        return nullptr;
    panel->SetSize(m_place);
    panel->Show();
    return std::make_unique<WxToolPanel>(panel);
}

} // namespace qm
