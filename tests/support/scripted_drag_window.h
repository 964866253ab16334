#pragma once
// A DragWindow for headless tests: its sessions hand out a scripted list of
// events (shared by every session the window starts, in order) and it
// records what the drag did to the window. A session ends when the script
// runs out, as if the capture had been lost, so a faulty loop cannot hang.

#include "platform/mouse_session.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qm::test {

class ScriptedDragWindow : public DragWindow
{
public:
    struct Message
    {
        int message = 0;
        int wParam = 0;
        bool operator==(const Message&) const = default;
    };

    // --- the script ---
    ScriptedDragWindow& push(MouseEventKind kind, Point pt, unsigned flags = 0);
    ScriptedDragWindow& move(Point pt, unsigned flags = kMouseLeftButton)
    {
        return push(MouseEventKind::Move, pt, flags);
    }
    ScriptedDragWindow& leftDown(Point pt, unsigned flags = kMouseLeftButton)
    {
        return push(MouseEventKind::LeftDown, pt, flags);
    }
    ScriptedDragWindow& leftUp(Point pt, unsigned flags = 0) { return push(MouseEventKind::LeftUp, pt, flags); }
    ScriptedDragWindow& doubleClick(Point pt, unsigned flags = kMouseLeftButton)
    {
        return push(MouseEventKind::LeftDoubleClick, pt, flags);
    }
    ScriptedDragWindow& rightDown(Point pt, unsigned flags = kMouseRightButton)
    {
        return push(MouseEventKind::RightDown, pt, flags);
    }
    // A key pressed while the session runs (a wx key code).
    ScriptedDragWindow& keyDown(int keyCode);
    size_t pending() const { return m_script.size(); }
    // Called with each event just before a session hands it out.
    std::function<void(const MouseEvent&)> onEvent;

    // --- what happened ---
    int sessionsStarted = 0;
    std::vector<OtherInput> sessionModes;
    bool captured = false;
    // The tick interval the last session was given (0: none).
    int tickInterval = 0;
    int foreignCaptureReleases = 0;
    std::vector<Message> messages;
    std::vector<Point> warps;
    std::vector<DragCursor> cursors;
    std::vector<Rect> repaints; // full repaints as an empty rectangle
    std::vector<DragFeedback> feedbacks;
    int feedbackClears = 0;
    // The feedback on the window now (empty when cleared).
    DragFeedback current;

    // --- DragWindow ---
    std::unique_ptr<MouseSession> startMouseSession(OtherInput other) override;
    bool hasCapture() const override { return captured; }
    void releaseAnyCapture() override { ++foreignCaptureReleases; }
    void warpPointer(Point client) override { warps.push_back(client); }
    void setCursor(DragCursor cursor) override { cursors.push_back(cursor); }
    void notifyParent(int message, int wParam) override { messages.push_back({message, wParam}); }
    void repaint(const Rect* area) override { repaints.push_back(area ? *area : Rect{}); }
    void showFeedback(const DragFeedback& feedback) override
    {
        feedbacks.push_back(feedback);
        current = feedback;
    }
    void clearFeedback() override
    {
        ++feedbackClears;
        current = DragFeedback{};
    }

private:
    friend class ScriptedSession;
    std::deque<MouseEvent> m_script;
};

} // namespace qm::test
