#pragma once
// The zoom tools' option panel: "Actual Size" shows the canvas at 1:1,
// "Full Screen" fits the whole canvas into the canvas window. Both zoom
// tools show it; the palette registers it on its option host.

#include <wx/panel.h>

namespace qm {

class ToolContext;
class WxToolOptionsHost;

constexpr int kZoomPanelActualSizeId = 1330;
constexpr int kZoomPanelFullScreenId = 1331;

class CZoomToolPanel : public wxPanel
{
public:
    CZoomToolPanel(wxWindow* parent, ToolContext& context);

private:
    void onActualSize(wxCommandEvent& event);
    void onFullScreen(wxCommandEvent& event);

    ToolContext& m_context;
};

// The panel's maker for the zoom-in and the zoom-out tool.
void RegisterZoomToolPanel(WxToolOptionsHost& host);

} // namespace qm
