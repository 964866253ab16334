#pragma once
// The erase tool ("Erease selection area with the optional color"): makes
// the pixels of the selected paint object (or the one under the press)
// transparent along a drag, through its brush's erase tip and the selection
// mask, a dab at every pixel step. The mouse, the pen with its pressure and
// the pen's eraser end (which the canvas hands to this tool whatever tool
// is current) each make one undo step per stroke. The brush is kept in
// "Data/EreaseTool.dat".

#include "render/stamping/brush_stamping.h"
#include "tools/paint_tool.h"

namespace qm {
class AreaStroke;
class TabletInput;
} // namespace qm

class CEreaseTool : public qm::PaintTool
{
public:
    CEreaseTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // The mouse stroke at full strength; line mode erases one straight
    // line from the press.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    // The pen stroke: the press's pressure, then each packet's; it ends at
    // a button event or when no packet comes in time.
    int OnPenDown(const qm::CanvasInput& input) override;
    // The eraser end: the pen stroke at full pressure.
    void OnPenAltDown(const qm::CanvasInput& input) override;
    qm::AreaToolValues OptionValues() const override;

    // The tablet the pen strokes read; the scene's unless set.
    void SetTablet(qm::TabletInput* tablet) { m_tablet = tablet; }

    int32_t m_lineMode = 0;

protected:
    void rebuildTip() override { m_brush.BuildEraseTips(); }
    void takeOptionValues(const qm::AreaToolValues& values) override;

private:
    enum class Device
    {
        Mouse,
        Pen,
        EraserEnd,
    };
    int runStroke(const qm::CanvasInput& input, Device device);
    void runPenLoop(qm::AreaStroke& stroke, qm::PressurePair& pressure, Device device);
    qm::TabletInput* tablet() const;

    qm::TabletInput* m_tablet = nullptr;
};
