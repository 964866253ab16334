/*
 * Gives derived controls their window, buffered painting, timers and mouse sessions. Timers and
 * drags go to the injected services when set, else to objects created on first use and owned by
 * the control. Painting on screen and into a bitmap both clear to the face colour and then call
 * PaintControl.
 */
#include "ui/controls/custom_control_wx.h"

#include "platform/mouse_session_wx.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>

#include <algorithm>

namespace qm {

// One timer with its callback, found by client and id together. Stopping leaves the entry in place
// for the next setTimer with the same pair.
struct WxTimerSource::Entry
{
    const void* client = nullptr;
    int id = 0;
    wxTimer timer;
    std::function<void()> tick;
};

WxTimerSource::WxTimerSource() = default;

WxTimerSource::~WxTimerSource()
{
    for (auto& e : m_entries)
        e->timer.Stop();
}

void WxTimerSource::setTimer(const void* client, int id, int periodMs, std::function<void()> tick)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const auto& e) { return e->client == client && e->id == id; });
    Entry* entry = nullptr;
    if (it == m_entries.end()) {
        // Held by pointer, so the address captured in the handler below stays valid when the
        // vector grows.
        m_entries.push_back(std::make_unique<Entry>());
        entry = m_entries.back().get();
        entry->client = client;
        entry->id = id;
        // Entries live as long as the source, so a tick that restarts or
        // kills its own timer never frees what it runs in.
        entry->timer.Bind(wxEVT_TIMER, [entry](wxTimerEvent&) {
            if (entry->tick)
                entry->tick();
        });
    } else {
        entry = it->get();
    }
    entry->tick = std::move(tick);
    // A period of zero or less becomes 1 ms; wxTimer would read -1 as a request to reuse its
    // previous interval.
    entry->timer.Start(std::max(1, periodMs), wxTIMER_CONTINUOUS);
}

void WxTimerSource::killTimer(const void* client, int id)
{
    for (auto& e : m_entries) {
        if (e->client == client && e->id == id)
            e->timer.Stop();
    }
}

void WxTimerSource::killAllTimers(const void* client)
{
    for (auto& e : m_entries) {
        if (e->client == client)
            e->timer.Stop();
    }
}

CustomControl::CustomControl() = default;

CustomControl::~CustomControl()
{
    // An injected source can outlive the control, and its callbacks hold this pointer. The
    // control's own source stops its timers in its destructor.
    if (m_services.timers)
        m_services.timers->killAllTimers(this);
}

bool CustomControl::CreateControl(wxWindow* parent, wxWindowID id, const wxRect& rect, long controlStyle,
                                  const wxString& text, long wxStyle)
{
    m_controlStyle = controlStyle;
    // The control paints every pixel itself: no background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxStyle))
        return false;
    SetLabel(text);
    SetBackgroundColour(ControlFaceColour());
    // Also makes this size the window's minimum, which sizers respect.
    SetInitialSize(rect.GetSize());
    Bind(wxEVT_PAINT, &CustomControl::OnPaint, this);
    return true;
}

void CustomControl::OnPaint(wxPaintEvent&)
{
    // Drawn into a memory bitmap of the client size and copied in one block.
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ControlFaceColour()));
    dc.Clear();
    PaintControl(dc, size);
}

wxBitmap CustomControl::RenderToBitmap()
{
    const wxSize size = GetClientSize();
    // A bitmap needs at least one pixel each way, while PaintControl still gets the real client
    // size.
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(ControlFaceColour()));
    dc.Clear();
    PaintControl(dc, size);
    // Releases the bitmap from the DC before it is handed out.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CustomControl::RedrawNow()
{
    Refresh(false);
    // Paints without waiting for the event loop, so a drag shows each step.
    Update();
}

void CustomControl::RepaintOnFocusChange()
{
    auto repaint = [this](wxFocusEvent& e) {
        Refresh(false);
        e.Skip();
    };
    Bind(wxEVT_SET_FOCUS, repaint);
    Bind(wxEVT_KILL_FOCUS, repaint);
}

// Services have to be set before the first timer starts: a later kill asks the source that is
// current then, not the one that started the timer.
TimerSource& CustomControl::timers()
{
    if (m_services.timers)
        return *m_services.timers;
    if (!m_ownTimers)
        m_ownTimers = std::make_unique<WxTimerSource>();
    return *m_ownTimers;
}

void CustomControl::SetControlTimer(int id, int periodMs)
{
    timers().setTimer(this, id, periodMs, [this, id] { OnControlTimer(id); });
}

void CustomControl::KillControlTimer(int id)
{
    timers().killTimer(this, id);
}

DragWindow& CustomControl::GetDragWindow()
{
    if (m_services.drag)
        return *m_services.drag;
    if (!m_ownDrag)
        m_ownDrag = std::make_unique<WxDragWindow>(this);
    return *m_ownDrag;
}

std::unique_ptr<MouseSession> CustomControl::StartMouseSession()
{
    return GetDragWindow().startMouseSession(OtherInput::Swallow);
}

} // namespace qm
