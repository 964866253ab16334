/*
 * Runs an in-place path edit as one undo step and picks the pointer shown over such a path. Both
 * work on a CPathTracker supplied by the caller.
 */
#include "tools/path_edit.h"

#include "geometry/interaction/path_tracker.h"
#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"

namespace qm {

int EditPathInPlace(ToolContext& context, CGraphObject& object, CPathTracker& path, int mode, int closed, Point pt,
                    const std::function<void()>& apply)
{
    DragWindow* canvas = context.Canvas();
    if (!canvas)
        return 0;
    // The editing flag keeps the overlay from drawing the path while the
    // before-state is taken.
    object.m_editing = 1;
    UndoStep step = UndoStep::ObjectState(context.Scene(), object);
    path.SetEditMode(mode);
    path.SetClosed(closed);
    object.m_editing = 0;
    // The canvas draws the live path as the selected object's overlay.
    path.SetChangeCallback([&context](DragWindow&) { context.Redraw(); });
    {
        ToolCanvasWindow window(*canvas);
        ToolSessionGate::Scope running(context.SessionGate());
        path.OnLButtonDownEdit(window, pt);
    }
    // The callback holds a reference to the context, so it must not stay in a path that may
    // outlive this call.
    path.SetChangeCallback(nullptr);
    // The write-back has to precede step.End(), or the recorded after-state would miss the edit.
    apply();
    object.Invalidate(1);
    object.m_editing = 0;
    step.End();
    return 1;
}

int PathEditCursor(DragWindow& window, const CPathTracker& path, int mode, Point pt, bool segmentsCount)
{
    int handled = 0;
    if (mode == kEditTransform) {
        path.CursorFor(pt, &handled);
    } else {
        PathHit hit;
        const int code = path.HitTest(pt, hit);
        // With segments counted, a segment hit gives 1 in kEditControls but 0 in kEditAddNodes;
        // anchors and control points count in each mode that reaches this branch.
        const bool onSegment =
            code == kHitSegment && segmentsCount && (mode == kEditSelectNodes || mode == kEditControls);
        handled = code == kHitAnchor || code == kHitControl || onSegment ? 1 : 0;
    }
    if (handled)
        window.setCursor(DragCursor::Cross);
    return handled;
}

} // namespace qm
