#pragma once
// The brush tool's option panel: the brush preview, its colour, size,
// aspect, angle and spacing, and the "Line" and "Not Draw on the
// Transparent" check boxes. Each committed change goes to the tool at once.

#include "tools/tool_option_panel_wx.h"

#include <cstdint>

class CBrushTool;
class CTool;
class CToolManager;

namespace qm {
class WxToolOptionsHost;
} // namespace qm

class CBrushToolPanel : public CToolOptionPanel
{
public:
    CBrushToolPanel();

    // Builds the controls with their ranges, and shows the panel's brush.
    bool Create(wxWindow* parent);

    // The colour swatch's choice (the colour dialog answers through it):
    // the brush fills with that colour from now on.
    void ChooseColour(uint32_t argb);

    int32_t m_notDrawOnTransparent = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnControlEnd(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnSwatchClick(wxMouseEvent& event);
    void showSwatch();

    wxWindow* m_swatch = nullptr;
};

namespace qm {
// The brush tool's panel on the "Tool Option" page: made with the tool's
// brush and flags, read back by the tool through BrushToolOptions.
void RegisterBrushToolPanel(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm
