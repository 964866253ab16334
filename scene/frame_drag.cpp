/*
 * Runs a mouse drag on an object's edit frame from button-down to button-up. The hit picks which
 * objects take part and what each mouse step does to them, and the frame is shown again after each
 * step. The transforms are recorded before the first step and after the last, so a click without
 * movement leaves no undo record.
 */
#include "scene/frame_drag.h"

#include "geometry/geometry2d.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

#include <vector>

namespace qm {
namespace {

// What one mouse step does to the objects.
void dragStep(const std::vector<CGraphObject*>& objects, CGraphObject& object, const HitRecord& hit, Point from,
              Point to)
{
    CObjectEditFrame& frame = object.GetEditFrame();
    // The two rotation handles must be tested before the general handle case, which would
    // otherwise scale with them.
    if (hit.code == kHitHandle && hit.handle == kRotationHandle) {
        frame.DragRotate(from, to);
    } else if (hit.code == kHitHandle && hit.handle == kRotationCentreHandle) {
        frame.DragPivot(from, to);
    } else if (hit.code == kHitHandle) {
        frame.DragScale(hit.handle, from, to);
    } else {
        for (CGraphObject* o : objects)
            o->GetEditFrame().DragMove(from, to);
    }
}

} // namespace

DragFeedback FrameFeedback(const CGraphObject& object)
{
    CPointF c[5];
    object.GetEditFrame().GetFrameCorners(c);
    std::vector<Point> loop;
    // The corner index wraps, 0, 1, 2, 3, 0, so the polyline ends where it began.
    for (int i = 0; i <= 4; ++i)
        loop.push_back(PointFToPoint(c[i % 4]));
    DragFeedback feedback;
    feedback.polylines.push_back(std::move(loop));
    return feedback;
}

bool TrackFrameDrag(DragWindow& window, CScene& scene, CGraphObject& object, const HitRecord& hit, Point start)
{
    if (hit.code == kHitMiss)
        return false;
    // A move takes every selected object along; the handles act on the
    // object they belong to.
    std::vector<int> indices;
    // An object that is not selected moves alone and leaves the selection where it is.
    if (hit.code == kHitHandle || !object.m_selected)
        indices.push_back(scene.IndexOfObject(&object));
    else
        indices = scene.SelectedIndices(false);
    if (indices.empty() || indices.front() < 0)
        return false;
    std::vector<CGraphObject*> objects;
    for (int i : indices)
        objects.push_back(scene.GetObjectAt(i));

    SceneHistory* history = scene.GetHistory();
    bool moved = false;
    Point last = start;
    auto session = window.startMouseSession(OtherInput::Swallow);
    MouseEvent ev;
    // If the session ends without a button-up, the steps made so far are kept and recorded as
    // usual.
    while (session->next(ev)) {
        if (ev.kind == MouseEventKind::LeftUp)
            break;
        if (ev.kind != MouseEventKind::Move || !ev.leftButton() || (ev.pt.x == last.x && ev.pt.y == last.y))
            continue;
        // Recorded at the first real move, before dragStep touches a transform.
        if (!moved && history)
            history->RecordTransforms(scene, indices, 0);
        moved = true;
        dragStep(objects, object, hit, last, ev.pt);
        // Steps are increments: from x 10, events at 13 and 15 move by 3, then 2.
        last = ev.pt;
        window.showFeedback(FrameFeedback(object));
    }
    session.reset();
    window.clearFeedback();
    if (!moved)
        return false;
    for (CGraphObject* o : objects)
        o->SetFrame(scene.GetCurrentFrame(), 1);
    if (history)
        history->RecordTransforms(scene, indices, 1);
    scene.NotifyViews(nullptr, kNotifyPixels);
    window.repaint(nullptr);
    return true;
}

} // namespace qm
