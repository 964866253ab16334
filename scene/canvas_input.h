#pragma once
// What a tool receives of one input event on the canvas window: the point in
// client pixels, the buttons and Shift/Ctrl/Alt as they were when the event
// happened (not when the tool gets to it), and what the tablet said about
// the press when a packet came with it. The canvas window fills it from the
// mouse event and the tablet packet; a tool's drag loop fills one per
// session event (tools/tool_drag.h).

#include "platform/int_geometry.h"
#include "platform/mouse_session.h"

namespace qm {

// Which end of the pen touched, or none (a mouse).
enum class PenDevice
{
    Mouse,
    PenTip,
    Eraser,
    // The pen's second (barrel) button held while the tip touches.
    BarrelButton,
};

struct CanvasInput
{
    Point pt;
    // kMouse* bits of platform/mouse_session.h.
    unsigned flags = 0;
    // 0 to 1; meaningful only with hasPressure.
    float pressure = 0.0f;
    bool hasPressure = false;
    PenDevice device = PenDevice::Mouse;
    // Key events inside a drag: the key code (wx key code), else 0.
    int keyCode = 0;

    bool leftButton() const { return (flags & kMouseLeftButton) != 0; }
    bool rightButton() const { return (flags & kMouseRightButton) != 0; }
    bool shift() const { return (flags & kMouseShift) != 0; }
    bool control() const { return (flags & kMouseControl) != 0; }
    bool alt() const { return (flags & kMouseAlt) != 0; }

    // The same press as plain mouse input: the pressure and the pen dropped.
    CanvasInput withoutPen() const
    {
        CanvasInput plain = *this;
        plain.pressure = 0.0f;
        plain.hasPressure = false;
        plain.device = PenDevice::Mouse;
        return plain;
    }

    static CanvasInput FromMouse(const MouseEvent& event)
    {
        CanvasInput in;
        in.pt = event.pt;
        in.flags = event.flags;
        in.keyCode = event.keyCode;
        return in;
    }
};

} // namespace qm
