#pragma once
// The "Tool Option" page as the place of the tools' option panels: each
// tool's panel maker (registered by the panel's code under the tool's id)
// builds the panel as a child of the page with the tool's settings; the
// host moves it onto the page's panel place and shows it. The tool owns the
// panel through a WxToolPanel, which destroys the window with itself.

#include "scene/tool.h"
#include "tools/tool_context.h"

#include <functional>
#include <map>

#include <wx/gdicmn.h>

class wxWindow;

namespace qm {

class WxToolPanel : public ToolPanel
{
public:
    explicit WxToolPanel(wxWindow* window) : m_window(window) {}
    ~WxToolPanel() override;
    void Show(bool show) override;
    bool IsShown() const override;
    wxWindow* Window() const { return m_window; }

private:
    wxWindow* m_window;
};

class WxToolOptionsHost : public ToolOptionsHost
{
public:
    // Makes the panel of a tool as a child of the page, its settings copied in.
    using PanelMaker = std::function<wxWindow*(wxWindow* page, CTool& tool)>;
    // The same for a panel whose tool reads it back through an interface of
    // its own: the maker returns the panel in a WxToolPanel that implements it.
    using HandleMaker = std::function<std::unique_ptr<WxToolPanel>(wxWindow* page, CTool& tool)>;

    // page must outlive the panels; place is the panel's rectangle in the
    // page's client coordinates.
    WxToolOptionsHost(wxWindow* page, const wxRect& place) : m_page(page), m_place(place) {}

    void RegisterPanel(int toolId, PanelMaker maker);
    void RegisterPanelHandle(int toolId, HandleMaker maker) { m_makers[toolId] = std::move(maker); }
    // The page changed size: panels made from now on take the new place.
    void SetPlace(const wxRect& place) { m_place = place; }
    std::unique_ptr<ToolPanel> CreatePanel(CTool& tool) override;

private:
    wxWindow* m_page;
    wxRect m_place;
    std::map<int, HandleMaker> m_makers;
};

} // namespace qm
