#include "platform/window_disabler_wx.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace qm {

namespace {

// One entry per window that some holder holds: how many hold it and the
// state it had when the first one took it. Process-wide, as window state
// is; UI thread only.
struct Held
{
    wxWeakRef<wxWindow> window;
    int count = 0;
    bool wasEnabled = true;
};

std::vector<Held>& heldTable()
{
    static std::vector<Held> table;
    return table;
}

// A focus the toolkit dropped when a window was disabled: the widget that
// had it, inside the top-level window it belongs to. Weak on both.
class LostFocus
{
public:
    LostFocus(GtkWidget* window, GtkWidget* focus)
    {
        g_weak_ref_init(&m_window, window);
        g_weak_ref_init(&m_focus, focus);
    }
    ~LostFocus()
    {
        g_weak_ref_clear(&m_window);
        g_weak_ref_clear(&m_focus);
    }
    LostFocus(const LostFocus&) = delete;
    LostFocus& operator=(const LostFocus&) = delete;

    // Gives the focus back when the widget can take it again; true when
    // done with (given back, gone, or the window has another focus now).
    bool TryGiveBack()
    {
        GtkWidget* window = static_cast<GtkWidget*>(g_weak_ref_get(&m_window));
        GtkWidget* focus = static_cast<GtkWidget*>(g_weak_ref_get(&m_focus));
        bool done = true;
        if (window && focus && !gtk_window_get_focus(GTK_WINDOW(window))) {
            // Still off: a window around it is held yet.
            done = gtk_widget_is_sensitive(focus) || !gtk_widget_get_visible(focus);
            if (done && gtk_widget_get_visible(focus))
                gtk_widget_grab_focus(focus);
        }
        if (focus)
            g_object_unref(focus);
        if (window)
            g_object_unref(window);
        return done;
    }

private:
    GWeakRef m_window;
    GWeakRef m_focus;
};

std::vector<std::unique_ptr<LostFocus>>& lostFocusList()
{
    static std::vector<std::unique_ptr<LostFocus>> list;
    return list;
}

// Notes the focus of the window's top-level window when it lies in the
// window, which is about to be disabled.
void noteFocusInside(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    GtkWidget* topWidget = top ? top->GetHandle() : nullptr;
    GtkWidget* own = window->GetHandle();
    if (!topWidget || !own || !GTK_IS_WINDOW(topWidget))
        return;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(topWidget));
    if (focus && (focus == own || gtk_widget_is_ancestor(focus, own)))
        lostFocusList().push_back(std::make_unique<LostFocus>(topWidget, focus));
}

// After a window came back on: every focus that can be given back is.
void giveBackLostFocus()
{
    auto& list = lostFocusList();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& lost) { return lost->TryGiveBack(); }),
               list.end());
    // Nothing is held any more: what could not come back never will.
    if (heldTable().empty())
        list.clear();
}

// Entries of destroyed windows are dropped first, so a new window at a
// freed address never meets an old entry.
std::vector<Held>::iterator findHeld(const wxWindow* window)
{
    auto& table = heldTable();
    table.erase(std::remove_if(table.begin(), table.end(), [](const Held& h) { return !h.window; }), table.end());
    return std::find_if(table.begin(), table.end(), [window](const Held& h) { return h.window.get() == window; });
}

void take(wxWindow* window)
{
    auto it = findHeld(window);
    if (it != heldTable().end()) {
        ++it->count;
        return;
    }
    // The window's own flag, not whether a disabled parent hides it.
    Held held;
    held.window = window;
    held.count = 1;
    held.wasEnabled = window->IsThisEnabled();
    heldTable().push_back(held);
    if (held.wasEnabled) {
        noteFocusInside(window);
        window->Enable(false);
    }
}

void letGo(wxWindow* window)
{
    auto it = findHeld(window);
    if (it == heldTable().end() || --it->count > 0)
        return;
    const bool wasEnabled = it->wasEnabled;
    heldTable().erase(it);
    if (wasEnabled)
        window->Enable(true);
    giveBackLostFocus();
}

} // namespace

WindowDisabler::WindowDisabler(wxWindow* window)
{
    Add(window);
}

WindowDisabler::WindowDisabler(std::initializer_list<wxWindow*> windows)
{
    for (wxWindow* window : windows)
        Add(window);
}

WindowDisabler WindowDisabler::AllTopLevel(const wxWindow* except)
{
    WindowDisabler disabler;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != except && !window->IsBeingDeleted())
            disabler.Add(window);
    return disabler;
}

WindowDisabler::WindowDisabler(WindowDisabler&& other) noexcept : m_windows(std::move(other.m_windows))
{
    other.m_windows.clear();
}

WindowDisabler& WindowDisabler::operator=(WindowDisabler&& other) noexcept
{
    if (this != &other) {
        Release();
        m_windows = std::move(other.m_windows);
        other.m_windows.clear();
    }
    return *this;
}

WindowDisabler::~WindowDisabler()
{
    Release();
}

void WindowDisabler::Add(wxWindow* window)
{
    if (!window)
        return;
    for (const wxWeakRef<wxWindow>& held : m_windows)
        if (held.get() == window)
            return;
    m_windows.emplace_back(window);
    take(window);
}

void WindowDisabler::Release()
{
    // Last taken, first given back.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (wxWindow* window = it->get())
            letGo(window);
    m_windows.clear();
}

int WindowDisabler::HoldCount(const wxWindow* window)
{
    auto it = findHeld(window);
    return it == heldTable().end() ? 0 : it->count;
}

} // namespace qm
