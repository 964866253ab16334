/*
 * Runs one mouse session on the canvas and turns its raw events into tool events until an end
 * reason is recorded. Next pulls the events and sets that reason; with no canvas it is set from
 * the start, so the first Next returns false. The destructor erases the feedback before it ends
 * the session.
 */
#include "tools/tool_drag.h"

namespace qm {

ToolDrag::ToolDrag(ToolContext& context, ToolDragOptions options)
    : m_context(context), m_options(options), m_running(context.SessionGate())
{
    if (DragWindow* canvas = context.Canvas()) {
        m_session = canvas->startMouseSession(options.other);
        if (options.tickMs > 0)
            m_session->setTickInterval(options.tickMs);
    } else
        m_end = ToolDragEnd::NoWindow;
}

ToolDrag::~ToolDrag()
{
    ClearFeedback();
    if (m_session)
        m_session->end();
}

bool ToolDrag::Next(ToolDragEvent& event)
{
    // The release that set LeftUp was still returned as true; this test makes the call after it
    // return false.
    if (IsOver() || !m_session)
        return false;
    MouseEvent raw;
    if (!m_session->next(raw)) {
        m_end = ToolDragEnd::CaptureLost;
        return false;
    }
    if (raw.kind == MouseEventKind::RightDown && m_options.endOnRightDown) {
        m_end = ToolDragEnd::RightDown;
        m_session->end();
        return false;
    }
    event.kind = raw.kind;
    event.input = CanvasInput::FromMouse(raw);
    if (raw.kind == MouseEventKind::LeftUp && m_options.endOnLeftUp) {
        // The release is the drag's last event; the capture goes with it.
        m_end = ToolDragEnd::LeftUp;
        m_session->end();
    }
    return true;
}

void ToolDrag::ShowFeedback(const DragFeedback& feedback)
{
    DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return;
    canvas->showFeedback(feedback);
    // Empty feedback counts as nothing shown, so ClearFeedback then leaves the canvas alone.
    m_feedbackShown = !feedback.empty();
}

void ToolDrag::ClearFeedback()
{
    DragWindow* canvas = m_context.Canvas();
    if (!canvas || !m_feedbackShown)
        return;
    canvas->clearFeedback();
    m_feedbackShown = false;
}

} // namespace qm
