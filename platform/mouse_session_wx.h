#pragma once
// The wx side of modal drags: a mouse session over a nested wxGUIEventLoop,
// the DragWindow of a wxWindow, and private window messages as wx events.

#include "platform/mouse_session.h"

#include <wx/cursor.h>
#include <wx/event.h>

#include <memory>

class wxWindow;

namespace qm {

// A private window message as a wx event type of its own: a wxCommandEvent
// whose GetInt() is the message's wParam and whose GetEventObject() and
// GetClientData() are the sending window. The same message always gives the
// same type.
wxEventType WindowMessageEventType(int message);
inline wxEventTypeTag<wxCommandEvent> WindowMessageEvent(int message)
{
    return wxEventTypeTag<wxCommandEvent>(WindowMessageEventType(message));
}
// Sends message to window's parent at once (nothing without a parent).
void SendWindowMessageToParent(wxWindow* window, int message, int wParam);

// Captures the mouse on window and runs the session described in
// mouse_session.h. The window must be shown.
std::unique_ptr<MouseSession> StartWxMouseSession(wxWindow* window, OtherInput other);

// DragWindow over a wx window. Feedback is drawn through GL when the window
// is a GlFeedbackHost, else by repainting the covered area and drawing the
// lines plainly with a client DC.
class WxDragWindow : public DragWindow
{
public:
    explicit WxDragWindow(wxWindow* window) : m_window(window) {}

    std::unique_ptr<MouseSession> startMouseSession(OtherInput other) override;
    bool hasCapture() const override;
    void releaseAnyCapture() override;
    void warpPointer(Point client) override;
    void setCursor(DragCursor cursor) override;
    void notifyParent(int message, int wParam) override;
    void repaint(const Rect* area) override;
    void showFeedback(const DragFeedback& feedback) override;
    void clearFeedback() override;
    wxWindow* GetWxWindow() const override { return m_window; }
    // The stock cursor behind a drag cursor; the program's own pictures
    // (the rotation cursor) stand in as the nearest stock shape.
    static wxStockCursor stockCursor(DragCursor cursor);

private:
    wxWindow* m_window;
    DragFeedback m_feedback;
};

} // namespace qm
