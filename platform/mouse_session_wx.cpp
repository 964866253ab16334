// Modal mouse drags under wx: the session pumps a nested wxGUIEventLoop and
// picks the captured window's mouse events and the key events out of the
// stream with an event filter, so that everything else (paint, timers, idle,
// pending calls) runs as usual while the caller's loop waits for input.
#include "platform/mouse_session_wx.h"

#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/pen.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

// Xlib's macros (None, Bool, Status ...) must come after every wx header.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using qm::MouseEvent;
using qm::MouseEventKind;

// How long one wait for events may block before the session looks at its
// capture and cancel state again.
constexpr unsigned long kPumpTimeoutMs = 50;

struct ShiftKeys
{
    bool left = false;
    bool right = false;
};

// The Shift keys held right now, from the X server's key map; both up when
// the display is not X11.
ShiftKeys queryShiftKeys()
{
    ShiftKeys keys;
    Display* display = wxGetX11Display();
    if (!display)
        return keys;
    // The server's map has one bit for each of 256 key codes: code 50 is bit 2 of byte 6.
    char map[32] = {};
    XQueryKeymap(display, map);
    auto down = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        // XKeysymToKeycode gives 0 for a symbol no key produces, which must count as up rather
        // than test bit 0.
        return code != 0 && ((map[code / 8] >> (code % 8)) & 1) != 0;
    };
    keys.left = down(XK_Shift_L);
    keys.right = down(XK_Shift_R);
    return keys;
}

// Takes the wx base that mouse events and wxGetMouseState() share, so an event's own state and the
// live state are translated alike.
unsigned stateFlags(const wxMouseState& m)
{
    unsigned f = 0;
    f |= m.LeftIsDown() ? qm::kMouseLeftButton : 0u;
    f |= m.RightIsDown() ? qm::kMouseRightButton : 0u;
    f |= m.MiddleIsDown() ? qm::kMouseMiddleButton : 0u;
    f |= m.ShiftDown() ? qm::kMouseShift : 0u;
    f |= m.RawControlDown() ? qm::kMouseControl : 0u;
    f |= m.AltDown() ? qm::kMouseAlt : 0u;
    return f;
}

// Leaves kind unset when it returns false, so the caller must test the result before reading it.
// Wheel, enter and leave events are among those not in the table.
bool mouseKind(wxEventType t, MouseEventKind& kind)
{
    static const std::pair<wxEventType, MouseEventKind> table[] = {
        {wxEVT_MOTION, MouseEventKind::Move},
        {wxEVT_LEFT_DOWN, MouseEventKind::LeftDown},
        {wxEVT_LEFT_UP, MouseEventKind::LeftUp},
        {wxEVT_LEFT_DCLICK, MouseEventKind::LeftDoubleClick},
        {wxEVT_RIGHT_DOWN, MouseEventKind::RightDown},
        {wxEVT_RIGHT_UP, MouseEventKind::RightUp},
        {wxEVT_RIGHT_DCLICK, MouseEventKind::RightDoubleClick},
        {wxEVT_MIDDLE_DOWN, MouseEventKind::MiddleDown},
        {wxEVT_MIDDLE_UP, MouseEventKind::MiddleUp},
    };
    for (const auto& [type, k] : table) {
        if (type == t) {
            kind = k;
            return true;
        }
    }
    return false;
}

// FilterEvent and next() work as producer and consumer on one thread: dispatching inside next()
// makes wx call FilterEvent, which puts the session's input in m_queue, and next() then hands it
// out one event at a time. The filter stays installed for the object's whole life, also between
// calls of next(), so input dispatched then is queued too.
class WxSession final : public qm::MouseSession, public wxEventFilter
{
public:
    WxSession(wxWindow* window, qm::OtherInput other) : m_window(window), m_other(other)
    {
        // A Shift pressed before the session began sends the filter no key press, so its side has
        // to be asked for here.
        const ShiftKeys keys = queryShiftKeys();
        m_leftShift = keys.left;
        m_rightShift = keys.right;
        // Key events carry m_lastPt, so it needs a real position before the first mouse event
        // arrives.
        const wxPoint pointer = window->ScreenToClient(wxGetMousePosition());
        m_lastPt = qm::Point{pointer.x, pointer.y};
        wxEvtHandler::AddFilter(this);
        // A capture the window already holds is taken over rather than doubled; end() releases it
        // all the same.
        if (!window->HasCapture())
            window->CaptureMouse();
    }

    ~WxSession() override
    {
        end();
        // wx keeps a bare pointer to the filter, so it must be taken out before the object goes.
        wxEvtHandler::RemoveFilter(this);
    }

    bool next(MouseEvent& out) override
    {
        // The session's loop is the active one during this call alone; on return the activator
        // puts the previous loop back, so the caller's own code does not run under m_loop.
        wxEventLoopActivator activate(&m_loop);
        while (m_queue.empty() && !m_over) {
            // The weak reference reads null once the window is destroyed, which can happen in any
            // event dispatched below. pushTick relies on this check when it uses m_window.
            if (!m_window || !m_window->HasCapture()) {
                m_over = true;
                break;
            }
            // Reached with an empty queue, so waiting input goes out ahead of a tick that is due.
            if (tickDue()) {
                pushTick();
                break;
            }
            // Each turn does one thing: dispatch a waiting event, else idle work, else a bounded
            // wait. ProcessIdle() returns true while handlers want more idle time, so the loop
            // blocks once they are done. Going round after each step lets the capture, m_over and
            // the tick be looked at again.
            if (m_loop.Pending()) {
                m_loop.Dispatch();
            } else if (!m_loop.ProcessIdle()) {
                m_loop.DispatchTimeout(pumpTimeoutMs());
            }
        }
        // Being over wins over queued input: events that came in before the capture was lost are
        // dropped by end(), not delivered.
        if (m_over) {
            end();
            return false;
        }
        out = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    bool hasCapture() const override { return !m_over && m_window && m_window->HasCapture(); }

    void end() override
    {
        // Set before the release, so FilterEvent lets through any input that arrives from here on.
        // A second call finds the queue empty and the capture gone, and does no harm.
        m_over = true;
        m_queue.clear();
        if (m_window && m_window->HasCapture())
            m_window->ReleaseMouse();
    }

    void cancel() override
    {
        // Leaves the capture alone, as this may run inside an event that next() is dispatching;
        // next() calls end() when it sees the flag. WakeUp() cuts short a wait that could
        // otherwise last up to kPumpTimeoutMs.
        m_over = true;
        m_loop.WakeUp();
    }

    void setTickInterval(int intervalMs) override
    {
        // A negative interval counts as 0, which tickDue() reads as off. The first tick comes a
        // whole interval from now.
        m_tickInterval = std::chrono::milliseconds(std::max(intervalMs, 0));
        m_nextTick = Clock::now() + m_tickInterval;
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // Tested ahead of the category check below, which would pass it on. Reporting it as
        // processed means the window needs no handler of its own for the loss.
        if (type == wxEVT_MOUSE_CAPTURE_LOST && event.GetEventObject() == m_window.get()) {
            m_over = true;
            return Event_Processed;
        }
        // Paint, timer and idle events go their normal way here. So does user input once the
        // session is over, though the filter is still installed until the destructor.
        if (m_over || event.GetEventCategory() != wxEVT_CATEGORY_USER_INPUT)
            return Event_Skip;
        const int other = m_other == qm::OtherInput::Swallow ? Event_Processed : Event_Skip;

        // Keys are consumed whichever window they are aimed at and whatever m_other says. wx sends
        // the char hook ahead of the key down, and consuming it keeps the key down from following,
        // so one press is not queued twice.
        if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
            const auto& key = static_cast<const wxKeyEvent&>(event);
            const bool down = type != wxEVT_KEY_UP;
            const int raw = static_cast<int>(key.GetRawKeyCode());
            // Updated before the flags are built, because withShiftSide reads both members.
            if (raw == qm::kKeySymShiftL)
                m_leftShift = down;
            else if (raw == qm::kKeySymShiftR)
                m_rightShift = down;
            MouseEvent e;
            e.kind = down ? MouseEventKind::KeyDown : MouseEventKind::KeyUp;
            e.pt = m_lastPt;
            e.flags = withShiftSide(stateFlags(wxGetMouseState()));
            e.keyCode = key.GetKeyCode();
            e.rawKey = raw;
            m_queue.push_back(e);
            return Event_Processed;
        }

        auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
        if (!mouse)
            return other;
        if (event.GetEventObject() != m_window.get())
            return other;
        MouseEventKind kind;
        // Enter and leave pass even when other input is swallowed; the wheel over the captured
        // window follows m_other.
        if (!mouseKind(type, kind))
            return (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW) ? Event_Skip : other;
        MouseEvent e;
        e.kind = kind;
        e.pt = qm::Point{mouse->GetX(), mouse->GetY()};
        e.flags = withShiftSide(stateFlags(*mouse));
        m_lastPt = e.pt;
        m_queue.push_back(e);
        return Event_Processed;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool tickDue() const { return m_tickInterval.count() > 0 && Clock::now() >= m_nextTick; }

    // The wait for input ends in time for the next tick.
    unsigned long pumpTimeoutMs() const
    {
        if (m_tickInterval.count() <= 0)
            return kPumpTimeoutMs;
        // With 20 ms to the next tick the wait is 20 ms, with 200 ms it is 50. An overdue tick
        // gives a negative figure, which the lower bound of 1 keeps from turning into a huge
        // unsigned wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextTick - Clock::now()).count();
        return static_cast<unsigned long>(std::clamp<long long>(left, 1, kPumpTimeoutMs));
    }

    void pushTick()
    {
        MouseEvent e;
        e.kind = MouseEventKind::Tick;
        // The pointer is read afresh and m_lastPt is left as it was, so later key events still
        // carry the last mouse event's point.
        const wxPoint pointer = m_window->ScreenToClient(wxGetMousePosition());
        e.pt = qm::Point{pointer.x, pointer.y};
        e.flags = withShiftSide(stateFlags(wxGetMouseState()));
        m_queue.push_back(e);
        // A late tick is not made up for: the next one is a whole interval on.
        m_nextTick = Clock::now() + m_tickInterval;
    }

    unsigned withShiftSide(unsigned flags)
    {
        // The event's own Shift state outranks the remembered sides. With Shift down and the left
        // key known, 0x0004 becomes 0x0104; with neither side known it stays 0x0004.
        if (!(flags & qm::kMouseShift)) {
            // Released somewhere the session could not see.
            m_leftShift = false;
            m_rightShift = false;
            return flags;
        }
        flags |= m_leftShift ? qm::kMouseLeftShift : 0u;
        flags |= m_rightShift ? qm::kMouseRightShift : 0u;
        return flags;
    }

    wxWeakRef<wxWindow> m_window;
    qm::OtherInput m_other;
    wxGUIEventLoop m_loop;
    // One dispatch may add several events, so the rest wait here for later calls of next().
    std::deque<MouseEvent> m_queue;
    // Never goes back to false: a finished session cannot be resumed.
    bool m_over = false;
    std::chrono::milliseconds m_tickInterval{0};
    // Has meaning while m_tickInterval is above 0.
    Clock::time_point m_nextTick;
    bool m_leftShift = false;
    bool m_rightShift = false;
    qm::Point m_lastPt;
};

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
wxColour colourFromColorRef(uint32_t c)
{
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                    static_cast<unsigned char>((c >> 16) & 0xFF));
}

} // namespace

namespace qm {

// The wx event type is made on the first request for a message number and stays the same for the
// rest of the process, so a handler must be bound with the type returned here. The map has no
// lock, so calls belong on one thread.
wxEventType WindowMessageEventType(int message)
{
    static std::map<int, wxEventType> types;
    auto it = types.find(message);
    if (it == types.end())
        it = types.emplace(message, wxNewEventType()).first;
    return it->second;
}

void SendWindowMessageToParent(wxWindow* window, int message, int wParam)
{
    wxWindow* parent = window ? window->GetParent() : nullptr;
    if (!parent)
        return;
    wxCommandEvent event(WindowMessageEventType(message), window->GetId());
    event.SetInt(wParam);
    event.SetEventObject(window);
    event.SetClientData(window);
    // Like a sent message: the parent alone gets it, before this returns.
    event.StopPropagation();
    parent->GetEventHandler()->ProcessEvent(event);
}

// The window must not be null: the constructor uses it at once and captures the mouse before
// returning.
std::unique_ptr<MouseSession> StartWxMouseSession(wxWindow* window, OtherInput other)
{
    return std::make_unique<WxSession>(window, other);
}

std::unique_ptr<MouseSession> WxDragWindow::startMouseSession(OtherInput other)
{
    return StartWxMouseSession(m_window, other);
}

bool WxDragWindow::hasCapture() const
{
    return m_window->HasCapture();
}

void WxDragWindow::releaseAnyCapture()
{
    if (wxWindow* holder = wxWindow::GetCapture())
        holder->ReleaseMouse();
}

void WxDragWindow::warpPointer(Point client)
{
    m_window->WarpPointer(client.x, client.y);
}

// Several shapes share a stock cursor, so Move and Rotate look alike, as do ZoomIn and ZoomOut.
// The switch has no default, which lets the compiler warn about a shape added later.
wxStockCursor WxDragWindow::stockCursor(DragCursor cursor)
{
    switch (cursor) {
    case DragCursor::Arrow:
        return wxCURSOR_ARROW;
    case DragCursor::Cross:
    case DragCursor::PathNode:
        return wxCURSOR_CROSS;
    case DragCursor::SizeWE:
        return wxCURSOR_SIZEWE;
    case DragCursor::SizeNESW:
        return wxCURSOR_SIZENESW;
    case DragCursor::SizeNS:
        return wxCURSOR_SIZENS;
    case DragCursor::SizeNWSE:
        return wxCURSOR_SIZENWSE;
    case DragCursor::Move:
    case DragCursor::Rotate:
        return wxCURSOR_SIZING;
    case DragCursor::Pivot:
        return wxCURSOR_BULLSEYE;
    case DragCursor::PathControl:
        return wxCURSOR_PENCIL;
    case DragCursor::ZoomIn:
    case DragCursor::ZoomOut:
        return wxCURSOR_MAGNIFIER;
    case DragCursor::Pan:
        return wxCURSOR_HAND;
    }
    return wxCURSOR_ARROW;
}

void WxDragWindow::setCursor(DragCursor cursor)
{
    m_window->SetCursor(wxCursor(stockCursor(cursor)));
}

void WxDragWindow::notifyParent(int message, int wParam)
{
    SendWindowMessageToParent(m_window, message, wParam);
}

void WxDragWindow::repaint(const Rect* area)
{
    if (area) {
        // An empty area means nothing to do, unlike a null one, which means the whole window.
        if (area->isEmpty())
            return;
        m_window->RefreshRect(wxRect(area->left, area->top, area->width(), area->height()), false);
    } else {
        m_window->Refresh(false);
    }
    // Refreshing merely marks the area as stale; Update() asks for the paint at once, before
    // showFeedback draws its lines on top.
    m_window->Update();
}

void WxDragWindow::showFeedback(const DragFeedback& feedback)
{
    // The window object itself has to implement GlFeedbackHost to take this path.
    if (auto* host = dynamic_cast<GlFeedbackHost*>(m_window)) {
        host->keepFeedback(feedback);
        // endFeedbackFrame() is called only after a begin that succeeded.
        if (host->beginFeedbackFrame()) {
            DrawFeedbackGl(feedback);
            host->endFeedbackFrame();
        }
        m_feedback = feedback;
        return;
    }
    // Inverting pens do not invert on GTK 3: erase by repainting, then draw.
    const Rect erase = unionRect(m_feedback.bounds(), feedback.bounds());
    // The old bounds are already in erase; replacing the feedback sooner would lose the area to
    // clean.
    m_feedback = feedback;
    repaint(&erase);
    if (feedback.empty())
        return;
    wxClientDC dc(m_window);
    dc.SetPen(wxPen(colourFromColorRef(feedback.colorRef), 1, wxPENSTYLE_DOT));
    for (const std::vector<Point>& line : feedback.polylines) {
        // A lone point makes no segment in the loop below, so it is drawn as a dot; an empty line
        // draws nothing.
        if (line.size() == 1)
            dc.DrawPoint(line[0].x, line[0].y);
        for (size_t i = 1; i < line.size(); ++i)
            dc.DrawLine(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
    }
}

void WxDragWindow::clearFeedback()
{
    if (auto* host = dynamic_cast<GlFeedbackHost*>(m_window)) {
        host->keepFeedback(DragFeedback{});
        // A frame begun and ended with nothing drawn between shows the re-composed picture without
        // the lines, which is the erasing.
        if (host->beginFeedbackFrame())
            host->endFeedbackFrame();
        m_feedback = DragFeedback{};
        return;
    }
    // Taken before the reset, which would leave no bounds to repaint.
    const Rect erase = m_feedback.bounds();
    m_feedback = DragFeedback{};
    repaint(&erase);
}

} // namespace qm
