#pragma once
// The "&Capture" commands (and F6, F7, F8): the desktop, a window the user
// picks or a region the user drags becomes a new paint object of the
// picture, as one undo step. The program's own windows (the main window and
// "Color And Texture" when shown) are hidden while the screen is read and
// come back on every path; a window or region is picked on an overlay of
// the screen as it was read (screen_pick.h). A screen that cannot be read
// is reported; a pick the user cancels adds nothing and says nothing.
//
// Pure: the windows, the grabber and the overlay come in as interfaces
// (the wx side is screen_capture_wx.h).

#include "app/commands/screen_pick.h"
#include "platform/screen_grabber.h"

class CPainterObject;
class CScene;

namespace qm {

enum class CaptureKind
{
    Desktop,
    Window,
    Region,
};

// The program's windows a capture hides.
class CaptureWindows
{
public:
    virtual ~CaptureWindows() = default;
    // Hides the ones shown now and returns once they are off the screen.
    virtual void HideForCapture() = 0;
    // Shows again what HideForCapture hid and brings the main window to the
    // front.
    virtual void ShowAfterCapture() = 0;
};

// Where the user picks a window or a region: the overlay over the shot.
class ScreenPicker
{
public:
    virtual ~ScreenPicker() = default;
    virtual ScreenPick Pick(const ScreenShot& shot, CaptureKind kind) = 0;
};

// The text the user reads when the screen cannot be read.
std::string CaptureFailedText(const std::string& reason);

// Runs one capture. The new paint object (selected, one undo step,
// announced), or null when nothing was captured.
CPainterObject* CaptureScreen(CaptureKind kind, CScene& scene, CaptureWindows& windows, ScreenGrabber& grabber,
                              ScreenPicker& picker);

// The captured pixels as a new paint object with one undo step, as every
// picture added to the scene is recorded.
CPainterObject* AddCapturedPicture(CScene& scene, const ScreenShot& picture);

} // namespace qm
