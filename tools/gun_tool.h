#pragma once
// The spray gun ("Spray Gun  Paint tool"): while the left button is held it
// sprays single pixels of its colour at random places inside a circle
// around the pointer onto a paint object, at a fixed rate; the degree sets
// both the rate and the density, the size the circle's diameter. The
// selection mask limits where dots land. One press-and-hold is one undo
// step. Size, degree and colour are kept in the settings file.

#include "tools/absorb_tool.h"
#include "tools/named_tool.h"
#include "tools/paint_tool_ids.h"
#include "tools/paint_tool_options.h"

#include <cstdint>
#include <random>
#include <vector>

class CPainterObject;
class CPixelBuffer;

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

class CGunTool : public CNamedTool, public qm::PickedColorTarget
{
public:
    // Size, degree and colour from the "Paint" settings (size and degree
    // held to the panel's ranges); the cell order shuffled.
    CGunTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes size, degree and colour back.
    ~CGunTool() override;

    // Shows the option panel; with a paint object selected, the cells are
    // shuffled afresh and its selection mask brought up to date.
    void Activate() override;
    // The spray loop: a spray at the pointer on every tick of the timer
    // (130 - degree milliseconds) until the button goes up.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    // Size, degree (truncated), colour and the transparent option from the
    // panel, each inside its range; the cells are shuffled afresh.
    void ApplyOptions(CGraphObject* selected) override;
    // What the panel shows.
    qm::GunValues OptionValues() const;
    // The cross over the canvas.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    // The colour picker's colour becomes the gun's.
    void SetPickedColor(uint32_t argb) override { m_color = argb; }

    // One spray at a canvas-window client point into the paint object, with
    // its undo captures and texture upload; the changed rectangle (0-based
    // buffer coordinates).
    qm::Rect SprayAt(CPainterObject& painter, qm::Point client);
    // The dots of one spray around (x, y) in buffer coordinates under the
    // mask bytes (null: open). True when a pixel changed.
    bool SprayDots(CPixelBuffer& pixels, const uint8_t* mask, qm::Point at);
    // Every cell of the size x size square once, in a random order.
    void BuildCellTable();
    const std::vector<int>& Cells() const { return m_cells; }

    // Diameter of the spray circle, pixels.
    int32_t m_size = qm::kDefaultGunSize;
    // Percent: density per spray and rate.
    int32_t m_degree = qm::kDefaultGunDegree;
    // Dots land only on pixels that are not fully transparent and keep
    // their alpha.
    int32_t m_transparent = 0;
    // ARGB.
    uint32_t m_color = qm::kDefaultPickedColor;

private:
    // Size and degree inside the panel's ranges, wherever they came from.
    void clampSettings();

    qm::ToolContext& m_context;
    std::vector<int> m_cells;
    std::minstd_rand m_random;
};
