/*
 * Turns mouse presses into edits of the selected figure text's contours, working on a copy held in
 * the object's edit frame. A press opens an undo step, then a hit test picks between dragging the
 * selection frame, pulling a band and acting on a point. The drag loops move the selected points
 * by the step since the last pointer position. Afterwards the copy goes back into the object, and
 * the step is kept or cancelled. Three coordinate spaces meet here: window pixels for the pointer,
 * canvas for the selection frame, object for the points.
 */
#include "tools/figure_edit_tool.h"

#include "geometry/scene_form.h"
#include "platform/error_report.h"
#include "scene/figure_text_conversion.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/text/contour_path.h"
#include "scene/text/text_ids.h"
#include "scene/undo/undo_step.h"
#include "tools/arrow_tool.h"
#include "tools/rubber_band.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"

namespace {

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Works on a by-value copy, because Invert changes the matrix in place and callers still need the
// one they passed.
CMatrix3 inverted(CMatrix3 m)
{
    m.Invert();
    return m;
}

} // namespace

namespace qm {

int ContourEditCursor(DragWindow& window, const CContourPath& path, Point pt, const CMatrix3& toWindow,
                      const CMatrix3& view)
{
    int index = -1;
    switch (path.HitTestContourPoint(pt, index, toWindow, view)) {
    case kContourHitFrame: {
        // For a frame hit the index is a handle, not a point; a handle without a cursor of its own
        // shows the move cursor.
        const CursorId id = path.GetFrame().CursorForHandle(1, index);
        window.setCursor(id == CursorId::None ? DragCursor::Move : DragCursorOf(id));
        return 1;
    }
    case kContourHitPoint:
        window.setCursor(DragCursor::PathNode);
        return 1;
    default:
        return 0;
    }
}

} // namespace qm

CFigureEditTool::CFigureEditTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{}

qm::ToolPanel* CFigureEditTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

CFigureTextObject* CFigureEditTool::SelectedFigure() const
{
    // Reads the scene's selection afresh on each call and offers no conversion of a plain text,
    // which is left to a press.
    CGraphObject* selected = m_context.Scene().GetSelectedObject();
    if (!selected || selected->m_kind != qm::kKindFigureText)
        return nullptr;
    return dynamic_cast<CFigureTextObject*>(selected);
}

CPointF CFigureEditTool::toCanvas(qm::Point pt) const
{
    CMatrix3 inverse;
    m_context.View().GetInverseViewMatrix(inverse);
    return inverse.Apply(toPointF(pt));
}

int CFigureEditTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    CFigureTextObject* figure = SelectedFigure();
    if (!figure)
        return 0;
    // Two matrices are needed: the points are in object coordinates and go the whole way to the
    // window, while the selection frame lies on the canvas and needs the view alone.
    CMatrix3 toWindow, view;
    figure->m_transform.GetScreenMatrix(toWindow);
    m_context.View().GetViewMatrix(view);
    return qm::ContourEditCursor(window, figure->GetEditFrame().m_contours, point, toWindow, view);
}

bool CFigureEditTool::CanDeleteSelectedPoints() const
{
    const CFigureTextObject* figure = SelectedFigure();
    return figure && figure->GetEditFrame().HasFigureSelection();
}

void CFigureEditTool::DeleteSelectedPoints()
{
    CFigureTextObject* figure = SelectedFigure();
    if (!figure || !figure->GetEditFrame().HasFigureSelection())
        return;
    qm::UndoStep step = qm::UndoStep::ObjectState(m_context.Scene(), *figure);
    figure->GetEditFrame().DeleteFigurePoints();
    step.End();
    m_context.Scene().SetModified(1);
    m_context.Redraw();
}

int CFigureEditTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    CGraphObject* selected = GetSelectedFigureText(scene);
    if (!selected) {
        m_context.ShowStatusText(qm::kNoFigureTextMessage);
        return 0;
    }
    auto* figure = dynamic_cast<CFigureTextObject*>(selected);
    if (selected->m_kind != qm::kKindFigureText || !figure) {
        qm::ReportError(qm::kNoFigureTextMessage);
        return 0;
    }
    CObjectEditFrame& frame = figure->GetEditFrame();
    // Settles what the frame still holds before the step opens, so that the same call after the
    // edit reports the changes of this press alone.
    frame.ApplyFigureContours();
    m_context.Redraw();

    qm::UndoStep step = qm::UndoStep::ObjectState(scene, *figure);
    CMatrix3 toWindow, objectMatrix;
    figure->m_transform.GetScreenMatrix(toWindow);
    figure->m_transform.GetMatrix(objectMatrix);
    editContourPoints(frame.m_contours, input, toWindow, objectMatrix);

    // The drag moved the frame's copy only: the object takes it now. A
    // press that changed nothing (not even the selection) leaves no step,
    // which would make the next Undo seem to do nothing.
    const bool changed = frame.ApplyFigureContours();
    frame.SyncFigureContours();
    if (!changed) {
        step.Cancel();
        m_context.Redraw();
        return 1;
    }
    figure->Invalidate(1);
    step.End();
    scene.SetModified(1);
    m_context.Redraw();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    return 1;
}

void CFigureEditTool::editContourPoints(CContourPath& path, const qm::CanvasInput& press, const CMatrix3& toWindow,
                                        const CMatrix3& objectMatrix)
{
    CMatrix3 view;
    m_context.View().GetViewMatrix(view);
    int index = -1;
    const int hit = path.HitTestContourPoint(press.pt, index, toWindow, view);
    if (hit == qm::kContourHitFrame) {
        dragFrame(path, index, press.pt, objectMatrix);
        return;
    }
    if (hit == qm::kContourHitNothing) {
        selectInBand(path, press.pt, press.control(), objectMatrix);
        return;
    }
    // Without Ctrl the earlier selection goes even when the pressed point was part of it. Several
    // points therefore move together only with Ctrl held, as a whole contour, or through the
    // selection frame.
    if (!press.control()) {
        path.HideFrame();
        path.ClearSelection();
    }
    if (press.shift() || m_mode == qm::kFigureModeContour)
        path.SelectContour(index);
    else
        path.SelectPoint(index);
    path.NotifyChanged();

    // The point is already selected here. Insert, delete and switch act on its index, not on the
    // other selected points, and return without a drag; modes 0 and 4 reach the default.
    switch (m_mode) {
    case qm::kFigureModeDelete:
        if (path.DeletePoint(index))
            path.NotifyChanged();
        else
            qm::ReportError(qm::kStartEndPointMessage);
        return;
    case qm::kFigureModeSwitchKind:
        path.SwitchKind(index);
        path.NotifyChanged();
        return;
    case qm::kFigureModeInsert:
        path.InsertAfter(index);
        path.NotifyChanged();
        return;
    default:
        dragPoints(path, press.pt, objectMatrix);
    }
}

void CFigureEditTool::selectInBand(CContourPath& path, qm::Point start, bool add, const CMatrix3& objectMatrix)
{
    if (!add)
        path.ClearSelection();
    const qm::Rect band = qm::TrackToolRubberBand(m_context, start, qm::kFigureBandColor);
    // Puts the edges in order for the selection below: a band running from x 80 back to 20 becomes
    // left 20, right 80.
    const qm::Rect canvas = qm::NormalizedRect(m_context.WindowRectToCanvas(band));
    CRectF rect;
    rect.left = static_cast<float>(canvas.left);
    rect.top = static_cast<float>(canvas.top);
    rect.right = static_cast<float>(canvas.right);
    rect.bottom = static_cast<float>(canvas.bottom);
    path.ShowFrame(rect);
    path.SelectInRect(rect, objectMatrix);
}

void CFigureEditTool::dragPoints(CContourPath& path, qm::Point start, const CMatrix3& objectMatrix)
{
    // Window to object: the view's inverse, then the object's.
    CMatrix3 toObject;
    m_context.View().GetInverseViewMatrix(toObject);
    toObject.Multiply(inverted(objectMatrix));
    // MoveSelected takes a step, not a position, so the last point is kept in object coordinates.
    // Object positions (10, 10), (13, 12), (14, 12) give the steps (3, 2) and (1, 0).
    CPointF last = toObject.Apply(toPointF(start));
    qm::ToolDrag drag(m_context);
    qm::ToolDragEvent ev;
    while (drag.Next(ev)) {
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        const CPointF now = toObject.Apply(toPointF(ev.input.pt));
        path.MoveSelected(CPointF(now.x - last.x, now.y - last.y));
        last = now;
        path.NotifyChanged();
    }
}

void CFigureEditTool::dragFrame(CContourPath& path, int handle, qm::Point start, const CMatrix3& objectMatrix)
{
    const CMatrix3 toObject = inverted(objectMatrix);
    CTransformFrame& frame = path.GetFrame();
    CPointF last = toCanvas(start);
    qm::ToolDrag drag(m_context);
    qm::ToolDragEvent ev;
    while (drag.Next(ev)) {
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        const CPointF now = toCanvas(ev.input.pt);
        if (handle < 0) {
            // Both ends are mapped before subtracting, so the object's own offset cancels out.
            // With an object scaled by 2 and placed at x 100, a canvas move from 110 to 116 maps
            // to 5 and 8: the points move by 3 while the frame moves by 6.
            const CPointF a = toObject.Apply(last), b = toObject.Apply(now);
            path.MoveSelected(CPointF(b.x - a.x, b.y - a.y));
            frame.MoveF(CPointF(now.x - last.x, now.y - last.y));
        } else {
            // The frame's step comes out in object coordinates around the
            // object's matrix.
            CMatrix3 around = objectMatrix;
            if (handle == qm::kFrameRotateHandle)
                frame.DragRotateF(last, now, qm::Point{0, 0}, &around);
            else
                frame.DragHandleF(handle, last, now, &around);
            // Applies the step that the drag call above has just left in the frame's matrix, so it
            // has to follow that call on each move.
            path.MapSelected(frame.m_matrix);
        }
        last = now;
        path.NotifyChanged();
    }
}
