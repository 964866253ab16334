#pragma once
// A tool's drag on the canvas window: the one mouse session of platform/
// with the rules every tool loop follows. The loop keeps its plain shape:
//
//     qm::ToolDrag drag(context);
//     qm::ToolDragEvent ev;
//     while (drag.Next(ev)) {
//         if (ev.kind == qm::MouseEventKind::LeftUp)
//             ...              // the last event: the drag ends after it
//         else
//             ...              // moves (and keys) with the buttons and
//     }                        // Shift/Ctrl/Alt as they were at the event
//
// The drag ends after the left-button release, at a right-button press and
// when the capture is lost. While it runs, the context's session gate says
// so, which keeps scene-changing commands out. Feedback shown through the
// drag is drawn inverting over the canvas and erased when the drag ends.
//
// A drag of several presses (the star's outer circle, then its inner
// vertices) goes on past a release: with endOnLeftUp off the release is an
// event like the others, the mouse stays captured, and the loop breaks
// out itself once its last release came:
//
//     qm::ToolDrag drag(context, {.endOnLeftUp = false});
//     while (drag.Next(ev)) {
//         if (ev.kind == qm::MouseEventKind::LeftUp && ++releases == 2)
//             break;               // the capture goes with the drag
//         ...
//     }
//
// Every tool drag runs through this loop. The one other vehicle is the
// path tracker's in geometry/interaction (with the rubber rectangle and the
// ellipse band of the same layer): its node, handle and frame loops run on
// a DragWindow's mouse session directly, because the
// tracker sits below the tools and serves the object model too (curve and
// text paths edited through an object's edit frame), where no tool context
// exists. A tool that hands the canvas to those loops holds the session
// gate for them and, for a path, wraps the canvas in a ToolCanvasWindow
// (tools/path_edit.cpp).

#include "platform/mouse_session.h"
#include "scene/canvas_input.h"
#include "tools/tool_context.h"

#include <memory>

namespace qm {

struct ToolDragEvent
{
    MouseEventKind kind = MouseEventKind::Move;
    CanvasInput input;
};

enum class ToolDragEnd
{
    // Still running.
    None,
    LeftUp,
    RightDown,
    CaptureLost,
    // No canvas window to drag on.
    NoWindow,
};

struct ToolDragOptions
{
    OtherInput other = OtherInput::Swallow;
    // Loops that do not hold the mouse for the whole drag keep going after
    // a right press.
    bool endOnRightDown = true;
    // Loops that work while the button is held still get a Tick event
    // every tickMs milliseconds (0: none).
    int tickMs = 0;
    // Off: the left release is delivered and the drag goes on (a drag of
    // several presses), until the loop breaks out, a right press or the
    // capture's loss.
    bool endOnLeftUp = true;
};

class ToolDrag
{
public:
    explicit ToolDrag(ToolContext& context, ToolDragOptions options = {});
    // Erases the feedback and releases the capture.
    ~ToolDrag();
    ToolDrag(const ToolDrag&) = delete;
    ToolDrag& operator=(const ToolDrag&) = delete;

    // The next event of the drag; false once it is over.
    bool Next(ToolDragEvent& event);
    bool IsOver() const { return m_end != ToolDragEnd::None; }
    ToolDragEnd EndReason() const { return m_end; }

    // Replaces the feedback over the canvas (rubber bands, outlines).
    void ShowFeedback(const DragFeedback& feedback);
    void ClearFeedback();

private:
    ToolContext& m_context;
    ToolDragOptions m_options;
    // Declared before the session, so that the gate opens only after the
    // capture is released.
    ToolSessionGate::Scope m_running;
    std::unique_ptr<MouseSession> m_session;
    ToolDragEnd m_end = ToolDragEnd::None;
    bool m_feedbackShown = false;
};

} // namespace qm
