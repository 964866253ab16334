#pragma once
// Base of the custom controls: the control's own style bits, the sink of
// its notifications, buffered painting on the face colour, its timers and
// its mouse sessions. Timers and mouse sessions come from the control's
// services, so tests drive them with a clock and a scripted drag window;
// without services a control uses wx timers and its own window.

#include "platform/mouse_session.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/timer_source.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>

namespace qm {

struct ControlServices
{
    TimerSource* timers = nullptr; // null: wx timers
    DragWindow* drag = nullptr;    // null: the control's own window
};

// wx timers, one per client and id.
class WxTimerSource final : public TimerSource
{
public:
    WxTimerSource();
    ~WxTimerSource() override;
    void setTimer(const void* client, int id, int periodMs, std::function<void()> tick) override;
    void killTimer(const void* client, int id) override;
    void killAllTimers(const void* client) override;

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

class CustomControl : public wxControl
{
public:
    CustomControl();
    ~CustomControl() override;

    // Creates the window: no border, painted only by PaintControl, with the
    // window text (label) given. controlStyle holds the control's own style
    // bits (the low word of the original window styles).
    bool CreateControl(wxWindow* parent, wxWindowID id, const wxRect& rect, long controlStyle,
                       const wxString& text = wxString(), long wxStyle = 0);

    long GetControlStyle() const { return m_controlStyle; }
    bool HasControlStyle(long bits) const { return (m_controlStyle & bits) != 0; }

    // Notifications go to the owner when set, else to the parent.
    void SetNotifyOwner(wxWindow* owner) { m_sink.SetOwner(owner); }
    const NotifySink& Sink() const { return m_sink; }

    // Composite controls pass the services on to their parts.
    virtual void SetServices(const ControlServices& services) { m_services = services; }
    const ControlServices& Services() const { return m_services; }

    // The client area as PaintControl draws it.
    wxBitmap RenderToBitmap();

protected:
    // Draws the whole client area; the DC is a memory bitmap of the client
    // size already filled with the face colour.
    virtual void PaintControl(wxDC& dc, const wxSize& size) = 0;
    // Repaints at once.
    void RedrawNow();
    // Repaints whenever the control gains or loses the focus (controls that
    // show a focus mark).
    void RepaintOnFocusChange();

    void SetControlTimer(int id, int periodMs);
    void KillControlTimer(int id);
    virtual void OnControlTimer(int /*id*/) {}

    // A mouse session on the control (other input swallowed): the loop of a
    // drag, a press or a long press.
    std::unique_ptr<MouseSession> StartMouseSession();
    DragWindow& GetDragWindow();

private:
    void OnPaint(wxPaintEvent& event);
    TimerSource& timers();

    long m_controlStyle = 0;
    NotifySink m_sink{this};
    ControlServices m_services;
    std::unique_ptr<WxTimerSource> m_ownTimers;
    std::unique_ptr<DragWindow> m_ownDrag;
};

} // namespace qm
