#include "tools/selection_area_tools.h"

#include "geometry/interaction/path_tracker.h"
#include "geometry/scene_form.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_render.h"
#include "scene/selection/selection_area.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"

#include <cmath>

namespace qm {

bool IsShiftDownNow(const CScene& scene)
{
    const auto& shift = scene.GetServices().isShiftDown;
    return shift && shift();
}

std::string AreaBoundsText(const CSelectionArea& area)
{
    return ObjectGeometryText(area.GetScreenBounds());
}

void SetAreaCursor(CScene& scene, DragWindow& window, Point point)
{
    window.setCursor(scene.GetSelectionArea().HitTest(point) ? DragCursor::Arrow : DragCursor::Cross);
}

CPainterObject* AcquirePainterOrSay(ToolContext& context, Point point)
{
    CPainterObject* painter = AcquireForPaint(context.Scene(), point);
    if (!painter)
        context.ShowStatusText(kNoPainterMessage);
    return painter;
}

void DragAreaAlong(ToolContext& context, CSelectionArea& area, Point start)
{
    Point last = start;
    ToolDrag drag(context);
    ToolDragEvent ev;
    while (drag.Next(ev)) {
        if (ev.kind == MouseEventKind::LeftUp)
            break;
        if (ev.kind != MouseEventKind::Move || !ev.input.leftButton() || ev.input.pt == last)
            continue;
        area.ScreenDragFrame(last, ev.input.pt);
        context.Redraw();
        last = ev.input.pt;
    }
}

} // namespace qm

namespace {

// The free-hand trace and the curve are drawn in the colour of plain
// feedback lines, inverting what lies under them.
constexpr uint32_t kTraceColorRef = 0x00FFFFFF;

} // namespace

CAreaSelectionTool::CAreaSelectionTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CSelectionTool(row), m_context(context)
{
    m_editFlag = 1;
}

int CAreaSelectionTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    qm::SetAreaCursor(m_context.Scene(), window, point);
    return 1;
}

// --- rectangle and ellipse ---------------------------------------------------------

void CRectangleSelectionTool::setShape(CSelectionArea& area, const qm::Rect& spanned)
{
    area.SetFromRect(spanned);
}

void CElipseSelectionTool::setShape(CSelectionArea& area, const qm::Rect& spanned)
{
    area.SetFromEllipse(spanned);
}

void CRectangleSelectionTool::UpdateArea(bool startedInside, qm::Point start, qm::Point& last, qm::Point current)
{
    CScene& scene = m_context.Scene();
    CSelectionArea& area = scene.GetSelectionArea();
    if (startedInside && !m_shiftNow) {
        area.ScreenDragFrame(last, current);
    } else {
        qm::Rect spanned;
        RectFromPoints(spanned, start, current);
        setShape(area, spanned);
    }
    last = current;
    m_context.Redraw();
}

int CRectangleSelectionTool::OnLButtonDown(const qm::CanvasInput& input)
{
    if (!qm::AcquirePainterOrSay(m_context, input.pt))
        return 1;
    CScene& scene = m_context.Scene();
    CSelectionArea& area = scene.GetSelectionArea();
    qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
    // The outline stands still while the user drags.
    area.SetHoverOutline(0);
    const bool inside = area.HitTest(input.pt) != 0;
    if (!input.shift() && !inside)
        area.FreeMask();
    area.SaveBackup();
    const qm::Point start = input.pt;
    qm::Point last = start;
    OnReservedPoint(start);
    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            if (ev.kind == qm::MouseEventKind::LeftUp)
                break;
            // Moves are measured from the press: one back at the press
            // point changes nothing.
            if (ev.kind != qm::MouseEventKind::Move || !ev.input.leftButton() || ev.input.pt == start)
                continue;
            m_context.View().SetIdentityMode(0);
            m_shiftNow = ev.input.shift();
            UpdateArea(inside, start, last, ev.input.pt);
            // The bounds of the area as it now shows, not as it was.
            m_context.ShowStatusText(qm::AreaBoundsText(area));
        }
    }
    area.CombineWithBackup();
    area.Rebuild(0);
    m_context.Redraw();
    area.SetHoverOutline(1);
    return 1;
}

// --- free-hand ---------------------------------------------------------------------

int CFreeDrawSelectionTool::OnLButtonDown(const qm::CanvasInput& input)
{
    if (!qm::AcquirePainterOrSay(m_context, input.pt))
        return 1;
    CScene& scene = m_context.Scene();
    CSelectionArea& area = scene.GetSelectionArea();
    qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
    area.SetHoverOutline(0);
    const bool inside = area.HitTest(input.pt) != 0;
    if (input.shift())
        area.SaveBackup();
    else
        area.ClearBackup();
    if (!inside || input.shift())
        area.FreeMask();
    // Every trace starts at its own press, also when Shift comes in the
    // middle of a drag that began by moving the area.
    m_points.assign(1, input.pt);

    qm::Point last = input.pt;
    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            if (ev.kind == qm::MouseEventKind::LeftUp)
                break;
            if (ev.kind != qm::MouseEventKind::Move || !ev.input.leftButton() || ev.input.pt == last)
                continue;
            if (inside && !ev.input.shift()) {
                area.ScreenDragFrame(last, ev.input.pt);
                m_context.Redraw();
            } else {
                m_points.push_back(ev.input.pt);
                qm::DragFeedback trace;
                trace.colorRef = kTraceColorRef;
                trace.polylines.push_back(m_points);
                drag.ShowFeedback(trace);
            }
            last = ev.input.pt;
        }
    }
    if (!inside || qm::IsShiftDownNow(scene)) {
        // A trace of fewer than three points encloses nothing: the area is
        // what the press left of it (the previous area with Shift).
        if (m_points.size() >= 3)
            area.SetFromPoints(m_points);
        else
            area.SetFromPathArray({});
        area.CombineWithBackup();
    }
    area.Rebuild(0);
    m_context.Redraw();
    area.SetHoverOutline(1);
    return 1;
}

// --- curve -------------------------------------------------------------------------

int CCurveSelectionTool::OnLButtonDown(const qm::CanvasInput& input)
{
    if (!qm::AcquirePainterOrSay(m_context, input.pt))
        return 1;
    CScene& scene = m_context.Scene();
    CSelectionArea& area = scene.GetSelectionArea();
    qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
    const bool inside = area.HitTest(input.pt) != 0;
    if (input.shift())
        area.SaveBackup();
    else
        area.ClearBackup();

    if (inside && !input.shift()) {
        qm::DragAreaAlong(m_context, area, input.pt);
        area.Rebuild(0);
    } else if (qm::DragWindow* canvas = m_context.Canvas()) {
        area.FreeMask();
        CPathTracker tracker;
        tracker.SetEditMode(qm::kEditAddNodes);
        tracker.SetClosed(1);
        // The path so far, flattened, shows inverting over the canvas.
        tracker.SetChangeCallback([&tracker](qm::DragWindow& window) {
            CPointFArray flat;
            tracker.FlattenToPoints(flat);
            qm::DragFeedback path;
            path.colorRef = kTraceColorRef;
            std::vector<qm::Point>& line = path.polylines.emplace_back();
            for (int i = 0; i < flat.GetSize(); ++i)
                line.push_back(
                    qm::Point{static_cast<int>(std::lround(flat[i].x)), static_cast<int>(std::lround(flat[i].y))});
            window.showFeedback(path);
        });
        {
            // The tracker runs its own loop; commands stay out meanwhile.
            qm::ToolSessionGate::Scope running(m_context.SessionGate());
            tracker.OnLButtonDown(*canvas, input.pt);
        }
        canvas->clearFeedback();
        CPointFArray points;
        tracker.FlattenToPoints(points);
        // Fewer than three points enclose nothing: the area is what the
        // press left of it (the previous area with Shift).
        if (points.GetSize() >= 3)
            area.SetPolygon(points);
        else
            area.SetFromPathArray({});
        area.CombineWithBackup();
        area.Rebuild(0);
    }
    m_context.Redraw();
    return 1;
}
