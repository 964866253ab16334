/*
 * Changes the scene's selection area by mouse, either adding a one-pixel strip of a paint object
 * or dragging the area's transform frame. For a strip, the press is mapped into object space, a
 * virtual method gives the four corners, and these go through the object's matrix to become a
 * canvas polygon in the area. For the frame, successive window points are mapped to canvas points,
 * and their difference moves or reshapes frame and area together. Both paths open an undo step
 * before they change the area and rebuild the area at the end.
 */
#include "tools/area_edit_tools.h"

#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "tools/magic_wood_tool.h"
#include "tools/selection_area_tools.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"

// --- line selection ----------------------------------------------------------------

void CHLineSelectTool::strip(const qm::Rect& r, const CPointF& at, CPointF out[4]) const
{
    // For a rectangle from 0 to 100 and at.y 7.3 the corners are (0, 7.3), (0, 8.3), (100, 8.3)
    // and (100, 7.3).
    const float l = static_cast<float>(r.left);
    const float rt = static_cast<float>(r.right);
    out[0] = CPointF(l, at.y);
    out[1] = CPointF(l, at.y + 1.0f);
    out[2] = CPointF(rt, at.y + 1.0f);
    out[3] = CPointF(rt, at.y);
}

void CVLineSelectTool::strip(const qm::Rect& r, const CPointF& at, CPointF out[4]) const
{
    const float t = static_cast<float>(r.top);
    const float b = static_cast<float>(r.bottom);
    // The corners run top left, bottom left, bottom right, top right, the same way round as in the
    // horizontal strip.
    out[0] = CPointF(at.x, t);
    out[1] = CPointF(at.x, b);
    out[2] = CPointF(at.x + 1.0f, b);
    out[3] = CPointF(at.x + 1.0f, t);
}

int CHLineSelectTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    CPainterObject* painter = qm::AcquirePainterOrSay(m_context, input.pt);
    if (!painter)
        return 0;
    // Taken only once a painter is found, so a press without one records nothing, and before
    // FreeMask, so the step begins with the old area.
    qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
    CSelectionArea& area = scene.GetSelectionArea();
    const bool inside = area.HitTest(input.pt) != 0;
    if (!input.shift() && !inside)
        area.FreeMask();
    // The backup follows the clearing above. A plain press outside therefore backs up the cleared
    // area, while a Shift press backs up the old one, which selectLine then joins with the line.
    area.SaveBackup();
    if (inside && !input.shift())
        qm::DragAreaAlong(m_context, area, input.pt);
    else
        selectLine(*painter, input.pt);
    m_context.Redraw();
    return 1;
}

void CHLineSelectTool::selectLine(CPainterObject& painter, qm::Point point)
{
    CSelectionArea& area = m_context.Scene().GetSelectionArea();
    const qm::Rect& r = painter.GetPixels().m_rect;
    const CPointF at =
        painter.m_transform.MapPointFExact(CPointF(static_cast<float>(point.x), static_cast<float>(point.y)), 1);
    // Column and row serve the range test only; the strip is built from the unrounded point. In a
    // rectangle 100 wide, column 99 is the last one accepted.
    const int column = qm::WandPixelCoordinate(at.x - static_cast<float>(r.left));
    const int row = qm::WandPixelCoordinate(at.y - static_cast<float>(r.top));
    if (column < 0 || row < 0 || column >= r.width() || row >= r.height()) {
        // Beside the pixels: the area keeps what the press left of it.
        area.Rebuild(1);
        return;
    }
    CPointF corners[4];
    strip(r, at, corners);
    // Object space straight to canvas pixels: the same place as through
    // the window and back, without the round trip.
    CMatrix3 toCanvas;
    toCanvas.SetIdentity();
    painter.m_transform.GetMatrix(toCanvas);
    CPointFArray polygon;
    for (const CPointF& c : corners)
        polygon.Add(toCanvas.Apply(c));
    // The area is first made to hold the line alone, then joined with the backup taken at the
    // press. Rebuild comes last, when the shape is final.
    area.FreeMask();
    area.SetFromPathArray({polygon});
    area.CombineWithBackup();
    area.Rebuild(0);
}

// --- selection modify --------------------------------------------------------------

CSelectionModifyTool::CSelectionModifyTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{
    m_editFlag = 1;
}

void CSelectionModifyTool::Activate()
{
    CSelectionArea& area = m_context.Scene().GetSelectionArea();
    // Fitted before it is shown, because the area may have changed while another tool was current.
    area.FitFrameToPolygons();
    area.ShowFrame(1);
    m_context.Redraw();
}

void CSelectionModifyTool::Deactivate()
{
    CNamedTool::Deactivate();
    m_context.Scene().GetSelectionArea().ShowFrame(0);
    m_context.Redraw();
}

int CSelectionModifyTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    int handle = -1;
    // A hit that leaves handle at -1 means the inside of the area; 0 and above name a handle.
    // OnLButtonDown tells the two apart in the same way.
    const bool hit = m_context.Scene().GetSelectionArea().HitTestHandles(point, handle) != 0;
    // Handles take the cross; the inside (a drag moves the area) and
    // everything else the arrow.
    window.setCursor(hit && handle >= 0 ? qm::DragCursor::Cross : qm::DragCursor::Arrow);
    return 1;
}

int CSelectionModifyTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    CSelectionArea& area = scene.GetSelectionArea();
    // The hover outline is off during the drag; both ways out of the method turn it on again.
    area.SetHoverOutline(0);
    int handle = -1;
    if (!area.HitTestHandles(input.pt, handle)) {
        area.SetHoverOutline(1);
        return 0;
    }
    {
        // Declared outside the drag loop, so the whole drag, with the final refit and rebuild,
        // falls within one step.
        qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
        CTransformFrame& frame = area.GetFrame();
        CMatrix3 toCanvas;
        qm::Point last = input.pt;
        {
            // A right press ends the drag with what was done kept.
            qm::ToolDrag drag(m_context);
            qm::ToolDragEvent ev;
            while (drag.Next(ev)) {
                if (ev.kind == qm::MouseEventKind::LeftUp)
                    break;
                // A move to the same point would give a zero change, so it is skipped without a
                // redraw.
                if (ev.kind != qm::MouseEventKind::Move || ev.input.pt == last)
                    continue;
                // The matrix is fetched for each move and applied to both points, so the old point
                // is never measured with an earlier view. In a view at double size, four window
                // pixels to the right give a delta of (2, 0).
                m_context.View().GetInverseViewMatrix(toCanvas);
                const CPointF from = toCanvas.Apply(CPointF(static_cast<float>(last.x), static_cast<float>(last.y)));
                const CPointF to =
                    toCanvas.Apply(CPointF(static_cast<float>(ev.input.pt.x), static_cast<float>(ev.input.pt.y)));
                if (handle < 0) {
                    const CPointF delta = to - from;
                    // Frame and area take the same delta, which keeps them together. A handle drag
                    // instead changes the frame first and lets ApplyFrameTransform carry that over
                    // to the area.
                    frame.MoveF(delta);
                    area.Offset(delta);
                } else {
                    if (handle == qm::kFrameRotateHandle)
                        frame.DragRotateF(from, to, qm::Point{0, 0});
                    else
                        frame.DragHandleF(handle, from, to);
                    area.ApplyFrameTransform();
                }
                // Each move is measured from the one before it, not from the press, since the
                // frame already holds the earlier changes.
                last = ev.input.pt;
                m_context.ShowStatusText(qm::AreaBoundsText(area));
                m_context.Redraw();
            }
        }
        // A turned area gets an upright frame around it again.
        area.FitFrameToPolygons();
        area.Rebuild(0);
        m_context.Redraw();
        area.SetHoverOutline(1);
    }
    return 1;
}
