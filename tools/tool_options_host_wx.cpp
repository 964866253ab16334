/*
 * Turns a tool's id into a visible option panel. RegisterPanel wraps a plain window maker, so the
 * table holds a single kind of maker. CreatePanel looks the maker up, runs it, places and shows
 * the window, and hands the owning WxToolPanel to the caller.
 */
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

void WxToolOptionsHost::RegisterPanel(int toolId, PanelMaker maker)
{
    RegisterPanelHandle(toolId,
                        [maker = std::move(maker)](wxWindow* page, CTool& tool) -> std::unique_ptr<WxToolPanel> {
                            wxWindow* panel = maker(page, tool);
                            return panel ? std::make_unique<WxToolPanel>(panel) : nullptr;
                        });
}

std::unique_ptr<ToolPanel> WxToolOptionsHost::CreatePanel(CTool& tool)
{
    auto it = m_makers.find(tool.GetId());
    if (it == m_makers.end() || !m_page)
        return nullptr;
    std::unique_ptr<WxToolPanel> panel = it->second(m_page, tool);
    // A handle maker may return a wrapper around a null window, so both are tested.
    if (!panel || !panel->Window())
        return nullptr;
    panel->Window()->SetSize(m_place);
    panel->Window()->Show();
    return panel;
}

} // namespace qm
