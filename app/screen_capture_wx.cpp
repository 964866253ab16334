/*
 * Hides the program's visible windows for a screen capture and brings the same ones back
 * afterwards. HideForCapture fills m_hidden and ShowAfterCapture empties it, so the two are called
 * as a pair; windows that were already hidden stay hidden.
 */
#include "app/screen_capture_wx.h"

#include "app/core/app_ids.h"
#include "platform/screen_grabber_wx.h"

#include <wx/toplevel.h>

namespace qm {

WxCaptureWindows::WxCaptureWindows(Windows windows) : m_windows(std::move(windows)) {}

void WxCaptureWindows::HideForCapture()
{
    m_hidden.clear();
    std::vector<wxWindow*> hiding;
    for (wxWindow* window : m_windows()) {
        if (window && window->IsShown()) {
            hiding.push_back(window);
            // Held weakly, because a window may be destroyed before ShowAfterCapture runs; its
            // entry then reads as null and is skipped.
            m_hidden.emplace_back(window);
        }
    }
    for (wxWindow* window : hiding)
        window->Hide();
    WaitUntilUnmapped(hiding, kCaptureUnmapTimeoutMs, kCaptureSettleMs);
}

void WxCaptureWindows::ShowAfterCapture()
{
    // The main window comes to the front with the keyboard, the tool
    // windows over it.
    bool first = true;
    for (const wxWeakRef<wxWindow>& window : m_hidden) {
        if (window) {
            window->Show();
            if (first)
                window->Raise();
            else
                RaiseWithoutFocus(window.get());
        }
        first = false;
    }
    m_hidden.clear();
}

std::vector<wxWindow*> ProgramTopLevelWindows(wxWindow* mainWindow)
{
    // The main window goes in first, as ShowAfterCapture gives the keyboard to the first entry,
    // and the loop leaves it out so that it is not listed twice.
    std::vector<wxWindow*> windows;
    if (mainWindow)
        windows.push_back(mainWindow);
    for (wxWindow* window : wxTopLevelWindows)
        if (window != mainWindow && !window->IsBeingDeleted())
            windows.push_back(window);
    return windows;
}

} // namespace qm
