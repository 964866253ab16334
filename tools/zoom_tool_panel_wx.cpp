/*
 * Offers two buttons that act on the canvas at once. Each click asks the context for the viewport
 * anew and passes it with the scene to a zoom function, or does nothing when there is no viewport.
 * The panel keeps a reference to the context, which must therefore outlive it. One maker serves
 * both zoom tool ids.
 */
#include "tools/zoom_tool_panel_wx.h"

#include "tools/canvas_zoom.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/zoom_tools.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace qm {

CZoomToolPanel::CZoomToolPanel(wxWindow* parent, ToolContext& context) : wxPanel(parent, wxID_ANY), m_context(context)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* actual = new wxButton(this, kZoomPanelActualSizeId, "Actual Size");
    auto* full = new wxButton(this, kZoomPanelFullScreenId, "Full Screen");
    sizer->Add(actual, 0, wxEXPAND | wxALL, 4);
    sizer->Add(full, 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);
    actual->Bind(wxEVT_BUTTON, &CZoomToolPanel::onActualSize, this);
    full->Bind(wxEVT_BUTTON, &CZoomToolPanel::onFullScreen, this);
}

void CZoomToolPanel::onActualSize(wxCommandEvent&)
{
    if (CanvasViewport* window = m_context.Viewport())
        ZoomActualSize(*window, m_context.Scene());
}

void CZoomToolPanel::onFullScreen(wxCommandEvent&)
{
    if (CanvasViewport* window = m_context.Viewport())
        ZoomFullScreen(*window, m_context.Scene());
}

void RegisterZoomToolPanel(WxToolOptionsHost& host)
{
    auto maker = [](wxWindow* page, CTool& tool) -> wxWindow* {
        auto* zoomTool = dynamic_cast<CZoomTool*>(&tool);
        // A tool of another class yields null, which RegisterPanel's wrapper passes on as no
        // panel.
        return zoomTool ? new CZoomToolPanel(page, zoomTool->Context()) : nullptr;
    };
    host.RegisterPanel(kToolZoomIn, maker);
    host.RegisterPanel(kToolZoomOut, maker);
}

} // namespace qm
