/*
 * Replays queued mouse and key events as a mouse session. Tests fill the script first; each
 * session then takes events from the front until the script is empty or capture is lost. Sessions
 * refer to the window, so it must outlive them.
 */
#include "tests/support/scripted_drag_window.h"

namespace qm::test {

class ScriptedSession final : public MouseSession
{
public:
    explicit ScriptedSession(ScriptedDragWindow& window) : m_window(window) { m_window.captured = true; }
    ~ScriptedSession() override { end(); }

    bool next(MouseEvent& out) override
    {
        if (m_over || !m_window.captured || m_window.m_script.empty()) {
            end();
            return false;
        }
        out = m_window.m_script.front();
        m_window.m_script.pop_front();
        // Runs after the event is removed, so the callback may queue more events or drop the
        // capture for the following call.
        if (m_window.onEvent)
            m_window.onEvent(out);
        return true;
    }
    bool hasCapture() const override { return !m_over && m_window.captured; }
    void end() override
    {
        if (!m_over)
            m_window.captured = false;
        m_over = true;
    }
    // Unlike end, this leaves the window's captured flag as it was.
    void cancel() override { m_over = true; }
    // Ticks come from the script; the interval is only noted.
    void setTickInterval(int intervalMs) override { m_window.tickInterval = intervalMs; }

private:
    ScriptedDragWindow& m_window;
    bool m_over = false;
};

ScriptedDragWindow& ScriptedDragWindow::push(MouseEventKind kind, Point pt, unsigned flags)
{
    MouseEvent e;
    e.kind = kind;
    e.pt = pt;
    e.flags = flags;
    m_script.push_back(e);
    return *this;
}

ScriptedDragWindow& ScriptedDragWindow::keyDown(int keyCode)
{
    MouseEvent e;
    e.kind = MouseEventKind::KeyDown;
    // A key has no position of its own and takes that of the last queued event.
    e.pt = m_script.empty() ? Point{} : m_script.back().pt;
    e.keyCode = keyCode;
    m_script.push_back(e);
    return *this;
}

std::unique_ptr<MouseSession> ScriptedDragWindow::startMouseSession(OtherInput other)
{
    ++sessionsStarted;
    sessionModes.push_back(other);
    return std::make_unique<ScriptedSession>(*this);
}

} // namespace qm::test
