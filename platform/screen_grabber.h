#pragma once
// The screen as a picture: what a screen capture reads (the whole screen,
// and where the top-level windows lay on it then, so that a click can pick
// one) and the part of it a capture keeps. The X11 grabber is
// screen_grabber_wx.h; tests give a grabber of their own.
//
// Pure: no wx, no X11.

#include "platform/int_geometry.h"

#include <string>
#include <vector>

namespace qm {

struct ScreenShot
{
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, alpha 255, rows top-down.
    std::vector<uint32_t> pixels;
    // The top-level windows on screen when it was read, top-most first
    // (screen pixels).
    std::vector<Rect> topLevels;

    Rect bounds() const { return Rect{0, 0, width, height}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The pixels of the shot inside r (clipped to it); an empty shot when
// nothing of r lies on it. The window list stays behind.
ScreenShot CropScreenShot(const ScreenShot& shot, const Rect& r);

class ScreenGrabber
{
public:
    virtual ~ScreenGrabber() = default;
    // Reads the whole screen. False, with the reason, when it cannot be
    // read (no X11 display, a Wayland session, the server refused).
    virtual bool Grab(ScreenShot& shot, std::string& error) = 0;
};

} // namespace qm
