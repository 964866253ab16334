#include "tools/arrow_tool.h"

#include "geometry/interaction/handle_cursor.h"
#include "geometry/interaction/path_tracker.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/brush_stroke.h"
#include "tools/rubber_band.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"

#include <vector>

namespace qm {
namespace {

// The handles' outward directions, before the object's rotation: corners 0
// and 2 on the falling diagonal, 1 and 3 on the rising one, the middles of
// the top and bottom sides (5, 7) up and down, of the others sideways.
constexpr float kFallingDiagonal = 135.0f;
constexpr float kRisingDiagonal = 45.0f;
constexpr float kUpDown = 90.0f;
constexpr float kSideways = 0.0f;

} // namespace

DragCursor DragCursorOf(CursorId id)
{
    switch (id) {
    case CursorId::SizeWE:
        return DragCursor::SizeWE;
    case CursorId::SizeNESW:
        return DragCursor::SizeNESW;
    case CursorId::SizeNS:
        return DragCursor::SizeNS;
    case CursorId::SizeNWSE:
        return DragCursor::SizeNWSE;
    case CursorId::SizeAll:
        return DragCursor::Move;
    case CursorId::Rotate:
        return DragCursor::Rotate;
    case CursorId::None:
        break;
    }
    return DragCursor::Arrow;
}

namespace {

float handleDirection(int handle)
{
    switch (handle) {
    case 0:
    case 2:
        return kFallingDiagonal;
    case 1:
    case 3:
        return kRisingDiagonal;
    case 5:
    case 7:
        return kUpDown;
    default:
        return kSideways;
    }
}

// The Shift lock of a move drag: chosen at the first move with Shift held
// and kept while Shift stays down and the pointer keeps moving.
class MoveLock
{
public:
    Point apply(bool shift, Point last, Point point)
    {
        if (!shift || point == last) {
            m_lock = ShiftLock::None;
            return point;
        }
        if (m_lock == ShiftLock::None)
            m_lock = chooseShiftLock(point.x - last.x, point.y - last.y);
        return constrainToLock(m_lock, last, point);
    }

private:
    ShiftLock m_lock = ShiftLock::None;
};

} // namespace

DragCursor ArrowCursorFor(const HitRecord& hit, float rotation)
{
    switch (hit.code) {
    case kHitPathNode:
        return DragCursor::PathNode;
    case kHitPathControl:
        return DragCursor::PathControl;
    case kHitInside:
        return DragCursor::Move;
    case kHitHandle:
        if (hit.handle == kRotationHandle)
            return DragCursor::Rotate;
        if (hit.handle == kRotationCentreHandle)
            return DragCursor::Pivot;
        return DragCursorOf(CursorForHandleAngle(handleDirection(hit.handle) - rotation));
    default:
        return DragCursor::Arrow;
    }
}

} // namespace qm

CArrowTool::CArrowTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

int CArrowTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    qm::HitRecord hit;
    hit.code = qm::kHitMiss;
    CGraphObject* object = m_context.Scene().HitTestObjects(point, hit);
    if (!object || !object->m_selected || hit.code == qm::kHitMiss)
        return 0;
    window.setCursor(qm::ArrowCursorFor(hit, object->m_transform.m_rotation));
    return 1;
}

int CArrowTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    qm::HitRecord hit;
    hit.code = qm::kHitMiss;
    CGraphObject* object = scene.HitTestObjects(input.pt, hit);
    if (!object) {
        selectInBand(input.pt);
    } else if (object->m_selected && (hit.code == qm::kHitPathNode || hit.code == qm::kHitPathControl)) {
        // The path's own editing belongs to the path tools: the object is
        // only brought up to date for the frame shown.
        object->SetFrame(scene.GetCurrentFrame(), 0);
        scene.NotifyViews(nullptr, qm::kNotifyPixels);
    } else {
        if (!object->m_selected) {
            // Ctrl adds to the selection and never takes away from it.
            if (!input.control())
                scene.ClearSelection();
            object->SetSelected(1);
            scene.NotifyViews(nullptr, qm::kNotifyObjects);
        }
        dragFrame(*object, hit, input.pt);
    }
    m_context.Redraw();
    return 1;
}

void CArrowTool::selectInBand(qm::Point start)
{
    CScene& scene = m_context.Scene();
    scene.ClearSelection();
    // A band dragged up or leftwards selects as well as one dragged down
    // and right.
    const qm::Rect band = qm::NormalizedRect(qm::TrackToolRubberBand(m_context, start, qm::kRubberBandColor));
    scene.SelectObjectsInRect(qm::NormalizedRect(m_context.WindowRectToCanvas(band)));
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
}

void CArrowTool::dragFrame(CGraphObject& object, const qm::HitRecord& hit, qm::Point start)
{
    CScene& scene = m_context.Scene();
    const std::vector<int> indices = scene.SelectedIndices(false);
    // One undo step for the drag; a click that moves nothing leaves none.
    qm::UndoStep step = qm::UndoStep::Transforms(scene, indices);
    scene.ShowObjectGeometry(&object);

    CObjectEditFrame& frame = object.GetEditFrame();
    const bool onHandle = hit.code == qm::kHitHandle && hit.handle >= 0;
    bool moved = false;
    bool changed = false;
    qm::MoveLock lock;
    qm::Point last = start;
    {
        qm::ToolDrag drag(m_context);
        qm::ToolDragEvent ev;
        while (drag.Next(ev)) {
            if (ev.kind != qm::MouseEventKind::Move)
                continue;
            qm::Point p = ev.input.pt;
            if (onHandle && hit.handle == qm::kRotationHandle) {
                frame.DragRotate(last, p);
            } else if (onHandle && hit.handle == qm::kRotationCentreHandle) {
                frame.DragPivot(last, p);
            } else if (onHandle) {
                frame.DragScale(hit.handle, last, p);
            } else if (hit.code == qm::kHitInside) {
                p = lock.apply(ev.input.shift(), last, p);
                for (int index : indices)
                    scene.GetObjectAt(index)->GetEditFrame().DragMove(last, p);
                moved = true;
            }
            changed = changed || p != last;
            m_context.Redraw();
            scene.ShowObjectGeometry(&object);
            last = p;
        }
    }

    // The drag worked on the frames; the objects now rebuild what they show.
    if (moved) {
        for (int index : indices)
            scene.GetObjectAt(index)->SetFrame(scene.GetCurrentFrame(), 1);
    } else {
        object.SetFrame(scene.GetCurrentFrame(), 1);
    }
    scene.NotifyViews(nullptr, qm::kNotifyEditing);
    if (!changed)
        step.Cancel();
}
