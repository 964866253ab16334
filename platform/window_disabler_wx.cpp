#include "platform/window_disabler_wx.h"

#include <wx/toplevel.h>

#include <algorithm>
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
    if (held.wasEnabled)
        window->Enable(false);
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
