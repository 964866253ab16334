#pragma once
// The full-screen window on which a window or region capture is picked: it
// shows the screen as it was read, with a hint, under a cross pointer, and
// the pick (app/commands/screen_pick.h) runs its mouse session on it. It sits at the
// screen's top-left corner, so its pixels are screen pixels. What it shows is
// one child window filling it, which takes the keyboard: a frame without a
// child gets no key events under GTK, and Esc must reach the pick.

#include "app/commands/screen_capture.h"

#include <wx/bitmap.h>
#include <wx/frame.h>

namespace qm {

class CaptureOverlay : public wxFrame
{
public:
    CaptureOverlay(const ScreenShot& shot, const std::string& hint);

    // Where the shot's pixel (0, 0) lies in the window's client area (the
    // surface's too).
    wxPoint ShotOrigin() const;
    // The child that shows the shot, takes the keys and runs the pick.
    wxWindow* Surface() const { return m_surface; }

private:
    void OnPaint(wxPaintEvent& event);

    wxWindow* m_surface = nullptr;
    wxBitmap m_shot;
    wxString m_hint;
};

// Picks on a new overlay, shown for the pick and destroyed after it.
class WxScreenPicker : public ScreenPicker
{
public:
    ScreenPick Pick(const ScreenShot& shot, CaptureKind kind) override;
};

// The shot as a bitmap (alpha dropped).
wxBitmap ScreenShotBitmap(const ScreenShot& shot);

} // namespace qm
