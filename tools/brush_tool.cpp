#include "tools/brush_tool.h"

#include "platform/data_folder.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/brush_stroke.h"
#include "tools/paint_drag.h"
#include "tools/paint_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"

CBrushTool::CBrushTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context)
{
    m_brush.m_size = qm::kBrushToolDefaultSize;
    // The window's colour is only where a brush without a file starts: from
    // then on the brush keeps its own colour, which its panel shows.
    m_context.ReadMaterial(m_brush.m_material);
    m_editFlag = 1;
    // A missing or damaged file leaves the defaults.
    CPaintBrush stored;
    if (LoadDataObject(qm::kBrushToolDataFile, stored))
        m_brush = stored;
}

CBrushTool::~CBrushTool()
{
    // A failed save is reported by the data-file code and loses only the
    // brush settings.
    SaveDataObject(qm::kBrushToolDataFile, m_brush);
}

void CBrushTool::Activate()
{
    ShowOptionPanel();
    if (auto* painter = dynamic_cast<CPainterObject*>(m_context.Scene().GetSelectedObject()))
        painter->UpdateSelectionMask();
}

qm::ToolPanel* CBrushTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

void CBrushTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    auto* options = dynamic_cast<qm::BrushToolOptions*>(GetOptionPanel());
    if (!options)
        return;
    m_brush = options->Refresh();
    m_brush.PrepareStamp();
    m_context.Redraw();
    m_protectTransparent = options->GetNotDrawOnTransparent();
    m_lineMode = options->GetLineFlag();
}

int CBrushTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

int CBrushTool::OnMouseMove(qm::DragWindow& window, qm::Point point)
{
    qm::ShowBrushOutline(m_context, window, m_brush, point);
    return 1;
}

qm::TabletInput* CBrushTool::tablet() const
{
    return m_tablet ? m_tablet : m_context.Scene().GetTabletInput();
}

int CBrushTool::OnLButtonDown(const qm::CanvasInput& input)
{
    return runStroke(input, Device::Mouse);
}

int CBrushTool::OnPenDown(const qm::CanvasInput& input)
{
    return runStroke(input, Device::Pen);
}

int CBrushTool::runStroke(const qm::CanvasInput& input, Device device)
{
    CScene& scene = m_context.Scene();
    CPainterObject* target = AcquireForPaint(scene, input.pt);
    if (!target) {
        m_context.ShowStatusText(qm::kNoPainterToPaintMessage);
        return 0;
    }
    // Leaving the scope commits the stroke as one undo step.
    qm::UndoStep step = qm::UndoStep::Pixels(*target, qm::LinePixelMode(m_lineMode));
    target->GetSelectionMask();
    if (!m_brush.GetStampImage()) {
        m_brush.PrepareStamp();
        m_context.Redraw();
    }

    qm::BrushStroke stroke(*target, m_brush, input.pt, m_protectTransparent, m_lineMode);
    qm::StrokePressure pressure;
    m_brush.m_pressureActive = 0;
    if (device == Device::Pen) {
        pressure.Reset(input.pressure);
        m_brush.m_pressureActive = 1;
    } else if (input.alt() && !m_lineMode) {
        pressure.Reset(0.0f);
        pressure.StartFadeIn();
        m_brush.m_pressureActive = 1;
    }
    m_context.Redraw();

    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            const qm::CanvasInput& in = ev.input;
            if (ev.kind == qm::MouseEventKind::LeftUp)
                break;
            if (device == Device::Mouse) {
                if (in.control() && !m_lineMode) {
                    pressure.StartFadeOut();
                    m_brush.m_pressureActive = 1;
                }
                // Keys, moves without the button and moves that go nowhere
                // paint nothing.
                if (ev.kind != qm::MouseEventKind::Move || !in.leftButton() || in.pt == stroke.LastPoint())
                    continue;
            } else if (ev.kind != qm::MouseEventKind::Move && ev.kind != qm::MouseEventKind::KeyDown &&
                       ev.kind != qm::MouseEventKind::KeyUp) {
                break;
            }
            stroke.Step(in.pt, in.shift(), pressure.Pair());
            m_context.Redraw();
            if (device == Device::Mouse) {
                pressure.Fade(m_brush.m_startIncrease, m_brush.m_endDecrease);
                continue;
            }
            float p = 0.0f;
            qm::TabletInput* pen = tablet();
            if (pen && pen->WaitPressure(p, qm::kPenPacketWaitMs))
                pressure.Next(p);
            else if (!(ev.kind == qm::MouseEventKind::Move && in.leftButton()))
                break;
            // A move with the tip down says the pen still touches even when
            // the window system sent its axes with the event alone: the
            // stroke goes on at the pressure it had.
        }
        if (stroke.IsFirstSegment()) {
            // A click without a move: one dab at full pressure.
            stroke.Finish();
            m_context.Redraw();
        }
    }

    m_brush.m_pressureActive = 0;
    if (device == Device::Mouse) {
        target->SetTextureDirty(1);
        scene.NotifyViews(nullptr, qm::kNotifyObjects);
        m_context.Redraw();
    }
    return 1;
}
