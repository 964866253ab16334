#include "app/commands/screen_capture.h"

#include "platform/error_report.h"
#include "scene/clipboard.h"
#include "scene/scene.h"

namespace qm {
namespace {

// Shows the hidden windows again however the capture ends.
class HiddenWindows
{
public:
    explicit HiddenWindows(CaptureWindows& windows) : m_windows(windows) { m_windows.HideForCapture(); }
    ~HiddenWindows() { m_windows.ShowAfterCapture(); }
    HiddenWindows(const HiddenWindows&) = delete;
    HiddenWindows& operator=(const HiddenWindows&) = delete;

private:
    CaptureWindows& m_windows;
};

// The screen read and, for a window or region, the part the user picks
// (empty when cancelled). False when the screen cannot be read.
bool readPicture(CaptureKind kind, ScreenGrabber& grabber, ScreenPicker& picker, ScreenShot& picture,
                 std::string& error)
{
    ScreenShot shot;
    if (!grabber.Grab(shot, error))
        return false;
    if (kind == CaptureKind::Desktop) {
        picture = std::move(shot);
        return true;
    }
    const ScreenPick pick = picker.Pick(shot, kind);
    picture = CropScreenShot(shot, PickedRect(pick, shot.topLevels, shot.bounds()));
    return true;
}

} // namespace

std::string CaptureFailedText(const std::string& reason)
{
    return "The screen cannot be captured: " + reason + ".";
}

CPainterObject* AddCapturedPicture(CScene& scene, const ScreenShot& picture)
{
    ClipboardBitmap bitmap;
    bitmap.width = picture.width;
    bitmap.height = picture.height;
    bitmap.pixels = picture.pixels;
    return scene.AddPaintObjectFromBitmap(bitmap);
}

CPainterObject* CaptureScreen(CaptureKind kind, CScene& scene, CaptureWindows& windows, ScreenGrabber& grabber,
                              ScreenPicker& picker)
{
    ScreenShot picture;
    std::string error;
    bool read = false;
    {
        const HiddenWindows hidden(windows);
        read = readPicture(kind, grabber, picker, picture, error);
    }
    // Said once the program's windows are back.
    if (!read) {
        ReportError(CaptureFailedText(error));
        return nullptr;
    }
    if (picture.isEmpty())
        return nullptr;
    return AddCapturedPicture(scene, picture);
}

} // namespace qm
