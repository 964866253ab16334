#pragma once
// Modal mouse drags. Every "loop until the button goes up" interaction of the
// program (path editing, rubber bands, tool strokes, frames) is written as a
// plain loop over a MouseSession:
//
//     auto session = window.startMouseSession(qm::OtherInput::Swallow);
//     qm::MouseEvent ev;
//     while (session->next(ev)) {
//         if (ev.kind == qm::MouseEventKind::LeftUp)
//             break;
//         ...
//     }
//
// A session captures the mouse on one window and hands its caller that
// window's mouse events and the application's key events one at a time. Under
// wx a nested event loop runs inside next(), so paint, timer and idle events
// keep flowing while the caller's loop waits; other user input (clicks and
// keys aimed at other windows) is swallowed or dispatched as the caller asked.
// Losing the capture ends the session: next() returns false.
//
// DragWindow is what a drag needs of the window it runs on: the session, the
// parent notifications, the pointer warp and the feedback drawn over the
// window. The wx implementation (mouse_session_wx.h) wraps a wxWindow; tests
// use a scripted one, so every drag runs headless.
//
// Pure: no wx, no GL.

#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class wxWindow;

namespace qm {

enum class MouseEventKind
{
    Move,
    LeftDown,
    LeftUp,
    LeftDoubleClick,
    RightDown,
    RightUp,
    RightDoubleClick,
    MiddleDown,
    MiddleUp,
    KeyDown,
    KeyUp,
    // The session's timer fired (setTickInterval); the point is where the
    // pointer is then.
    Tick,
};

// Button and modifier state carried by every event (the state at the event).
constexpr unsigned kMouseLeftButton = 0x0001;
constexpr unsigned kMouseRightButton = 0x0002;
constexpr unsigned kMouseShift = 0x0004;
constexpr unsigned kMouseControl = 0x0008;
constexpr unsigned kMouseMiddleButton = 0x0010;
constexpr unsigned kMouseAlt = 0x0020;
// Which Shift key is held, as far as the key events seen tell: both clear
// when Shift is up, or when it is down but its key press was never seen.
constexpr unsigned kMouseLeftShift = 0x0100;
constexpr unsigned kMouseRightShift = 0x0200;

// X key symbols of the two Shift keys (what key events report as raw codes).
constexpr int kKeySymShiftL = 0xFFE1;
constexpr int kKeySymShiftR = 0xFFE2;

struct MouseEvent
{
    MouseEventKind kind = MouseEventKind::Move;
    // Client coordinates of the captured window; for key events the pointer
    // position of the last mouse event.
    Point pt;
    unsigned flags = 0;
    // Key events: the key code (wx key code) and the raw key symbol.
    int keyCode = 0;
    int rawKey = 0;

    bool leftButton() const { return (flags & kMouseLeftButton) != 0; }
    bool shift() const { return (flags & kMouseShift) != 0; }
    bool control() const { return (flags & kMouseControl) != 0; }
    bool leftShift() const { return (flags & kMouseLeftShift) != 0; }
    bool rightShift() const { return (flags & kMouseRightShift) != 0; }
};

// What happens to user input that is not the captured window's mouse input
// (clicks on other windows, menus, keys once the session has seen them).
enum class OtherInput
{
    Swallow,
    Dispatch,
};

class MouseSession
{
public:
    virtual ~MouseSession() = default; // releases the capture when still held

    // Waits for the next event of the session. False once the session is
    // over: capture lost, window gone, cancel() or end() called.
    virtual bool next(MouseEvent& out) = 0;
    virtual bool hasCapture() const = 0;
    // Releases the capture; next() returns false from then on.
    virtual void end() = 0;
    // Ends the session from inside a dispatched event or a callback (an
    // owner stopping a drag early): the waiting next() returns false.
    virtual void cancel() = 0;
    // From now on a Tick event every intervalMs milliseconds while no other
    // event waits (a tool that works while the button is held still);
    // 0 stops them. Sessions that cannot time leave it out.
    virtual void setTickInterval(int intervalMs) { (void)intervalMs; }
};

// Transient feedback (rubber bands, drag outlines) as dotted polylines in
// window pixels. Over a GL canvas it is drawn inverting over the last frame;
// elsewhere the covered area is repainted and the lines drawn plainly in the
// colour.
struct DragFeedback
{
    std::vector<std::vector<Point>> polylines;
    // 0x00BBGGRR, for the plain drawing.
    uint32_t colorRef = 0;

    bool empty() const { return polylines.empty(); }
    // Covers every point, right and bottom exclusive; empty for no points.
    Rect bounds() const;
};

// Pointer shapes a drag may ask for.
enum class DragCursor
{
    Arrow,
    Cross,
    // Sizing along a handle's direction.
    SizeWE,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    // Moving a whole object, turning it, moving its rotation centre.
    Move,
    Rotate,
    Pivot,
    // Over an anchor node or a control point of an object's path.
    PathNode,
    PathControl,
    ZoomIn,
    ZoomOut,
    Pan,
};

class DragWindow
{
public:
    virtual ~DragWindow() = default;

    virtual std::unique_ptr<MouseSession> startMouseSession(OtherInput other) = 0;
    // Whether this window holds the mouse capture.
    virtual bool hasCapture() const = 0;
    // Releases a capture held by any window of the application.
    virtual void releaseAnyCapture() = 0;
    // Moves the pointer to a client point; nothing where the display forbids it.
    virtual void warpPointer(Point client) = 0;
    virtual void setCursor(DragCursor cursor) = 0;
    // Sends a private message to the parent window synchronously (the
    // window itself travels with it).
    virtual void notifyParent(int message, int wParam) = 0;
    // Repaints an area (null: all) now, from the window's own paint code.
    virtual void repaint(const Rect* area) = 0;
    // Replaces the feedback on the window; clearFeedback erases it.
    virtual void showFeedback(const DragFeedback& feedback) = 0;
    virtual void clearFeedback() = 0;
    // The wx window behind it, or null (scripted windows).
    virtual wxWindow* GetWxWindow() const { return nullptr; }
};

// A window that draws through GL implements this so that feedback can be
// drawn inverting over its last frame: begin makes its context current,
// re-composes the last frame, sets up window-pixel coordinates and installs
// the GL seam; end presents the result.
class GlFeedbackHost
{
public:
    virtual ~GlFeedbackHost() = default;
    virtual bool beginFeedbackFrame() = 0;
    virtual void endFeedbackFrame() = 0;
    // The feedback now shown (empty once cleared): a window that paints
    // itself again while a drag runs (a scrolled or zoomed view repaints
    // often) draws it over every frame it paints, else the drag goes blind.
    virtual void keepFeedback(const DragFeedback& feedback) { (void)feedback; }
};

// Draws the feedback's lines through the GL seam, inverting what lies under
// them (white with (1 - destination) blending), dotted.
void DrawFeedbackGl(const DragFeedback& feedback);
// The dot pattern of feedback lines.
constexpr uint16_t kFeedbackStipple = 0xAAAA;

} // namespace qm
