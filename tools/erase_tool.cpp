/*
 * Runs one erasing stroke from press to release for the mouse, the pen or the pen's eraser end.
 * The three press handlers lead to runStroke, which picks the paint object, opens the undo step,
 * readies the tips and sets up an AreaStroke whose callback erases one segment. Mouse moves then
 * come through the shared area drag, pen moves through runPenLoop, which also refreshes the
 * pressure.
 */
#include "tools/erase_tool.h"

#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/scene_services.h"
#include "tools/erase_stroke.h"
#include "tools/paint_drag.h"
#include "tools/paint_tool_ids.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"

CEreaseTool::CEreaseTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : qm::PaintTool(row, context, qm::kEraseToolDataFile)
{}

qm::AreaToolValues CEreaseTool::OptionValues() const
{
    qm::AreaToolValues values = PaintTool::OptionValues();
    values.line = m_lineMode;
    return values;
}

void CEreaseTool::takeOptionValues(const qm::AreaToolValues& values)
{
    PaintTool::takeOptionValues(values);
    m_lineMode = values.line;
}

int CEreaseTool::OnLButtonDown(const qm::CanvasInput& input)
{
    return runStroke(input, Device::Mouse);
}

int CEreaseTool::OnPenDown(const qm::CanvasInput& input)
{
    return runStroke(input, Device::Pen);
}

void CEreaseTool::OnPenAltDown(const qm::CanvasInput& input)
{
    runStroke(input, Device::EraserEnd);
}

// A tablet given through SetTablet goes before the scene's. The result can be null, which
// runPenLoop tests for.
qm::TabletInput* CEreaseTool::tablet() const
{
    return m_tablet ? m_tablet : m_context.Scene().GetTabletInput();
}

int CEreaseTool::runStroke(const qm::CanvasInput& input, Device device)
{
    CScene& scene = m_context.Scene();
    CPainterObject* target = AcquireForPaint(scene, input.pt);
    if (!target)
        return 0;
    // Opened before the first dab and kept until the function returns, so the whole stroke is one
    // step.
    qm::UndoStep step = qm::UndoStep::Pixels(*target, qm::LinePixelMode(m_lineMode));
    target->UpdateSelectionMask();
    m_brush.m_style = kBrushStylePaint;
    if (!m_brush.Cache().toneMask || !m_brush.Cache().reliefMask)
        m_brush.BuildEraseTips();

    // The pen's pressure sizes the tip; the mouse and the eraser end erase
    // at full pressure.
    qm::PressurePair pressure;
    if (device == Device::Pen)
        pressure = qm::PressurePair{input.pressure, input.pressure};
    m_brush.m_pressureActive = device == Device::Mouse ? 0 : 1;
    // The callback holds pressure by reference, so what runPenLoop writes there sizes the next
    // segment. Line mode ignores it and passes a default pair.
    qm::AreaStroke stroke(
        *target, input.pt, m_lineMode, [&](qm::Point from, qm::Point to, int first, std::vector<qm::Point>&) {
            return EraseSegment(*target, m_brush, from, to, first, m_lineMode ? qm::PressurePair{} : pressure);
        });
    m_context.Redraw();
    if (device == Device::Mouse) {
        qm::RunAreaMouseDrag(m_context, stroke, qm::AreaDragRule::EveryMove, [this] { m_context.Redraw(); });
        target->SetTextureDirty(1);
        scene.NotifyViews(nullptr, qm::kNotifyObjects);
    } else {
        runPenLoop(stroke, pressure, device);
    }
    m_brush.m_pressureActive = 0;
    m_context.Redraw();
    return 1;
}

void CEreaseTool::runPenLoop(qm::AreaStroke& stroke, qm::PressurePair& pressure, Device device)
{
    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            const qm::CanvasInput& in = ev.input;
            // Key events go through as steps too; a button event ends the stroke.
            if (ev.kind != qm::MouseEventKind::Move && ev.kind != qm::MouseEventKind::KeyDown &&
                ev.kind != qm::MouseEventKind::KeyUp)
                break;
            // The step comes before the wait for a packet, so the first segment has the press's
            // pressure at both ends.
            stroke.Step(in.pt);
            m_context.Redraw();
            float p = 0.0f;
            qm::TabletInput* pen = tablet();
            // The old end becomes the new start, so the tip's size runs on without a jump: after a
            // press at 0.3, packets of 0.5 and 0.8 give 0.3 to 0.5, then 0.5 to 0.8.
            if (pen && pen->WaitPressure(p, qm::kPenPacketWaitMs)) {
                // The eraser end keeps full pressure.
                if (device == Device::Pen)
                    pressure = qm::PressurePair{pressure.end, p};
            } else if (!(ev.kind == qm::MouseEventKind::Move && in.leftButton())) {
                // A move with the tip down says the pen still touches even
                // when the window system sent its axes with the event alone.
                break;
            }
        }
    }
    if (stroke.IsFirstSegment()) {
        // The pen touched and lifted: one dab where it touched.
        stroke.Finish(stroke.LastPoint());
    }
}
