/*
 * Puts controls on a real shown frame and feeds them synthetic input. Events are handed to the
 * window's handler directly, not queued, so a control has reacted by the time a helper returns.
 * The logs bind to a receiving window and store what arrives, in order, for comparison afterwards.
 */
#include "tests/ui/controls/control_test_support.h"

#include "ui/controls/control_ids.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace qm::test {

ControlHost::ControlHost(const wxSize& size)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(40, 40), size);
    m_panel = new wxPanel(m_frame);
    m_frame->Show();
    // Waits for the window system to show the panel, sleeping at most 50 * 5 = 250 ms; after that
    // the test goes on regardless.
    for (int i = 0; i < 50 && !m_panel->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(5);
    }
    settle();
}

ControlHost::~ControlHost()
{
    // Destroy merely schedules a top-level window for deletion, so the event loop gets a turn
    // afterwards. The panel and its controls go with the frame.
    m_frame->Destroy();
    wxYield();
}

void ControlHost::settle()
{
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

namespace {

wxKeyEvent keyEvent(wxEventType type, wxWindow* w, int keyCode, int ch, bool shift)
{
    wxKeyEvent e(type);
    e.m_keyCode = keyCode;
    e.m_uniChar = static_cast<wxChar>(ch);
    e.m_shiftDown = shift;
    e.SetEventObject(w);
    e.SetId(w->GetId());
    return e;
}

} // namespace

void KeyDown(wxWindow* w, int keyCode, bool shift)
{
    wxKeyEvent e = keyEvent(wxEVT_KEY_DOWN, w, keyCode, 0, shift);
    w->GetEventHandler()->ProcessEvent(e);
}

void KeyUp(wxWindow* w, int keyCode)
{
    wxKeyEvent e = keyEvent(wxEVT_KEY_UP, w, keyCode, 0, false);
    w->GetEventHandler()->ProcessEvent(e);
}

void TypeKey(wxWindow* w, int keyCode, int ch)
{
    wxKeyEvent down = keyEvent(wxEVT_KEY_DOWN, w, keyCode, ch, false);
    // A handled key-down produces no character, as in wx.
    if (!w->GetEventHandler()->ProcessEvent(down) || down.GetSkipped()) {
        wxKeyEvent c = keyEvent(wxEVT_CHAR, w, keyCode, ch, false);
        w->GetEventHandler()->ProcessEvent(c);
    }
    KeyUp(w, keyCode);
}

void TypeText(wxWindow* w, const char* text)
{
    // The casts keep bytes above 127 from turning into negative key codes.
    for (const char* p = text; *p; ++p)
        TypeKey(w, static_cast<unsigned char>(*p), static_cast<unsigned char>(*p));
}

void PressLeft(wxWindow* w, const wxPoint& at)
{
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.m_x = at.x;
    e.m_y = at.y;
    e.m_leftDown = true;
    e.SetEventObject(w);
    e.SetId(w->GetId());
    w->GetEventHandler()->ProcessEvent(e);
}

void KillFocus(wxWindow* w)
{
    // Delivers the event alone; the real focus does not move.
    wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

void CommandLog::attach(wxWindow* receiver)
{
    for (int code : {CCN_BEGIN, CCN_CHANGING, CCN_END}) {
        // The lambda holds this, so the log must stay at its address while the receiver can still
        // get events. Without a probe the value is 0.
        receiver->Bind(CommandNotifyEvent(code), [this](wxCommandEvent& e) {
            entries.push_back({e.GetInt(), e.GetId(), probe ? probe() : 0.0});
        });
    }
}

std::vector<int> CommandLog::codes() const
{
    std::vector<int> out;
    for (const Entry& e : entries)
        out.push_back(e.code);
    return out;
}

std::vector<double> CommandLog::values() const
{
    std::vector<double> out;
    for (const Entry& e : entries)
        out.push_back(e.value);
    return out;
}

void NotifyLog::attach(wxWindow* receiver, std::initializer_list<int> codes)
{
    for (int code : codes) {
        receiver->Bind(NotifyEvent(code), [this](ControlNotifyEvent& e) {
            // Stores a copy of the record, which remains readable after the event is gone.
            entries.push_back({e.GetCode(), e.GetId(), e.GetRecord()});
        });
    }
}

std::vector<int> NotifyLog::codes() const
{
    std::vector<int> out;
    for (const Entry& e : entries)
        out.push_back(e.code);
    return out;
}

} // namespace qm::test
