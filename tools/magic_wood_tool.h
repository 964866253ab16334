#pragma once
// The magic wand ("Create selection area based on the clicked pixel
// color"): a click on a paint object turns the 4-connected region of
// similar colour around the clicked pixel into the scene's selection area,
// its enclosed holes cut out; with Shift the region joins the previous
// area. The area follows the object's rotation and scale. Each click is one
// undo step of the area. The tolerance is kept in the settings file.

#include "geometry/raster/outline_trace.h"
#include "platform/int_geometry.h"
#include "tools/named_tool.h"

#include <optional>
#include <vector>

class CPainterObject;

namespace qm {
class ToolContext;
struct SubToolRow;

// A mapped object-space coordinate as the wand takes it to a pixel: a
// negative value gets 1 added before it is truncated toward zero (so values
// above -2 and below 1 give 0).
int WandPixelCoordinate(float value);

// The region around the canvas-window point of the paint object: the
// pixels reached (255) in a mask of the object's pixel size, or nothing when
// the point lies outside the pixels.
std::optional<std::vector<uint8_t>> GrowPainterRegion(const CPainterObject& painter, Point point, int tolerance);

} // namespace qm

class CMagicWoodTool : public CNamedTool
{
public:
    // The tolerance from the settings file (36 when missing).
    CMagicWoodTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes it back.
    ~CMagicWoodTool() override;

    void Activate() override { ShowOptionPanel(); }
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

    int GetTolerance() const { return m_tolerance; }
    // Held to 0 ... 255.
    void SetTolerance(int tolerance);

private:
    void selectRegion(CPainterObject& painter, qm::Point point);

    qm::ToolContext& m_context;
    int m_tolerance;
};
