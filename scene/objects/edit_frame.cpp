/*
 * Keeps editable copies of an object's paths and carries edits between them and the object. Sync
 * functions map paths into window coordinates, the canvas tools edit the trackers, and Apply
 * functions map them back through the inverse matrix. Drags work the other way: they change the
 * object's placement and then sync again, since window copies go stale when the placement changes.
 * Figure text contours are copied without a matrix, and go back after at least one sync. The last
 * part decides from tool and object state what to draw, and computes the frame's corner brackets.
 */
#include "scene/objects/edit_frame.h"

#include "geometry/matrix3.h"
#include "geometry/path_node.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_host.h"
#include "scene/objects/object_ids.h"

#include <algorithm>
#include <cmath>

namespace {

// After new nodes, a tracker showing its transform frame gets one built
// around them: leaving edit mode 3 and entering it again rebuilds it.
void rebuildTransformFrame(CPathTracker& tracker, int reset)
{
    // Without reset, a transform frame already showing is left as it is.
    if (reset && tracker.GetEditMode() == qm::kTransformFrameEditMode) {
        tracker.SetEditMode(qm::kFrameTrackerEditMode);
        tracker.SetEditMode(qm::kTransformFrameEditMode);
    }
}

// Deletes the selected nodes, or the active node when none is selected (a
// node made current by a click), as long as at least keep nodes remain.
bool deleteNodesKeeping(CPathFrame& path, int active, int keep)
{
    if (active < 0)
        return false;
    if (path.CountSelectedNodes() == 0) {
        path.ClearSelection();
        path.SelectNode(active);
    }
    // With 4 nodes and keep 2, two selected nodes may go, but three are refused. The selection may
    // have been changed by then even on refusal, so a caller that minds passes a copy.
    if (path.GetNodeCount() - path.CountSelectedNodes() < keep)
        return false;
    path.DeleteNodes(active);
    return true;
}

bool samePoints(const CContour& a, const CContour& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    // Selection flags count as a difference too, so selecting a point alone is enough for the
    // contours to be applied.
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i].m_selected != b[i].m_selected || a[i].m_offCurve != b[i].m_offCurve || a[i].m_point != b[i].m_point)
            return false;
    return true;
}

bool sameContours(const CContourList& a, const CContourList& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!samePoints(a[i], b[i]))
            return false;
    return true;
}

void toWindow(const CGraphObject& owner, CPathFrame& path)
{
    CMatrix3 m;
    owner.m_transform.GetScreenMatrix(m);
    path.Transform(m);
}

} // namespace

CObjectEditFrame::CObjectEditFrame(CGraphObject& owner) : m_owner(owner)
{
    m_frameTracker.SetType(qm::kFrameTrackerPathType);
    m_frameTracker.SetEditMode(qm::kFrameTrackerEditMode);
    // The window a curve or text path is dragged in shows every step.
    const auto repaintWindow = [](qm::DragWindow& window) { window.repaint(nullptr); };
    m_curveTracker.SetChangeCallback(repaintWindow);
    m_textTracker.SetChangeCallback(repaintWindow);
    // The callback holds this frame's address, which is one reason the frame must not be copied.
    // The host is looked up at each call because the owner may have none.
    SetRecordCallback(
        m_contours,
        [this](int32_t) {
            if (qm::ObjectHost* host = m_owner.GetHost())
                host->RedrawCanvas();
        },
        0);
}

void CObjectEditFrame::GetFrameCorners(CPointF out[5]) const
{
    // Without an outline the bounds stay zero, and the four corners fall together on the
    // transformed origin.
    qm::Rect b{0, 0, 0, 0};
    if (m_owner.m_outline)
        b = m_owner.m_outline->GetBounds();
    CMatrix3 m;
    m_owner.m_transform.GetScreenMatrix(m);
    const float l = static_cast<float>(b.left);
    const float t = static_cast<float>(b.top);
    const float r = static_cast<float>(b.right);
    const float btm = static_cast<float>(b.bottom);
    out[0] = m.Apply(CPointF(l, t));
    out[1] = m.Apply(CPointF(r, t));
    out[2] = m.Apply(CPointF(r, btm));
    out[3] = m.Apply(CPointF(l, btm));
    CPointF along = out[1] - out[0];
    // Normalized so that the handle's distance does not grow with the object's scale. With the
    // right edge at x = 100 from y = 0 to 40 and no rotation, the handle is at (115, 20).
    along.Normalize();
    out[4] = (out[1] + out[2]).Scaled(0.5f) + along.Scaled(qm::kRotationHandleDistance);
}

void CObjectEditFrame::SyncCurverPath(int reset)
{
    if (!m_owner.m_outline || m_owner.m_outline->GetSubPaths().IsEmpty())
        return;
    const CSubPath& first = *m_owner.m_outline->GetSubPaths()[0];
    CPathNodeArray nodes;
    // The nodes are copied, so edits in the tracker do not reach the object until ApplyCurverPath.
    if (first.m_nodes)
        nodes.Copy(*first.m_nodes);
    m_curveTracker.SetNodes(nodes);
    m_curveTracker.SetClosed(first.m_closed);
    toWindow(m_owner, m_curveTracker);
    // Comes last, because the transform frame has to be built around nodes already in window
    // coordinates.
    rebuildTransformFrame(m_curveTracker, reset);
}

void CObjectEditFrame::SyncOutlinePath(int reset)
{
    m_outlineTracker.CopyFrom(m_owner.m_mask.m_path);
    toWindow(m_owner, m_outlineTracker);
    rebuildTransformFrame(m_outlineTracker, reset);
}

void CObjectEditFrame::SyncTextPath(int reset)
{
    CPathNodeArray nodes;
    int arrangeMode = 0;
    // An owner without an arrangement path leaves the tracker with what it held before.
    if (!m_owner.GetArrangePath(nodes, arrangeMode))
        return;
    m_textTracker.SetNodes(nodes);
    m_textTracker.SetClosed(0);
    m_textTracker.SetType(arrangeMode == 1 ? qm::kTextPathTypeAlong : qm::kTextPathTypeOther);
    toWindow(m_owner, m_textTracker);
    rebuildTransformFrame(m_textTracker, reset);
}

void CObjectEditFrame::SyncFigureContours()
{
    const auto* figure = dynamic_cast<const CFigureTextObject*>(&m_owner);
    if (m_owner.m_kind != qm::kKindFigureText || !figure)
        return;
    m_contours.SetContours(figure->Contours());
    // From here on ApplyFigureContours may write back; before the first sync the frame's contours
    // are not the object's.
    m_contoursSynced = true;
}

// --- frame to object -------------------------------------------------------------

CPathFrame CObjectEditFrame::toObject(const CPathFrame& tracker) const
{
    // Works on a copy, so the tracker stays in window coordinates and can go on being edited.
    CPathFrame copy(tracker);
    CMatrix3 m;
    m_owner.m_transform.GetScreenMatrix(m);
    // A placement that cannot be inverted (scale 0) has no object space to
    // go back to: the copy stays as it is rather than collapsing.
    if (m.Invert())
        copy.Transform(m);
    return copy;
}

void CObjectEditFrame::ApplyCurverPath()
{
    auto* curve = dynamic_cast<CCurverObject*>(&m_owner);
    if (!curve)
        return;
    const CPathFrame path = toObject(m_curveTracker);
    curve->SetPath(path);
    // Needed after SetPath, which closes every path; without it an open curve would come back
    // closed.
    curve->SetClosed(path.IsClosed());
}

void CObjectEditFrame::ApplyOutlinePath()
{
    CPathFrame path = toObject(m_outlineTracker);
    // Hands the tracker's edit mode to the mask path explicitly.
    path.SetEditMode(m_outlineTracker.GetEditMode());
    m_owner.SetMaskPath(path);
}

void CObjectEditFrame::ApplyTextPath()
{
    m_owner.SetArrangePath(toObject(m_textTracker));
}

bool CObjectEditFrame::ApplyFigureContours()
{
    auto* figure = dynamic_cast<CFigureTextObject*>(&m_owner);
    if (m_owner.m_kind != qm::kKindFigureText || !figure || !m_contoursSynced)
        return false;
    // Selecting applies the frame's copy too: when nothing was edited the
    // object is not rebuilt and rendered again.
    if (sameContours(m_contours.Contours(), figure->Contours()))
        return false;
    figure->SetContours(m_contours.Contours());
    return true;
}

// --- drags ---------------------------------------------------------------------------

bool CObjectEditFrame::isFirstSelected() const
{
    const qm::ObjectHost* host = m_owner.GetHost();
    // An owner without a host counts as first selected, so the figure text edits still work on it.
    return !host || host->IsFirstSelected(m_owner);
}

void CObjectEditFrame::afterDrag()
{
    // Tests the exact kind name, so objects derived from the curve under another kind are not
    // synced here. The reset of 1 rebuilds a transform frame around the moved nodes.
    if (m_owner.m_kind == qm::kKindCurver)
        SyncCurverPath(1);
    else if (m_owner.m_kind == qm::kKindText)
        SyncTextPath(1);
    else if (m_owner.m_kind == qm::kKindFigureText && isFirstSelected())
        SyncFigureContours();
    if (qm::ObjectHost* host = m_owner.GetHost())
        host->SetModified(1);
}

void CObjectEditFrame::DragMove(qm::Point from, qm::Point to)
{
    m_owner.m_transform.m_position.AddScreenDelta(from, to);
    afterDrag();
}

void CObjectEditFrame::DragPivot(qm::Point from, qm::Point to)
{
    m_owner.m_transform.MoveOffsetByDrag(from, to);
    afterDrag();
}

void CObjectEditFrame::DragRotate(qm::Point from, qm::Point to)
{
    m_owner.m_transform.RotateByDrag(from, to);
    afterDrag();
}

void CObjectEditFrame::DragScale(int handle, qm::Point from, qm::Point to)
{
    CPointF points[5];
    // The corners are taken before the scale changes, since the drag is measured against the frame
    // as it stands.
    GetFrameCorners(points);
    m_owner.m_transform.ScaleByHandleDrag(points, handle, from, to);
    afterDrag();
}

// --- node edits ---------------------------------------------------------------------

void CObjectEditFrame::DeleteCurverPoint()
{
    if (m_owner.m_kind != qm::kKindCurver)
        return;
    const int active = m_curveTracker.GetActiveNode();
    // Three nodes is the least from which one can go, leaving two. A larger selection is checked
    // again below: 5 nodes with 4 selected would leave 1 and are refused.
    if (active < 0 || m_curveTracker.GetNodeCount() < qm::kMinCurveNodesToDelete)
        return;
    // The snapshot is taken before the tracker changes, so that a refused
    // deletion records nothing.
    CPathFrame trial(m_curveTracker);
    if (!deleteNodesKeeping(trial, active, qm::kMinCurveNodesToDelete - 1))
        return;
    qm::ObjectHost* host = m_owner.GetHost();
    // The undo step opens before the object changes and ends after ApplyCurverPath, so that it
    // spans the whole edit. Without a host an empty step stands in.
    qm::UndoStep step = host ? host->OpenObjectState(m_owner) : qm::UndoStep();
    m_curveTracker.CopyFrom(trial);
    ApplyCurverPath();
    step.End();
    m_owner.Invalidate(1);
}

void CObjectEditFrame::DeleteTextPathPoint()
{
    CPathTracker& path = m_textTracker;
    const int active = path.GetActiveNode();
    // The count is taken before the active node is selected: two nodes with none selected give 2 >
    // 1 and pass.
    if (active >= 0 && path.GetNodeCount() - path.CountSelectedNodes() > 1) {
        // A path along which text runs deletes its active node; any other
        // deletes its selected nodes, so the active one is selected first
        // when none is.
        if (path.GetType() != qm::kShapeArc && path.CountSelectedNodes() == 0)
            path.SelectNode(active);
        path.DeleteNodes(active);
    }
    // Runs even when no node went, so the object takes over the tracker's path either way.
    ApplyTextPath();
    m_owner.Invalidate(1);
}

void CObjectEditFrame::EditOutlinePath(int clear)
{
    if (clear)
        m_outlineTracker.SetNodes(CPathNodeArray());
    else if (m_outlineTracker.GetNodeCount() >= qm::kMinOutlineNodesToDelete)
        deleteNodesKeeping(m_outlineTracker, m_outlineTracker.GetActiveNode(), qm::kMinOutlineNodesToDelete - 1);
    ApplyOutlinePath();
    m_owner.Invalidate(1);
    if (qm::ObjectHost* host = m_owner.GetHost())
        host->SetModified(1);
}

void CObjectEditFrame::DeleteFigurePoints()
{
    if (m_owner.m_kind != qm::kKindFigureText || !isFirstSelected())
        return;
    DeleteSelectedContourPoints(m_contours);
    // The result is not needed here, as the owner is invalidated whether or not its contours
    // changed.
    ApplyFigureContours();
    m_owner.Invalidate(1);
}

int CObjectEditFrame::HasFigureSelection() const
{
    if (m_owner.m_kind != qm::kKindFigureText || !isFirstSelected())
        return 0;
    return HasDeletableContourPoint(m_contours);
}

// --- what to draw --------------------------------------------------------------------

namespace qm {

// Tool groups are told apart by toolId, then by subToolId. The bits can be combined: under the
// mask group's own sub-tool a selected object gets outline and mask path, but the outline alone
// while it is being edited.
unsigned PlanFrameDraw(const CGraphObject& object, const FrameDrawState& state)
{
    const bool selected = object.m_selected != 0;
    const bool editing = object.m_editing != 0;
    const std::string& kind = object.m_kind;
    const unsigned outlineIfSelected = selected ? kPaintOutline : kPaintNothing;
    switch (state.toolId) {
    case kToolCurveGroup:
        if (state.subToolId != kToolCurveGroup || !selected || editing)
            return kPaintNothing;
        return kind == kKindCurver ? kPaintCurvePath : kPaintOutline;
    case kToolArrow:
        // Handles disappear while the mouse is captured, that is, during a drag.
        return selected && !state.captured ? kPaintHandles : kPaintNothing;
    case kToolTextGroup:
        if (state.subToolId == kToolTextArrange && selected && !editing && kind == kKindText)
            return kPaintTextPath;
        if (state.subToolId == kToolFigureEdit && selected && !editing && kind == kKindFigureText &&
            state.firstSelected)
            return kPaintContours;
        return outlineIfSelected;
    case kToolShapeGroup:
    case kToolFrameOnlyA:
    case kToolFrameOnlyB:
        return outlineIfSelected;
    case kToolMaskGroup:
        if (!selected)
            return kPaintNothing;
        if (state.subToolId == kToolMaskGroup)
            return kPaintOutline | (editing ? kPaintNothing : kPaintMaskPath);
        if (state.subToolId == kToolExtractObject)
            return kPaintOutline | kPaintExtractOutlines;
        return kPaintNothing;
    default:
        if (!selected)
            return kPaintNothing;
        // For tools without a case of their own: a painter object edited in place shows the plain
        // outline, other selected objects the handles.
        return kind == kKindPainter && state.toolEditing ? kPaintOutline : kPaintHandles;
    }
}

std::vector<FrameLine> FrameOutlineLines(const CPointF corners[4])
{
    std::vector<FrameLine> lines;
    for (int i = 0; i < 4; ++i) {
        const CPointF p = corners[i];
        // The remainder wraps the last edge from corner 3 back to corner 0.
        const CPointF q = corners[(i + 1) % 4];
        const CPointF d = q - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // An edge without length has no direction, and 1 / length below would divide by zero.
        if (length <= 0.0f)
            continue;
        const CPointF u = d.Scaled(1.0f / length);
        const float stub = std::min(length, kFrameStubLength);
        // An edge of 20 is drawn from 0 to 8 and from 12 to 20. At 12 the second line starts where
        // the first ends, at 8, so the edge has no gap; at 5 the stub covers it and the second
        // line has no length.
        const float gap = length > 2.0f * kFrameStubLength ? length - kFrameStubLength : stub;
        lines.push_back({p, p + u.Scaled(stub)});
        lines.push_back({p + u.Scaled(gap), q});
    }
    return lines;
}

} // namespace qm
