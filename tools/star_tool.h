#pragma once
// The star tool ("Star"): a star in two drags. The first drag spans the
// outer circle (its diameter from the press to the pointer) and turns the
// star towards the pointer, with the inner radius of the panel's ratio; the
// second press-and-drag pulls the inner vertices to the pointer. A first
// drag too short to give an outer radius of 3 pixels is a click and selects
// instead.

#include "geometry/point_f.h"
#include "tools/named_tool.h"

#include <cstdint>

class CPathFrame;
class CStarObject;

namespace qm {
struct StarValues;
class ToolContext;
struct SubToolRow;
} // namespace qm

class CStarTool : public CNamedTool
{
public:
    CStarTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    // A fresh panel showing the tool's ratio, edge count, roundness,
    // direction and size.
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's values become the tool's.
    void ApplyOptions(CGraphObject* selected) override;
    // The star cursor (a cross here).
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // The selected star object, or null.
    CStarObject* SelectedStar() const;
    // The panel's size, then its ratio, edge count, roundness and direction
    // given to the selected star, rebuilt, as one undo step; the views hear
    // code 4. False without a selected star.
    bool EditSelected(const qm::StarValues& values);
    // The tool's values as the panel shows them.
    qm::StarValues Values() const;

    // Inner radius / (outer radius x cos(pi / n)).
    float m_ratio = 1.0f;
    int32_t m_edgeCount = 5;
    float m_roundness = 0.0f;
    // Degrees; the first drag sets it.
    float m_direction = 0.0f;
    // What the panel shows and applies to a selected star; a new star's
    // size comes from its drag.
    float m_size = 10.0f;
    // The centre of the star being dragged, in window pixels.
    CPointF m_centre{0.0f, 0.0f};

private:
    // The two drags; the outer radius in window pixels (0 when the first
    // drag ended at once). path holds the last outline shown.
    float trackStar(qm::Point press, CPathFrame& path);

    qm::ToolContext& m_context;
};
