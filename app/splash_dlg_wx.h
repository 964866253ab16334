#pragma once
// The splash window: a borderless window over everything that shows the
// picture "Splash.GIF" of the data folder with the version text and the
// current start-up stage. It closes by itself after five seconds, or at the
// first click or key press anywhere in the program (that input is consumed).

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <string>

class wxEvent;

class CSplashDlg : public wxFrame
{
public:
    CSplashDlg(wxWindow* parent, int timeoutMs);
    ~CSplashDlg() override;

    void SetStatus(const std::string& text);
    const std::string& GetStatus() const { return m_status; }
    bool HasPicture() const { return m_bitmap.IsOk(); }
    // Destroys the window and shows the main window's current state.
    void CloseSplash();

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    wxRect statusStrip() const;

    wxBitmap m_bitmap;
    std::string m_status;
    wxTimer m_timer;
    bool m_closing = false;
};

// Creates and shows the one splash window (parent null during start-up).
void ShowSplash(wxWindow* parent, int timeoutMs = 5000);
// The stage text at the bottom of the splash, drawn at once; nothing when no
// splash is shown.
void SetSplashStatus(const std::string& text);
// Offered every event before it is handled: a click or key press while the
// splash is shown closes it and is consumed (true).
bool SplashPreTranslateMessage(const wxEvent& event);
// The splash while it is shown, else null.
CSplashDlg* GetSplash();
