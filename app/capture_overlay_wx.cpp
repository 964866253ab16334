#include "app/capture_overlay_wx.h"

#include "app/core/app_ids.h"
#include "platform/mouse_session_wx.h"
#include "platform/screen_grabber_wx.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace qm {
namespace {

// Around the hint text (pixels).
constexpr int kHintMargin = 8;
constexpr int kHintTop = 16;
// The overlay waits this long for the X server to show it.
constexpr int kOverlayMapTimeoutMs = 2000;

} // namespace

wxBitmap ScreenShotBitmap(const ScreenShot& shot)
{
    if (shot.isEmpty() || shot.pixels.size() != static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height))
        return wxBitmap();
    wxImage image(shot.width, shot.height, false);
    unsigned char* rgb = image.GetData();
    for (const uint32_t p : shot.pixels) {
        *rgb++ = static_cast<unsigned char>(p >> 16);
        *rgb++ = static_cast<unsigned char>(p >> 8);
        *rgb++ = static_cast<unsigned char>(p);
    }
    return wxBitmap(image);
}

CaptureOverlay::CaptureOverlay(const ScreenShot& shot, const std::string& hint)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kAppTitle), wxPoint(0, 0), wxSize(shot.width, shot.height),
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
      m_shot(ScreenShotBitmap(shot)), m_hint(wxString::FromUTF8(hint))
{
    // The frame's only child fills its client area.
    m_surface = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    m_surface->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_surface->SetCursor(wxCursor(wxCURSOR_CROSS));
    m_surface->Bind(wxEVT_PAINT, &CaptureOverlay::OnPaint, this);
}

wxPoint CaptureOverlay::ShotOrigin() const
{
    // The shot's origin is the screen's.
    return ScreenToClient(wxPoint(0, 0));
}

void CaptureOverlay::OnPaint(wxPaintEvent& event)
{
    (void)event;
    wxAutoBufferedPaintDC dc(m_surface);
    if (m_shot.IsOk())
        dc.DrawBitmap(m_shot, ShotOrigin());
    // The hint on a plain box at the top, where it hides little.
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize text = dc.GetTextExtent(m_hint);
    const wxRect box((m_surface->GetClientSize().x - text.x) / 2 - kHintMargin, kHintTop, text.x + 2 * kHintMargin,
                     text.y + 2 * kHintMargin);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 255, 225)));
    dc.DrawRectangle(box);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(m_hint, box.x + kHintMargin, box.y + kHintMargin);
}

ScreenPick WxScreenPicker::Pick(const ScreenShot& shot, CaptureKind kind)
{
    (void)kind;
    auto* overlay = new CaptureOverlay(shot, kCapturePickHint);
    overlay->ShowFullScreen(true);
    ScreenPick pick;
    if (WaitUntilViewable(overlay, kOverlayMapTimeoutMs)) {
        overlay->Raise();
        overlay->Surface()->SetFocus();
        overlay->Update();
        WxDragWindow window(overlay->Surface());
        pick = PickOnScreen(window);
        // The overlay's pixels are the screen's, moved by where it sits.
        const wxPoint origin = overlay->ShotOrigin();
        pick.point = Point{pick.point.x - origin.x, pick.point.y - origin.y};
        if (pick.kind == ScreenPickKind::Region)
            pick.rect = offsetRect(pick.rect, -origin.x, -origin.y);
    }
    // Off the screen now; the window itself goes once the event loop idles.
    overlay->Hide();
    overlay->Destroy();
    return pick;
}

} // namespace qm
