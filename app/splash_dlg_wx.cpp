/*
 * Runs the one splash window, held in g_splash from ShowSplash until it closes. SetSplashStatus
 * redraws the stage line while start-up keeps the UI thread busy; the timer, or a click or key
 * press seen by SplashPreTranslateMessage, ends in CloseSplash. The free functions test g_splash
 * first, so they can be called when no splash is shown. The pointer has no lock: all of this
 * belongs on the UI thread.
 */
#include "app/splash_dlg_wx.h"

#include "app/core/app_ids.h"
#include "platform/data_folder.h"
#include "render/images/dib_helpers_wx.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

CSplashDlg* g_splash = nullptr;

// The window's size without a picture: the splash's own layout.
const wxSize kPictureLessSize(420, 231);

// Only presses count. Mouse moves, the wheel and button releases neither close the splash nor get
// consumed.
bool isUserInput(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN || type == wxEVT_KEY_DOWN;
}

void updateMainWindow()
{
    if (!wxTheApp)
        return;
    if (wxWindow* main = wxTheApp->GetTopWindow(); main && main->IsShown())
        main->Update();
}

} // namespace

CSplashDlg::CSplashDlg(wxWindow* parent, int timeoutMs)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(qm::kSplashWindowTitle), wxDefaultPosition, kPictureLessSize,
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW),
      m_timer(this, qm::kSplashTimerId)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; OnPaint clears the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Invalid when the file is missing or unreadable: the splash then keeps
    // its picture-less layout.
    m_bitmap = LoadImageFileBitmap(GetDataDir() + qm::kSplashFileName);
    if (m_bitmap.IsOk())
        SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
    // Comes after the size is final, or a picture of another size would sit off centre.
    Centre();
    Bind(wxEVT_PAINT, &CSplashDlg::OnPaint, this);
    Bind(wxEVT_TIMER, &CSplashDlg::OnTimer, this);
    m_timer.StartOnce(timeoutMs);
}

CSplashDlg::~CSplashDlg()
{
    m_timer.Stop();
    // Covers a window destroyed without CloseSplash, for example along with its parent; g_splash
    // would otherwise dangle.
    if (g_splash == this)
        g_splash = nullptr;
}

// The strip runs from the status position to the right and bottom edges, so its height equals
// kSplashStatusFromBottom. OnPaint draws the text at its top-left corner.
wxRect CSplashDlg::statusStrip() const
{
    const wxSize client = GetClientSize();
    const int top = client.y - qm::kSplashStatusFromBottom;
    return wxRect(qm::kSplashStatusX, top, client.x - qm::kSplashStatusX, client.y - top);
}

void CSplashDlg::SetStatus(const std::string& text)
{
    m_status = text;
    RefreshRect(statusStrip());
    // Start-up runs on the UI thread: draw the stage before it goes on.
    Update();
}

void CSplashDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(wxString::FromUTF8(qm::kSplashVersionText), qm::kSplashVersionX, qm::kSplashVersionY);
    dc.DrawText(wxString::FromUTF8(m_status), statusStrip().GetTopLeft());
}

void CSplashDlg::OnTimer(wxTimerEvent&)
{
    CloseSplash();
}

void CSplashDlg::CloseSplash()
{
    // Destroy deletes a top-level window later, not at once, so another call can still reach this
    // object; the flag makes it do nothing.
    if (m_closing)
        return;
    m_closing = true;
    m_timer.Stop();
    // Cleared now rather than in the destructor, so that a status text or key press arriving
    // before the deletion no longer finds the splash.
    if (g_splash == this)
        g_splash = nullptr;
    Destroy();
    updateMainWindow();
}

void ShowSplash(wxWindow* parent, int timeoutMs)
{
    if (g_splash)
        return;
    g_splash = new CSplashDlg(parent, timeoutMs);
    g_splash->Show();
    // Paints at once, without waiting for the event loop to deliver the paint event.
    g_splash->Update();
}

void SetSplashStatus(const std::string& text)
{
    if (g_splash)
        g_splash->SetStatus(text);
}

bool SplashPreTranslateMessage(const wxEvent& event)
{
    if (!g_splash || !isUserInput(event))
        return false;
    g_splash->CloseSplash();
    return true;
}

CSplashDlg* GetSplash()
{
    return g_splash;
}
