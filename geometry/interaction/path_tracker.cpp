// The tracker's hit handling and drag loops, over the mouse session.
#include "geometry/interaction/path_tracker.h"

#include "geometry/geometry2d.h"

#include <algorithm>
#include <utility>

namespace qm {
// These are shared by all trackers and outlive each press: pressing a control in the controls mode
// flips one of them, so presses alternate between smoothing and unsmoothing. OnLButtonDown uses
// the first and OnLButtonDownEdit the second, so the two ways of working do not disturb each
// other.
int g_drawSmoothToggle = 0;
int g_editSmoothToggle = 0;

void ResetPathTrackerToggles()
{
    g_drawSmoothToggle = 0;
    g_editSmoothToggle = 0;
}
} // namespace qm

namespace {

// A rubber band can be dragged in any direction, so its raw corners may come in reverse order:
// left 80 and right 20 become 20 and 80.
qm::Rect normalized(const qm::Rect& r)
{
    return qm::Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                    std::max(r.top, r.bottom)};
}

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Applies to dragLoop only. The pen loop must survive the button going up, and the transform and
// segment loops do not end on a double click.
bool endsDrag(qm::MouseEventKind kind)
{
    return kind == qm::MouseEventKind::LeftUp || kind == qm::MouseEventKind::LeftDoubleClick ||
           kind == qm::MouseEventKind::RightDown;
}

} // namespace

// --- snapshot ---

CPathSnapshot::CPathSnapshot(qm::DragWindow* window, CPathFrame* live) : m_copy(*live), m_live(live), m_window(window)
{}

// The constructor copied the path, so a snapshot has to be created before the change it is to
// cover. On leaving scope it repaints only if the path really differs and Repaint has not run yet.
// The live path must outlive the snapshot, since it is read here.
CPathSnapshot::~CPathSnapshot()
{
    if (m_pending && m_live && !m_live->Equals(m_copy))
        Repaint();
}

// Covers the path as it was and as it is now, so that the old picture is erased along with drawing
// the new one. Frame handles get an extra margin, and an optional clip narrows the result at the
// end. Needs a live path, which Repaint checks first.
qm::Rect CPathSnapshot::RepaintRect() const
{
    qm::Rect r = qm::unionRect(m_copy.GetHitRect(), m_live->GetHitRect());
    if (m_copy.GetHandleMode() != qm::kHandleModeNodes)
        r = qm::inflateRect(r, qm::kSnapshotFrameMargin, qm::kSnapshotFrameMargin);
    if (m_clip)
        r = qm::intersectRect(r, *m_clip);
    return r;
}

void CPathSnapshot::Repaint()
{
    // Cleared first so that the destructor does not repaint a second time. Later changes to the
    // path are then no longer covered by this snapshot.
    m_pending = 0;
    if (!m_window || !m_live)
        return;
    const qm::Rect r = RepaintRect();
    m_window->repaint(&r);
}

// --- tracker ---

CPathTracker::CPathTracker() = default;
CPathTracker::~CPathTracker() = default;

void CPathTracker::changed(qm::DragWindow& window)
{
    if (m_changeCallback)
        m_changeCallback(window);
}

// -1 means that nothing is being dragged. dragLoop and penLoop finish with this so that the next
// press does not inherit an old target; dragLoop, for one, would prefer a leftover control to a
// newly pressed node.
void CPathTracker::resetDrag()
{
    m_draggedNode = -1;
    m_frameHandle = -1;
    m_draggedControl = -1;
    m_controlNode = -1;
    m_moveWhole = 0;
}

// Meant to be called while a loop is running, for example from the change callback. The flag keeps
// a loop from taking another event, and cancel reaches a session that is already waiting.
// m_session does not own the session and is set only while a loop uses it.
void CPathTracker::Stop()
{
    m_stop = 1;
    if (m_session)
        m_session->cancel();
}

std::unique_ptr<qm::MouseSession> CPathTracker::startSession(qm::DragWindow& window, qm::OtherInput other)
{
    return window.startMouseSession(other);
}

// result tells whether a cursor applies at this point. In the transform mode the return value
// stays None even when result is 1: the cursor then belongs to the transform frame, and the caller
// has to ask it.
qm::TrackerCursor CPathTracker::CursorFor(qm::Point pt, int* result) const
{
    *result = 0;
    if (m_editMode == qm::kEditTransform) {
        int handle = -1;
        const int hit = m_transformFrame->HitTest(CMatrix3(), pt, handle, 0);
        *result = m_transformFrame->CursorForHandle(hit, handle) != qm::CursorId::None ? 1 : 0;
        return qm::TrackerCursor::None;
    }
    qm::PathHit hit;
    switch (HitTest(pt, hit)) {
    case qm::kHitOutside:
    case qm::kHitNothing:
        *result = 1;
        return m_idleCursor;
    case qm::kHitAnchor:
    case qm::kHitControl:
        *result = 1;
        return m_nodeCursor;
    case qm::kHitSegment:
        // Over a segment the cursor announces what a press would do: insert a node in the controls
        // mode, or work on the segment itself in the selection mode, except for arcs.
        if (m_editMode == qm::kEditControls) {
            *result = 1;
            return m_segmentCursor;
        }
        if (m_editMode == qm::kEditSelectNodes && m_type != qm::kShapeArc) {
            *result = 1;
            return m_penCursor;
        }
        return qm::TrackerCursor::None;
    default:
        return qm::TrackerCursor::None;
    }
}

// The new node becomes the current one and its out-control the drag target, so that moving on with
// the button held pulls the curve out of it. It is marked smooth up front, which makes penLoop
// mirror the in-control.
void CPathTracker::addPenNode(float x, float y)
{
    AddNode(x, y, nullptr);
    const int last = m_nodes.GetSize() - 1;
    SetCurrentNode(last);
    m_draggedNode = last;
    m_controlNode = last;
    m_draggedControl = 1;
    m_nodes[last].m_smooth = 1;
}

// One call covers the whole drawing of a path, many clicks long: releasing the button does not end
// it, but a double click, the right button, Stop or the end of the session does. With editing
// false, snapshots repaint the window; with editing true, that is left to the change callback, and
// the parent is told at the end.
void CPathTracker::penLoop(qm::DragWindow& window, qm::Point pt, bool editing)
{
    if (editing) {
        window.setCursor(qm::DragCursor::Arrow);
        addPenNode(toPointF(pt).x, toPointF(pt).y);
        changed(window);
    } else {
        // The block ends the snapshot's life here, so the first node is repainted before the loop
        // begins to wait for input.
        CPathSnapshot snap(&window, this);
        addPenNode(toPointF(pt).x, toPointF(pt).y);
        changed(window);
    }
    auto session = startSession(window, editing ? qm::OtherInput::Dispatch : qm::OtherInput::Swallow);
    m_session = session.get();
    qm::MouseEvent ev;
    while (!m_stop && session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftDoubleClick || ev.kind == qm::MouseEventKind::RightDown)
            break;
        if (ev.kind == qm::MouseEventKind::Move) {
            // Moves without the left button held do not shape anything, and the index is checked
            // again because the node may no longer exist.
            if (!ev.leftButton() || m_nodes.GetSize() < 1 || !validIndex(m_controlNode))
                continue;
            const int node = m_controlNode;
            // The snapshot has to be taken before the control is written, or it would find no
            // difference and repaint nothing.
            std::optional<CPathSnapshot> snap;
            if (!editing)
                snap.emplace(&window, this);
            const qm::Rect before = GetNodeSegmentsBounds(node);
            CPathNode& n = m_nodes[node];
            control(node, m_draggedControl < 0 ? 1 : m_draggedControl) = toPointF(ev.pt);
            // Holding Control breaks the symmetry, and since the flag is cleared, it stays broken
            // for this node after the key is released. Otherwise the in-control is mirrored
            // through the anchor: anchor (100, 100) and out-control (120, 110) give (80, 90).
            if (ev.control())
                n.m_smooth = 0;
            else if (n.m_smooth)
                n.m_inControl = n.m_anchor + (n.m_anchor - n.m_outControl);
            // The points were written directly, so the bounds must be refreshed before the
            // snapshot works out its repaint area.
            UpdateBounds();
            // Dragging one control changes only the segments touching this node, so the repaint is
            // limited to where they were and where they are now.
            if (snap)
                snap->SetClip(qm::inflateRect(qm::unionRect(before, GetNodeSegmentsBounds(node)), qm::kPenRepaintMargin,
                                              qm::kPenRepaintMargin));
            changed(window);
        } else if (ev.kind == qm::MouseEventKind::LeftDown) {
            std::optional<CPathSnapshot> snap;
            if (!editing)
                snap.emplace(&window, this);
            const qm::Rect before = GetHitRect();
            CPointF p = toPointF(ev.pt);
            const int n = m_nodes.GetSize();
            // While drawing, the left Shift key keeps the previous anchor's y for a level step and
            // the right one its x for an upright step. With last at (50, 50), a click at (90, 57)
            // with left Shift lands on (90, 50).
            if (!editing && n > 0) {
                const CPointF last = m_nodes[n - 1].m_anchor;
                if (ev.leftShift())
                    p.y = last.y;
                else if (ev.rightShift())
                    p.x = last.x;
            }
            addPenNode(p.x, p.y);
            if (snap)
                snap->SetClip(qm::unionRect(before, GetHitRect()));
            changed(window);
        }
        // Anything else is taken and dropped.
    }
    // Cleared before the session is destroyed, so that Stop cannot reach a dead object.
    m_session = nullptr;
    session.reset();
    resetDrag();
    if (editing)
        window.notifyParent(qm::kMsgPathEditEnded, 0);
}

// Each press flips toggle. Turning it off clears the node's smooth flag. Turning it on sets the
// flag only if both controls are long enough, but lines up the opposite control in either case.
void CPathTracker::smoothToggle(qm::DragWindow& window, int node, int which, int& toggle)
{
    // Done first so that the length checks below and the pointer position refer to the extended
    // controls.
    if (IsNodeRetracted(node))
        ExtendControls(node);
    const bool wasOn = toggle != 0;
    toggle = wasOn ? 0 : 1;
    if (wasOn) {
        SetNodeSmooth(node, 0);
    } else if (GetControlLength(node, 0) >= qm::kSmoothControlMin &&
               GetControlLength(node, 1) >= qm::kSmoothControlMin) {
        SetNodeSmooth(node, 1);
    }
    if (toggle)
        AlignOppositeControl(node, which);
    // Extending may have moved the control away from the pointer. Bringing the pointer to it keeps
    // the drag that follows from starting with a jump.
    window.warpPointer(GetPoint(node, which));
}

void CPathTracker::toggleControls(int index)
{
    if (IsNodeRetracted(index))
        ExtendControls(index);
    else
        RetractControls(index);
}

// Leaves dragLoop one of three tasks: scale by a handle, move the whole path, or, for a press
// outside the hit rectangle, do nothing.
void CPathTracker::aimFrameDrag(qm::Point pt)
{
    m_moveWhole = 0;
    m_frameHandle = -1;
    qm::PathHit hit;
    const int code = HitTest(pt, hit);
    if (code == qm::kHitFrameHandle)
        m_frameHandle = hit.m_index;
    else if (code == qm::kHitNothing)
        m_moveWhole = 1;
}

// Clears a stop request left from an earlier press, without which the next loop would end at once.
void CPathTracker::beginPress(qm::DragWindow& window)
{
    m_stop = 0;
    if (!window.hasCapture())
        window.releaseAnyCapture();
}

void CPathTracker::pressAnchor(int index)
{
    // An arc keeps no node selection, only its current node.
    if (m_type == qm::kShapeArc)
        SetCurrentNode(index);
    else
        SelectNode(index);
}

// Setting m_draggedControl to 0 or 1 is what makes dragLoop move a control rather than a node.
void CPathTracker::pressControl(qm::DragWindow& window, const qm::PathHit& hit, int& toggle)
{
    m_draggedControl = hit.m_selector;
    m_controlNode = hit.m_index;
    if (m_editMode == qm::kEditControls)
        smoothToggle(window, hit.m_index, hit.m_selector, toggle);
}

int CPathTracker::insertNodeAt(const qm::PathHit& hit)
{
    const int n = m_nodes.GetSize();
    InsertNodeOnSegment(hit.m_index, hit.m_param);
    return (hit.m_index + 1) % n;
}

void CPathTracker::dropCurrentNode()
{
    m_draggedNode = -1;
    SetCurrentNode(-1);
}

// Runs the whole drag before returning, since the loops called here take the mouse events
// themselves. The result is 1 when the pen loop ran or an anchor or control was pressed, and 0
// otherwise.
int CPathTracker::OnLButtonDown(qm::DragWindow& window, qm::Point pt)
{
    beginPress(window);

    if (m_editMode == qm::kEditAddNodes && m_handleMode == qm::kHandleModeNodes) {
        penLoop(window, pt, false);
        return 1;
    }
    if (m_handleMode == qm::kHandleModeFrame) {
        aimFrameDrag(pt);
        TrackMove(window, pt);
        return 0;
    }

    // Taken only now because penLoop and dragLoop make their own snapshots. This one covers what
    // the press itself changes, such as selection or a new node.
    CPathSnapshot snap(&window, this);
    qm::PathHit hit;
    switch (HitTest(pt, hit)) {
    case qm::kHitAnchor:
        pressAnchor(hit.m_index);
        if (m_editMode == qm::kEditSelectNodes) {
            // The target must be set before TrackMove, which moves nothing while both the node and
            // the control index are negative.
            m_draggedNode = hit.m_index;
            TrackMove(window, pt);
        } else if (m_editMode == qm::kEditControls) {
            toggleControls(hit.m_index);
        }
        return 1;
    case qm::kHitControl:
        pressControl(window, hit, qm::g_drawSmoothToggle);
        if (m_editMode == qm::kEditSelectNodes || m_editMode == qm::kEditControls) {
            // Shows the effect of the press before the drag starts; left to its destructor, the
            // snapshot would not repaint until the button was released.
            snap.Repaint();
            changed(window);
            TrackMove(window, pt);
        }
        return 1;
    case qm::kHitSegment:
        if (m_editMode == qm::kEditControls)
            SetCurrentNode(insertNodeAt(hit));
        return 0;
    default:
        dropCurrentNode();
        return 0;
    }
}

// Drags the transform frame and carries the nodes along. Each move is applied as a step from the
// last position, and the steps add up in the nodes. The right button ends the drag just as a
// release does, and the changes made so far remain.
void CPathTracker::transformLoop(qm::DragWindow& window, qm::Point pt)
{
    changed(window);
    int handle = -1;
    m_transformFrame->HitTest(CMatrix3(), pt, handle, 0);
    auto session = startSession(window, qm::OtherInput::Dispatch);
    m_session = session.get();
    qm::Point last = pt;
    qm::MouseEvent ev;
    while (!m_stop && session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp || ev.kind == qm::MouseEventKind::RightDown)
            break;
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        const qm::Point now = ev.pt;
        // No handle was hit, so the drag is a plain move. Nodes and frame get the same offset to
        // stay in step.
        if (handle < 0) {
            const CPointF d(static_cast<float>(now.x - last.x), static_cast<float>(now.y - last.y));
            for (CPathNode& n : m_nodes) {
                n.m_anchor += d;
                n.m_inControl += d;
                n.m_outControl += d;
            }
            m_transformFrame->Move(qm::Point{now.x - last.x, now.y - last.y});
        } else {
            if (handle == qm::kFrameRotateHandle)
                m_transformFrame->DragRotate(last, now, qm::Point{});
            else
                m_transformFrame->DragHandle(handle, last, now);
            // The frame has to take the step first, because the points are then mapped through it
            // in place. Anchors and both controls go through the same mapping, which keeps the
            // curve's shape consistent with the frame.
            for (CPathNode& n : m_nodes) {
                m_transformFrame->MapPoint(n.m_anchor, n.m_anchor);
                m_transformFrame->MapPoint(n.m_inControl, n.m_inControl);
                m_transformFrame->MapPoint(n.m_outControl, n.m_outControl);
            }
        }
        last = now;
        changed(window);
    }
    m_session = nullptr;
    session.reset();
    // The loop writes the points directly and leaves the bounds as they were, so callbacks during
    // the drag still see the old ones. They are brought up to date here, before the final
    // callback.
    UpdateBounds();
    changed(window);
}

// Bends one segment by pulling the point of the curve that was pressed. q keeps the segment as it
// was at the press, and every move is worked out from it with the full distance from pt, so
// rounding does not build up over a long drag.
void CPathTracker::segmentDrag(qm::DragWindow& window, qm::Point pt)
{
    auto session = startSession(window, qm::OtherInput::Dispatch);
    CPointF q[4];
    int segment = -1;
    float t = 0.0f;
    // A press that resolves to the end of a segment is not a hit here. The session is given up on
    // return, without changing the selection.
    if (!FindSegmentHit(m_nodes, m_closed, pt, q, &segment, &t))
        return;
    const int n = m_nodes.GetSize();
    // With Shift or Ctrl held, nodes selected earlier stay selected beside the two ends of this
    // segment.
    if (!qm::IsSelectionModifierDown())
        ClearSelection();
    m_nodes[segment].m_selected = 1;
    m_nodes[(segment + 1) % n].m_selected = 1;
    changed(window);
    m_session = session.get();
    // The parent is notified only after a normal release. The right button, Stop or the end of the
    // session leave the loop without the message, though the bend stays.
    bool released = false;
    qm::MouseEvent ev;
    while (!m_stop && session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp) {
            released = true;
            break;
        }
        if (ev.kind == qm::MouseEventKind::RightDown)
            break;
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        DragSegment(segment, t, q, pt, ev.pt);
        UpdateBounds();
        changed(window);
    }
    m_session = nullptr;
    session.reset();
    if (released)
        window.notifyParent(qm::kMsgPathEditEnded, 0);
}

// Like OnLButtonDown, but without snapshots: the change callback shows the result, and the parent
// is told about node hits and insertions. The transform mode is checked ahead of the handle mode
// and so wins over frame handles.
int CPathTracker::OnLButtonDownEdit(qm::DragWindow& window, qm::Point pt)
{
    beginPress(window);

    if (m_editMode == qm::kEditTransform) {
        transformLoop(window, pt);
        return 1;
    }
    if (m_handleMode == qm::kHandleModeFrame) {
        aimFrameDrag(pt);
        TrackEditMove(window, pt);
        return 0;
    }
    if (m_editMode == qm::kEditAddNodes) {
        penLoop(window, pt, true);
        return 1;
    }

    qm::PathHit hit;
    switch (HitTest(pt, hit)) {
    case qm::kHitAnchor:
        pressAnchor(hit.m_index);
        window.notifyParent(qm::kMsgPathNodeHit, hit.m_index);
        // Arcs get here in the selection and controls modes alike, and in both their anchors are
        // dragged rather than having controls toggled.
        if (m_editMode == qm::kEditSelectNodes || m_type == qm::kShapeArc) {
            m_draggedNode = hit.m_index;
            changed(window);
            TrackEditMove(window, pt);
        } else if (m_editMode == qm::kEditControls) {
            toggleControls(hit.m_index);
        }
        return 1;
    case qm::kHitControl:
        pressControl(window, hit, qm::g_editSmoothToggle);
        changed(window);
        TrackEditMove(window, pt);
        return 1;
    case qm::kHitSegment:
        if (m_editMode == qm::kEditControls) {
            const int inserted = insertNodeAt(hit);
            SelectNode(inserted);
            changed(window);
            window.notifyParent(qm::kMsgPathNodeHit, inserted);
            window.notifyParent(qm::kMsgPathNodeInserted, hit.m_index);
            return 0;
        }
        if (m_editMode == qm::kEditSelectNodes && m_type != qm::kShapeArc) {
            segmentDrag(window, pt);
            return 0;
        }
        break;
    default:
        break;
    }
    // Reached when nothing useful was hit. In the selection mode the press opens a rubber band,
    // and a click without movement gives an empty rectangle at that point. In other cases the
    // current node is dropped and the parent gets -1.
    if (m_editMode == qm::kEditSelectNodes && m_type != qm::kShapeArc) {
        changed(window);
        const qm::Rect r = normalized(TrackRubberRect(window, pt));
        SelectNodesInRect(r);
    } else {
        dropCurrentNode();
        window.notifyParent(qm::kMsgPathNodeHit, -1);
    }
    changed(window);
    return 0;
}

void CPathTracker::TrackMove(qm::DragWindow& window, qm::Point start)
{
    dragLoop(window, start, false);
}

void CPathTracker::TrackEditMove(qm::DragWindow& window, qm::Point start)
{
    dragLoop(window, start, true);
}

// Serves frame, node and control drags, depending on the handle mode and the targets set by the
// press. editing adds the Shift constraints and lets a drag carry all selected nodes instead of
// one.
void CPathTracker::dragLoop(qm::DragWindow& window, qm::Point start, bool editing)
{
    auto session = startSession(window, qm::OtherInput::Dispatch);
    m_session = session.get();
    qm::Point last = start;
    qm::MouseEvent ev;
    while (!m_stop && session->next(ev)) {
        if (endsDrag(ev.kind))
            break;
        if (ev.kind != qm::MouseEventKind::Move)
            continue;
        // One snapshot per move: at the end of the iteration it repaints the change from the
        // previous position, or nothing if the path stayed the same.
        CPathSnapshot snap(&window, this);
        qm::Point p = ev.pt;
        if (editing) {
            // Left Shift holds y and right Shift holds x. Nodes and controls are held to the point
            // of the press: from (50, 50), a pointer at (80, 57) with left Shift gives (80, 50). A
            // frame drag advances in steps, so it is held to the previous position, and pressing
            // the key halfway does not make it jump back.
            const qm::Point ref = m_handleMode == qm::kHandleModeFrame ? last : start;
            if (ev.leftShift())
                p.y = ref.y;
            if (ev.rightShift())
                p.x = ref.x;
        }
        if (m_handleMode == qm::kHandleModeNodes) {
            const CPointF f = toPointF(p);
            if (m_draggedControl < 0) {
                if (m_draggedNode >= 0) {
                    if (!editing || m_type == qm::kShapeArc)
                        MoveNode(m_draggedNode, f.x, f.y);
                    else
                        MoveSelectedNodes(m_draggedNode, f.x, f.y);
                }
            } else {
                MoveControlPoint(m_controlNode, m_draggedControl, f.x, f.y);
            }
            changed(window);
        } else {
            // Moving takes the difference from the last position, so last must follow on every
            // move, while scaling takes the pointer position itself.
            if (!(p == last)) {
                if (m_moveWhole)
                    Offset(p.x - last.x, p.y - last.y);
                else if (m_frameHandle >= 0)
                    ScaleByFrameHandle(m_frameHandle, p.x, p.y);
            }
            last = p;
            if (editing)
                changed(window);
        }
    }
    m_session = nullptr;
    session.reset();
    resetDrag();
}

// Moves the two inner controls so that the curve point at t follows the pointer. q must be the
// segment as it was when the pointer was at start.
void CPathTracker::DragSegment(int segment, float t, const CPointF q[4], qm::Point start, qm::Point now)
{
    const int n = m_nodes.GetSize();
    // The ends of the segment cannot be pulled by its controls.
    if (!validIndex(segment) || n < 2 || !(t > 0.0f && t < 1.0f))
        return;
    const float h = 1.0f - t;
    const float k = t / h;
    // The inner controls count with weights 3hht and 3htt at t, and the second moves k times as
    // far as the first, so m scales their joint effect to exactly d. At t = 0.5, k is 1 and m is 1
    // / 0.75: a pull of 30 moves both controls by 40, and 0.375 * 40 twice is 30 again. For other
    // values of t the nearer control moves further.
    const float m = 1.0f / (3.0f * h * h * t + 3.0f * h * t * t * k);
    const CPointF d(static_cast<float>(now.x - start.x), static_cast<float>(now.y - start.y));
    const CPointF c1 = q[1] + d.Scaled(m);
    const CPointF c2 = q[2] + d.Scaled(k * m);
    MoveControlPoint(segment, 1, c1.x, c1.y);
    MoveControlPoint((segment + 1) % n, 0, c2.x, c2.y);
}

// --- rubber band ---

qm::DragFeedback RubberRectFeedback(const qm::Rect& r, uint32_t colorRef)
{
    qm::DragFeedback f;
    f.colorRef = colorRef;
    // The first corner is repeated as a fifth point, because a polyline does not close itself.
    f.polylines.push_back({qm::Point{r.left, r.top}, qm::Point{r.right, r.top}, qm::Point{r.right, r.bottom},
                           qm::Point{r.left, r.bottom}, qm::Point{r.left, r.top}});
    return f;
}

// Shows the band until the left button goes up, the right one goes down or the session ends, and
// returns the same result in each case. The corners are start and the last position in that order,
// so left may exceed right; the caller has to normalize.
qm::Rect TrackRubberRect(qm::DragWindow& window, qm::Point start)
{
    qm::Point last = start;
    window.showFeedback(RubberRectFeedback(qm::Rect{start.x, start.y, start.x, start.y}, qm::kRubberBandColor));
    {
        // The inner block closes the mouse session before the feedback is cleared.
        auto session = window.startMouseSession(qm::OtherInput::Swallow);
        qm::MouseEvent ev;
        while (session->next(ev)) {
            if (ev.kind == qm::MouseEventKind::LeftUp || ev.kind == qm::MouseEventKind::RightDown)
                break;
            if (ev.kind != qm::MouseEventKind::Move)
                continue;
            last = ev.pt;
            window.showFeedback(RubberRectFeedback(qm::Rect{start.x, start.y, last.x, last.y}, qm::kRubberBandColor));
        }
    }
    window.clearFeedback();
    return qm::Rect{start.x, start.y, last.x, last.y};
}
