#pragma once
// The brush tool's option panel: the brush preview (a click makes the panel
// the receiver of brushes picked in the "Brush Style" window, a double click
// opens the brush editor), its colour swatch (a click attaches the "Color
// And Texture" window), size, aspect, angle and spacing, and the "Line" and
// "Not Draw on the Transparent" check boxes. Each committed change goes to
// the tool at once.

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

    // A colour for the brush, as the swatch would give it: the brush fills
    // with that colour from now on.
    void ChooseColour(uint32_t argb);

    int32_t m_notDrawOnTransparent = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    bool KeepsEditorStyle() const override { return true; }

private:
    void OnControlEnd(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
};

namespace qm {
// The brush tool's panel on the "Tool Option" page: made with the tool's
// brush and flags, read back by the tool through BrushToolOptions.
void RegisterBrushToolPanel(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm
