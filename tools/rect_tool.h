#pragma once
// The rectangle tool ("Create Rectangle Object"): a drag builds one of the
// eight outlines of the "Select Shape" panel (rectangle, triangle, four
// arrows, rounded rectangle, bar) in the dragged box as a curve object;
// Shift makes the box a square. A click without a drag selects instead.

#include "tools/named_tool.h"

#include <cstdint>

class CPathFrame;

namespace qm {
class ToolContext;
struct SubToolRow;

// One step of the rectangle tool's drag: the outline of the type in the
// box from the press point to the pointer (a square of the mean side with
// Shift).
struct RectShapeStep
{
    Rect box;
    // The corner radius of the rounded rectangle, the half width of the
    // bar, m / 4 (ignored) for the others.
    float parameter = 0.0f;
};
RectShapeStep RectShapeAt(Point press, Point pointer, bool shift, int type, int parameter);
// The outline of a drag step built into path (closed).
void BuildRectShape(CPathFrame& path, int type, const RectShapeStep& step);
} // namespace qm

class CRectTool : public CNamedTool
{
public:
    CRectTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's shape type and parameter become the tool's (without a
    // panel they stay as they are).
    void ApplyOptions(CGraphObject* selected) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // What the "Select Shape" panel edits in the tool (no value of the
    // process holds them): 0 rectangle, 1 triangle, 2-5 arrows left, right,
    // up, down, 6 rounded rectangle, 7 bar; the corner radius of the
    // rounded rectangle and the half width of the bar.
    int32_t m_shapeType = 0;
    int32_t m_shapeParameter = 8;

private:
    qm::ToolContext& m_context;
};
