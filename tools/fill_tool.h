#pragma once
// The fill tool ("Fill selection area with the optional color"): a click on
// a paint object fills the 4-connected region of similar colour around the
// clicked pixel with the fill colour. The region grows through the whole
// pixel buffer, but only pixels under the object's selection mask change,
// so the scene's selection area limits the fill. Every fill is one undo
// step. Its colour and tolerance are kept in the settings file.

#include "platform/int_geometry.h"
#include "tools/absorb_tool.h"
#include "tools/named_tool.h"

#include <cstdint>

class CPainterObject;

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

// Fills the region around the canvas-window point of the paint object with
// the colour under its selection mask (which the caller brings up to date).
// The point maps into the object's pixels with the inverse of its transform,
// each coordinate truncated toward zero. The changed pixels are saved in the
// object's registered undo captures; the texture is marked for a full
// upload. Returns the region's rectangle in 0-based buffer coordinates
// (empty when the point lies outside the pixels).
// everythingSelected (no selection area) skips reading the mask.
qm::Rect FloodFillPainter(CPainterObject& painter, qm::Point point, uint32_t color, int tolerance,
                          bool everythingSelected = false);

class CFillTool : public CNamedTool, public qm::PickedColorTarget
{
public:
    // The tolerance and colour from the settings file (36 and the default
    // material colour when missing).
    CFillTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes them back.
    ~CFillTool() override;

    void Activate() override { ShowOptionPanel(); }
    // One fill of the selected paint object (or the one under the press).
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

    uint32_t GetFillColor() const { return m_fillColor; }
    void SetFillColor(uint32_t argb) { m_fillColor = argb; }
    // The colour picker's colour becomes the fill colour.
    void SetPickedColor(uint32_t argb) override { m_fillColor = argb; }
    int GetTolerance() const { return m_tolerance; }
    // Held to 0 ... 255.
    void SetTolerance(int tolerance);

private:
    qm::ToolContext& m_context;
    uint32_t m_fillColor;
    int m_tolerance;
};
