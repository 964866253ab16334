#pragma once
// The brush tool ("Paint pixels"): paints the selected paint object (or the
// one under the press) with its own brush. A mouse drag is one stroke, the
// pen's drag another with the pen's pressure; either is one undo step. The
// brush is kept in the data folder between runs ("BrushTool.dat").

#include "render/brushes/paint_brush.h"
#include "tools/named_tool.h"

class CPainterObject;

namespace qm {
class TabletInput;
class ToolContext;
struct SubToolRow;

// What the brush tool reads back from its option panel (the panel's wx side
// implements it): the panel's brush and its two check boxes.
class BrushToolOptions
{
public:
    virtual ~BrushToolOptions() = default;
    // Moves the controls into the panel's fields and returns its brush.
    virtual const CPaintBrush& Refresh() = 0;
    virtual int GetLineFlag() const = 0;
    virtual int GetNotDrawOnTransparent() const = 0;
};
} // namespace qm

class CBrushTool : public CNamedTool
{
public:
    // Size 30 and the default material, replaced by the data file's brush
    // when it exists and reads.
    CBrushTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes the brush to its data file.
    ~CBrushTool() override;

    // Shows the option panel; a selected paint object rebuilds its
    // selection mask.
    void Activate() override;
    // The mouse stroke: Alt at the press fades the stroke in, Ctrl during
    // it fades it out, Shift locks it to a line (horizontal, vertical or
    // diagonal), line mode draws one straight line from the press.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    // The pen stroke: the pressure of the press, then of each packet; the
    // stroke ends at a button event or when no packet comes in time.
    int OnPenDown(const qm::CanvasInput& input) override;
    void OnPenAltDown(const qm::CanvasInput& input) override { (void)input; }
    // The panel shows the tool's brush and its two flags.
    qm::ToolPanel* ShowOptionPanel() override;
    // Takes the panel's brush whole (stamp prepared again, the canvas
    // redrawn: the pointer's outline follows) and its two flags. Nothing
    // without a panel.
    void ApplyOptions(CGraphObject* selected) override;
    // The cross over the canvas.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    // The outline of the brush tip follows the pointer.
    int OnMouseMove(qm::DragWindow& window, qm::Point point) override;

    // The brush the tool paints with; its tip is outlined at the pointer.
    CPaintBrush* GetBrush() override { return &m_brush; }
    // The tablet the pen stroke reads; the scene's unless set.
    void SetTablet(qm::TabletInput* tablet) { m_tablet = tablet; }

    int32_t m_protectTransparent = 0;
    int32_t m_lineMode = 0;

private:
    enum class Device
    {
        Mouse,
        Pen,
    };
    int runStroke(const qm::CanvasInput& input, Device device);
    qm::TabletInput* tablet() const;

    qm::ToolContext& m_context;
    CPaintBrush m_brush;
    qm::TabletInput* m_tablet = nullptr;
};
