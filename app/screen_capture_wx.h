#pragma once
// The program's windows during a screen capture: every top-level window of
// the program that shows (the main window, "Color And Texture", floating
// tool windows, the help) is hidden until the X server has taken it off the
// screen, and shown again afterwards in front of other programs, the tool
// windows over the main window.

#include "app/commands/screen_capture.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <vector>

namespace qm {

class WxCaptureWindows : public CaptureWindows
{
public:
    // The windows to hide when shown; the first is the main window.
    using Windows = std::function<std::vector<wxWindow*>()>;

    explicit WxCaptureWindows(Windows windows);

    void HideForCapture() override;
    void ShowAfterCapture() override;

private:
    Windows m_windows;
    std::vector<wxWeakRef<wxWindow>> m_hidden;
};

// The program's top-level windows, main window first.
std::vector<wxWindow*> ProgramTopLevelWindows(wxWindow* mainWindow);

} // namespace qm
