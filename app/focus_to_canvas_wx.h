#pragma once
// The keyboard focus never stays in a window that has gone: when the window
// or pane that holds it is hidden or closed (a function key, the View menu,
// its close box, a filter's end, Print Preview, the help window, the
// capture's overlay), the focus goes to the canvas of the main window, and
// the main window comes to the front when the window that went was the
// active one. GTK drops a focus whose widget is hidden, and a top-level
// window without a focus widget gets no key at all (the function keys among
// them) until the user clicks into it; a window that closes leaves the
// keyboard to whichever window the window manager picks.
//
// One event filter for the whole program watches where the focus goes and
// which windows hide or go. The windows that count are the top-level ones
// and the main window's own parts (its docked panes, its status bar); a
// page switched inside a window does not. Two kinds of window are left
// alone, as their ends give the focus back themselves: a modal dialog (the
// toolkit hands the focus back to the window under it) and one that ends a
// run which turned the canvas off (the nesting-safe disabler gives the focus
// back where it was, platform/window_disabler_wx.h).

#include <functional>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace qm {

class FocusToCanvas : public wxEventFilter
{
public:
    // The main window and its canvas window as they are now (null once they
    // are gone or going: nothing is done then).
    struct Windows
    {
        std::function<wxWindow*()> mainWindow;
        std::function<wxWindow*()> canvas;
    };

    // Joins the program's event filters for as long as it lives.
    explicit FocusToCanvas(Windows windows);
    ~FocusToCanvas() override;
    FocusToCanvas(const FocusToCanvas&) = delete;
    FocusToCanvas& operator=(const FocusToCanvas&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    // A window of the program was hidden.
    void onWindowGone(wxWindow& window);
    // After the event that hid the window: the toolkit and the code that hid
    // it are done with the focus by then.
    void giveToCanvas();

    Windows m_windows;
    // The window that took the focus last (the toolkit no longer says once
    // the window holding it has gone).
    wxWeakRef<wxWindow> m_focus;
    // Runs giveToCanvas once the event is done; its calls go with it.
    wxEvtHandler m_after;
    bool m_pending = false;
    bool m_raiseMain = false;
};

} // namespace qm
