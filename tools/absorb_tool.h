#pragma once
// The colour picker ("Hold the mouse key in the canvas window, move mouse
// to select the new current color of Color Picker"): while the left button
// is held it takes the colour of the screen pixel under the pointer
// (anywhere on the screen, always opaque) and hands it to the brush tool,
// the fill tool and the spray gun, each as its flag says.

#include "tools/named_tool.h"
#include "tools/paint_tool_ids.h"
#include "tools/paint_tool_options.h"

#include <cstdint>
#include <optional>

namespace qm {

class ToolContext;
struct SubToolRow;

// A tool that takes the colour picker's colour as its own (the fill tool,
// the spray gun). Its option panel is not refreshed by the pick.
class PickedColorTarget
{
public:
    virtual ~PickedColorTarget() = default;
    // argb: 0xAARRGGBB, alpha 255.
    virtual void SetPickedColor(uint32_t argb) = 0;
};

// A screen colour (0x00RRGGBB) as the picked colour; a pixel that could not
// be read gives opaque white.
uint32_t PickedColorFromScreen(const std::optional<uint32_t>& rgb);

} // namespace qm

class CAbsorbTool : public CNamedTool
{
public:
    CAbsorbTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    // The capture loop: the colour window shown, a pick at the press and at
    // every move until the button goes up, then the colour added to the
    // colour window's favourites when the flag says so.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    // The four flags from the panel (the colour is not read back).
    void ApplyOptions(CGraphObject* selected) override;
    // What the panel shows: the flags and the last picked colour.
    qm::AbsorbValues OptionValues() const;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

    // Takes the colour at a canvas-window client point and hands it on.
    void PickAt(qm::Point client);
    // Hands a picked colour on: to the colour window and the panel always,
    // to the tools the flags name.
    void SetColor(uint32_t argb);

    // The last picked colour (ARGB).
    uint32_t m_color = qm::kDefaultPickedColor;
    int32_t m_addToLibrary = 1;
    int32_t m_toBrush = 1;
    int32_t m_toFill = 1;
    int32_t m_toGun = 1;

private:
    qm::ToolContext& m_context;
};
