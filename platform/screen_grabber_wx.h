#pragma once
// The screen of an X11 display: the root window read whole (XGetImage),
// with the top-level windows then mapped, and the waits a capture needs
// (the program's windows off the screen before the read, the overlay on it
// before the pick). The display is the one GTK draws on.

#include "platform/screen_grabber.h"

#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace qm {

// Why this session's screen cannot be read ("" when it can): the program
// does not run on X11, or the desktop is a Wayland session, where the X
// root window holds only X programs.
std::string ScreenReadBlocker();

// Reads the root window of GTK's X11 display.
std::unique_ptr<ScreenGrabber> MakeX11ScreenGrabber();

// Waits until the X server has taken each window (and the window manager's
// frame around it) off the screen, at most timeoutMs, and then settleMs
// more for the windows under them to draw again; events other than user
// input are handled meanwhile. True when all went off.
bool WaitUntilUnmapped(const std::vector<wxWindow*>& windows, int timeoutMs, int settleMs);
// Waits until the window is viewable, at most timeoutMs.
bool WaitUntilViewable(wxWindow* window, int timeoutMs);
// Puts a shown top-level window above the others without giving it the
// keyboard (wx's Raise also focuses it).
void RaiseWithoutFocus(wxWindow* window);

} // namespace qm
