/*
 * Carries out the canvas presses of the zoom and pan tools. Zooming in changes the view form
 * itself and then brings the rest into line with it, while zooming out leaves the whole step to
 * one helper call. A pan with the left button runs its drag loop inside the press handler, which
 * returns only once the drag is over. Without a viewport, a press changes nothing.
 */
#include "tools/zoom_tools.h"

#include "geometry/interaction/path_tracker.h"
#include "geometry/scene_form.h"
#include "scene/scene.h"
#include "tools/canvas_zoom.h"
#include "tools/rubber_band.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"

CZoomTool::CZoomTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

qm::ToolPanel* CZoomTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

qm::CanvasViewport* CZoomTool::viewport() const
{
    return m_context.Viewport();
}

int CZoomInTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::ZoomIn);
    return 1;
}

int CZoomInTool::OnLButtonDown(const qm::CanvasInput& input)
{
    qm::CanvasViewport* window = viewport();
    if (!window)
        return 0;
    CScene& scene = m_context.Scene();
    CSceneForm& form = m_context.View();
    // A click keeps the scroll positions where they are; a band moves them
    // to its corner.
    int fromView = 0;
    if (input.control()) {
        form.SetZoom(qm::ZoomStepOut(form.GetZoom()));
    } else {
        // Normalising first lets a band dragged up or to the left pass the size test below. A band
        // with no width or no height counts as a click and steps the zoom in.
        const qm::Rect band = qm::NormalizedRect(qm::TrackToolRubberBand(m_context, input.pt, qm::kRubberBandColor));
        if (band.width() > 0 && band.height() > 0) {
            int canvas[2] = {0, 0};
            scene.GetCanvasSize(canvas);
            int clientWidth = 0;
            int clientHeight = 0;
            window->GetViewportClientSize(clientWidth, clientHeight);
            const qm::BandZoom zoomed = qm::ZoomToBand(form, band, canvas[0], canvas[1], clientWidth, clientHeight);
            form.SetZoom(zoomed.zoom);
            form.SetPanOffset(zoomed.pan);
            fromView = 1;
        } else {
            form.SetZoom(qm::ZoomStepIn(form.GetZoom()));
        }
    }
    // Each branch above has stored its new zoom in the form by now, so centring and scroll bars
    // work from it before the window is told.
    qm::CentreZoomOnCanvas(form, scene);
    qm::UpdateCanvasScrollBars(*window, scene, fromView);
    window->ZoomChanged();
    return 1;
}

int CZoomOutTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::ZoomOut);
    return 1;
}

int CZoomOutTool::OnLButtonDown(const qm::CanvasInput& input)
{
    (void)input;
    qm::CanvasViewport* window = viewport();
    if (!window)
        return 0;
    qm::StepCanvasZoom(*window, m_context.Scene(), false);
    return 1;
}

CPanTool::CPanTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

int CPanTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Pan);
    return 1;
}

int CPanTool::OnLButtonDown(const qm::CanvasInput& input)
{
    qm::CanvasViewport* window = m_context.Viewport();
    CScene& scene = m_context.Scene();
    if (!window || qm::IsWholeCanvasVisible(*window, scene))
        return 0;
    qm::Point last = input.pt;
    qm::ToolDrag drag(m_context);
    qm::ToolDragEvent ev;
    while (drag.Next(ev)) {
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        qm::PanCanvasBy(*window, scene, ev.input.pt.x - last.x, ev.input.pt.y - last.y);
        // Each move pans by the distance since the previous one: from 100, moves to 110 and 125
        // pan by 10 and 15. Without this line the second would pan by 25 and overshoot the
        // pointer.
        last = ev.input.pt;
    }
    return 1;
}

void CPanTool::OnPenAltDown(const qm::CanvasInput& input)
{
    qm::CanvasViewport* window = m_context.Viewport();
    CScene& scene = m_context.Scene();
    if (!window || qm::IsWholeCanvasVisible(*window, scene))
        return;
    qm::ToolDrag drag(m_context);
    qm::ToolDragEvent ev;
    // Next is called once instead of in a loop, so a press pans at most once, and not at all if
    // that event already ended the drag.
    if (drag.Next(ev) && !drag.IsOver())
        qm::PanCanvasBy(*window, scene, ev.input.pt.x - input.pt.x, ev.input.pt.y - input.pt.y);
}
