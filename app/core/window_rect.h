#pragma once
// The main window's rectangle between runs ("QX Rect"): the normal
// (restored) rectangle, whatever state the window was closed in, put back
// onto a display that is there at the next start.

#include "platform/int_geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qm {

// Four little-endian int32: left, top, right, bottom.
std::array<uint8_t, 16> EncodeWindowRect(const Rect& rect);
// False (out untouched) unless the blob is 16 bytes holding a non-empty rectangle.
bool DecodeWindowRect(const std::vector<uint8_t>& blob, Rect& out);

// Moves the rectangle onto the display it overlaps most (the nearest one
// when it overlaps none), shrunk to that display's size where it is larger,
// so that the whole window is visible. Without displays it is returned as is.
Rect ClampRectToDisplays(const Rect& rect, const std::vector<Rect>& displays);

// Where a window the program opens over its owner (the help window) goes:
// where it was last, when it has such a place, else centred over the
// owner; then wholly onto a display (ClampRectToDisplays), so that no part
// of it opens off screen whatever place the window manager would pick.
Rect PlaceOverOwner(const Rect& window, bool hasPlace, const Rect& owner, const std::vector<Rect>& displays);

enum class WindowState
{
    Normal,
    Maximized,
    Minimized,
    FullScreen,
};

// Remembers the last rectangle the window had while in the normal state.
class NormalRectTracker
{
public:
    void reset(const Rect& rect);
    // A move or resize seen in the given state; only normal ones count.
    void note(const Rect& rect, WindowState state);
    const Rect& normalRect() const { return m_rect; }
    bool isKnown() const { return m_known; }

private:
    Rect m_rect;
    bool m_known = false;
};

} // namespace qm
