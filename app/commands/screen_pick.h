#pragma once
// Picking what a window or region capture takes, on a full-screen overlay
// that shows the screen as it was grabbed: a click picks the top-level
// window under it, a drag gives a rectangle, Escape or a right click
// cancels. The overlay is the window the pick's mouse session runs on (the
// program's one drag loop); tests script it.

#include "platform/int_geometry.h"
#include "platform/mouse_session.h"

#include <cstdint>
#include <vector>

namespace qm {

enum class ScreenPickKind
{
    Cancelled,
    // A click: the window under the point.
    Window,
    // A drag: the rectangle.
    Region,
};

struct ScreenPick
{
    ScreenPickKind kind = ScreenPickKind::Cancelled;
    // Window: where the click was (overlay pixels, which are screen pixels).
    Point point;
    // Region: normalised, right and bottom exclusive.
    Rect rect;
};

// A press and release no further apart than this (each axis) are a click.
constexpr int kPickClickSlop = 3;
// wx's key code of Escape, as mouse sessions report keys.
constexpr int kPickCancelKey = 27;
// The band is drawn red (0x00BBGGRR): it must show over any desktop.
constexpr uint32_t kPickBandColor = 0x000000FF;

// Runs the pick on the overlay: the band follows the pointer from the left
// press as feedback; the left release ends the pick. Escape, a right press
// or the loss of the capture cancel it. The feedback is cleared on return.
ScreenPick PickOnScreen(DragWindow& overlay);

// The rectangle a pick captures, clipped to the screen: a region's own, or
// the first of the top-level windows (top-most first) that holds the
// point. Empty when nothing is picked.
Rect PickedRect(const ScreenPick& pick, const std::vector<Rect>& topLevels, const Rect& screen);

} // namespace qm
