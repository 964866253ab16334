#pragma once
// The free-hand tools: a mouse stroke becomes a curve object by fitting
// Bezier curves to the sampled points (within 3 window pixels). The shape
// tool ("Free Hand Shape") closes the outline; the line tool ("Free Hand
// Line") leaves it open and strokes it with its line width. After a stroke
// that made an object the arrow tool becomes current with the object
// selected; a click or a stroke of fewer than four samples makes nothing.

#include "tools/named_tool.h"

#include <cstdint>
#include <vector>

class CPathFrame;

namespace qm {
class ToolContext;
struct SubToolRow;

// The fitted outline of the sampled stroke (window pixels): no nodes for
// fewer than four samples.
void FitFreeHandStroke(const std::vector<Point>& samples, int closed, CPathFrame& path);
// The points of a free-hand drag from start (window pixels): each move with
// the button down that changes the point adds it, and the stroke so far is
// shown as feedback in the colour until the button goes up.
std::vector<Point> TrackFreeHandStroke(ToolContext& context, Point start, uint32_t colorRef);
} // namespace qm

class CFreeHandShapeTool : public CNamedTool
{
public:
    // The width comes from the settings file ("Paint"/"Freehand", 1).
    CFreeHandShapeTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes the width back.
    ~CFreeHandShapeTool() override;

    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // The stroke width of new objects (an open line's brush size).
    int32_t m_width = 1;
    int32_t m_closed = 1;

protected:
    CFreeHandShapeTool(const qm::SubToolRow& row, qm::ToolContext& context, const char* widthKey, int closed);

    qm::ToolContext& m_context;

private:
    const char* m_widthKey;
};

class CFreeHandLineTool : public CFreeHandShapeTool
{
public:
    // The width comes from "Paint"/"Arbline" (1).
    CFreeHandLineTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // Shows the line-width page with the tool's width.
    void Activate() override { ShowOptionPanel(); }
    qm::ToolPanel* ShowOptionPanel() override;
    // The page's width becomes the tool's.
    void ApplyOptions(CGraphObject* selected) override;
};
