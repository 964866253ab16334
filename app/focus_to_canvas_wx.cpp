#include "app/focus_to_canvas_wx.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace qm {
namespace {

// A dialog run modally: the toolkit gives the focus back to the window
// under it. EndModal hides the dialog after it stopped counting as modal,
// while GTK still holds it modal.
bool isModalDialog(wxWindow& window)
{
    auto* dialog = dynamic_cast<wxDialog*>(&window);
    if (!dialog)
        return false;
    GtkWidget* widget = window.GetHandle();
    return dialog->IsModal() || (widget && GTK_IS_WINDOW(widget) && gtk_window_get_modal(GTK_WINDOW(widget)));
}

bool holds(const wxWindow& window, const wxWindow* focus)
{
    return focus && (focus == &window || window.IsDescendant(const_cast<wxWindow*>(focus)));
}

// A window of its own, or a part of the main window (a docked pane, the
// status bar); not a page switched inside a window.
bool isWindowOrPane(const wxWindow& window, const wxWindow& mainWindow)
{
    return window.IsTopLevel() || window.GetParent() == &mainWindow;
}

} // namespace

FocusToCanvas::FocusToCanvas(Windows windows) : m_windows(std::move(windows))
{
    wxEvtHandler::AddFilter(this);
}

FocusToCanvas::~FocusToCanvas()
{
    wxEvtHandler::RemoveFilter(this);
}

int FocusToCanvas::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SET_FOCUS) {
        m_focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    } else if (type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown()) {
        // A top-level window that closes is hidden before it is destroyed.
        if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
            onWindowGone(*window);
    }
    return Event_Skip;
}

void FocusToCanvas::onWindowGone(wxWindow& window)
{
    wxWindow* mainWindow = m_windows.mainWindow ? m_windows.mainWindow() : nullptr;
    wxWindow* canvas = m_windows.canvas ? m_windows.canvas() : nullptr;
    if (!mainWindow || !canvas || &window == mainWindow || &window == canvas)
        return;
    if (!holds(window, m_focus.get()) || !isWindowOrPane(window, *mainWindow))
        return;
    // A run that turned the canvas off gives the focus back as it ends.
    if (isModalDialog(window) || !canvas->IsEnabled())
        return;
    // The window manager hands the keyboard of an active window that goes
    // to a window of its choice: the main window takes it.
    m_raiseMain = m_raiseMain || (window.IsTopLevel() && wxTheApp && wxTheApp->IsActive());
    if (m_pending)
        return;
    m_pending = true;
    m_after.CallAfter([this] { giveToCanvas(); });
}

void FocusToCanvas::giveToCanvas()
{
    const bool raise = m_raiseMain;
    m_pending = false;
    m_raiseMain = false;
    wxWindow* mainWindow = m_windows.mainWindow ? m_windows.mainWindow() : nullptr;
    wxWindow* canvas = m_windows.canvas ? m_windows.canvas() : nullptr;
    if (!mainWindow || !canvas || !canvas->IsShownOnScreen() || !canvas->IsEnabled())
        return;
    if (raise)
        mainWindow->Raise();
    canvas->SetFocus();
}

} // namespace qm
