#pragma once
// Helpers of the control tests: a shown frame to put controls on, input
// events delivered to a control as wx would deliver them, and logs of the
// notifications a window receives.

#include "ui/controls/control_events_wx.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

namespace qm::test {

// A frame with a panel, shown on the display; destroyed with the host.
class ControlHost
{
public:
    explicit ControlHost(const wxSize& size = wxSize(420, 320));
    ~ControlHost();
    wxPanel* panel() const { return m_panel; }
    wxFrame* frame() const { return m_frame; }
    // Lets the display catch up (paint, size and focus events).
    static void settle();

private:
    wxFrame* m_frame;
    wxPanel* m_panel;
};

void KeyDown(wxWindow* w, int keyCode, bool shift = false);
void KeyUp(wxWindow* w, int keyCode);
// Key down, character, key up.
void TypeKey(wxWindow* w, int keyCode, int ch);
void TypeText(wxWindow* w, const char* text);
// A left button press at the client point; the control's handler runs its
// mouse session (scripted in tests) before this returns.
void PressLeft(wxWindow* w, const wxPoint& at);
void KillFocus(wxWindow* w);

// The command notifications (CCN_*) that reach a window, with whatever the
// probe reads at that moment (the control's value, say).
struct CommandLog
{
    struct Entry
    {
        int code;
        int id;
        double value;
    };
    std::vector<Entry> entries;
    std::function<double()> probe;

    void attach(wxWindow* receiver);
    std::vector<int> codes() const;
    std::vector<double> values() const;
};

// The notification records that reach a window.
struct NotifyLog
{
    struct Entry
    {
        int code;
        int id;
        std::vector<uint8_t> record;
    };
    std::vector<Entry> entries;

    void attach(wxWindow* receiver, std::initializer_list<int> codes);
    std::vector<int> codes() const;
};

} // namespace qm::test
