#pragma once
// A path frame that edits itself with the mouse. A window showing a path
// hands it button-down events; the tracker hit-tests and then runs its own
// drag loop (a mouse session, platform/mouse_session.h) until the button goes
// up: pen drawing of new nodes, moving nodes, controls, segments or the whole
// path, scaling by the bounding-box handles, or free transformation through
// the transform frame. After each change it calls the owner's change callback
// so that the owner can redraw.
//
// The loops themselves are pure and run over qm::DragWindow; the overloads
// taking a wxWindow (path_tracker_wx.cpp) wrap the window and run them.

#include "geometry/interaction/path_frame.h"
#include "platform/int_geometry.h"
#include "platform/mouse_session.h"

#include <cstdint>
#include <functional>
#include <optional>

class wxDC;
class wxWindow;

namespace qm {

// Messages to the parent of the edited window (wParam as listed; the window
// travels with them).
// A pen drawing loop ended, or a segment drag ended with the button released; wParam 0.
constexpr int kMsgPathEditEnded = 1313;
// A node was inserted on a segment; wParam the segment (sent after kMsgPathNodeHit).
constexpr int kMsgPathNodeInserted = 1314;
// A node was hit or inserted (wParam the node), or nothing was hit (wParam -1).
constexpr int kMsgPathNodeHit = 1316;

// Rubber bands are drawn in this colour.
constexpr uint32_t kRubberBandColor = 0;
// The pen loop repaints the moved control's neighbourhood grown by this much.
constexpr int32_t kPenRepaintMargin = 16;
// Snapshots of frame-handle paths grow their repaint area by this much.
constexpr int32_t kSnapshotFrameMargin = 10;
// A control at least this far from its anchor counts as pulled out.
constexpr float kSmoothControlMin = 1e-6f;

// The cursors the tracker asks for.
enum class TrackerCursor
{
    None,
    Pen,
    Idle,
    Segment,
    Node,
};

using PathChangeCallback = std::function<void(DragWindow& window)>;

// The process-wide smooth toggles of the two button-down handlers (both off
// at start); the reset is for tests.
extern int g_drawSmoothToggle;
extern int g_editSmoothToggle;
void ResetPathTrackerToggles();

} // namespace qm

class CPathTracker : public CPathFrame
{
public:
    CPathTracker();
    ~CPathTracker() override;

    void SetChangeCallback(qm::PathChangeCallback callback) { m_changeCallback = std::move(callback); }

    // Sets the window's cursor from the hit test; 1 when it chose one.
    int SetCursor(wxWindow* window, qm::Point pt);
    // The cursor SetCursor would choose; None (result 0) when it leaves the
    // cursor alone. In edit mode 3 the transform frame decides (see
    // CTransformFrame::CursorForHandle) and None is returned.
    qm::TrackerCursor CursorFor(qm::Point pt, int* result) const;

    // Drawing handler (new paths): other input is swallowed during its loops.
    int OnLButtonDown(qm::DragWindow& window, qm::Point pt);
    int OnLButtonDown(wxWindow* window, qm::Point pt);
    // Editing handler (an object's outline): other input is dispatched and the
    // window's parent is notified.
    int OnLButtonDownEdit(qm::DragWindow& window, qm::Point pt);
    int OnLButtonDownEdit(wxWindow* window, qm::Point pt);

    void TrackMove(qm::DragWindow& window, qm::Point start);
    void TrackEditMove(qm::DragWindow& window, qm::Point start);
    // Moves the two controls of the segment so that its point at t moves by
    // now - start (q: the segment's control points when the drag began).
    void DragSegment(int segment, float t, const CPointF q[4], qm::Point start, qm::Point now);

    // Ends a running loop early; the owner calls it from a callback or a
    // dispatched event.
    void Stop();
    int IsStopped() const { return m_stop; }

    int GetDraggedNode() const { return m_draggedNode; }
    int GetDraggedControl() const { return m_draggedControl; }
    int GetControlNode() const { return m_controlNode; }
    int GetFrameHandle() const { return m_frameHandle; }

private:
    void changed(qm::DragWindow& window);
    void resetDrag();
    // Pen drawing; editing says which handler runs it.
    void penLoop(qm::DragWindow& window, qm::Point pt, bool editing);
    // A press in frame mode: a frame handle drags that handle, empty space
    // moves the whole path.
    void aimFrameDrag(qm::Point pt);
    // A node click in control mode: retracted controls come out, others go in.
    void toggleControls(int index);
    void addPenNode(float x, float y);
    void smoothToggle(qm::DragWindow& window, int node, int which, int& toggle);
    // What both press handlers do with a press: start clean (no stop asked,
    // no stray capture), take an anchor (current on an arc, else selected),
    // take a control (dragged; in control mode its node's smoothness flips
    // through the handler's own toggle), insert a node on a segment (its
    // index back), or drop the current node on a miss.
    void beginPress(qm::DragWindow& window);
    void pressAnchor(int index);
    void pressControl(qm::DragWindow& window, const qm::PathHit& hit, int& toggle);
    int insertNodeAt(const qm::PathHit& hit);
    void dropCurrentNode();
    void transformLoop(qm::DragWindow& window, qm::Point pt);
    void segmentDrag(qm::DragWindow& window, qm::Point pt);
    // One drag loop; editing selects TrackEditMove's rules.
    void dragLoop(qm::DragWindow& window, qm::Point start, bool editing);
    std::unique_ptr<qm::MouseSession> startSession(qm::DragWindow& window, qm::OtherInput other);

    qm::PathChangeCallback m_changeCallback;
    int32_t m_draggedNode = -1;
    int32_t m_frameHandle = -1;
    int32_t m_draggedControl = -1;
    int32_t m_controlNode = -1;
    qm::TrackerCursor m_penCursor = qm::TrackerCursor::Pen;
    qm::TrackerCursor m_idleCursor = qm::TrackerCursor::Idle;
    qm::TrackerCursor m_segmentCursor = qm::TrackerCursor::Segment;
    qm::TrackerCursor m_nodeCursor = qm::TrackerCursor::Node;
    int32_t m_moveWhole = 0;
    int32_t m_stop = 0;
    // The session of the running loop, so that Stop can end it.
    qm::MouseSession* m_session = nullptr;
    // The cursor last set, so that it is set only when it changes.
    mutable qm::TrackerCursor m_currentCursor = qm::TrackerCursor::None;
};

// Repaint guard: copies the live path on creation and, when it goes out of
// scope with the path changed, repaints the area of the old and the new path
// on the window (which draws the live path from its own paint code).
class CPathSnapshot
{
public:
    CPathSnapshot(qm::DragWindow* window, CPathFrame* live);
    ~CPathSnapshot();
    CPathSnapshot(const CPathSnapshot&) = delete;
    CPathSnapshot& operator=(const CPathSnapshot&) = delete;

    void SetClip(const qm::Rect& clip) { m_clip = clip; }
    void Repaint();
    // The area Repaint repaints.
    qm::Rect RepaintRect() const;

private:
    CPathFrame m_copy;
    CPathFrame* m_live;
    qm::DragWindow* m_window;
    int m_pending = 1;
    std::optional<qm::Rect> m_clip;
};

// Modal rubber band from start; the rectangle from start to the last mouse
// position, not normalised.
qm::Rect TrackRubberRect(qm::DragWindow& window, qm::Point start);
qm::Rect TrackRubberRect(wxWindow* window, qm::Point start);
// The rubber band's rectangle as feedback: four dotted lines.
qm::DragFeedback RubberRectFeedback(const qm::Rect& r, uint32_t colorRef);
// The rectangle drawn plainly with a dotted pen into dc (inverting pens do
// not exist on every platform: the caller erases it by repainting).
void DrawXorRect(wxDC* dc, const qm::Rect& r, uint32_t colorRef);
