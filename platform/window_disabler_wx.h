#pragma once
// Nesting-safe temporary disabling of windows: the one way the program
// turns windows off while something runs (an import, a render, a modal
// editor that must leave some windows usable) and back on afterwards.
//
// Every holder counts on each window it disables. A window is disabled when
// its first holder takes it and gets back exactly the state it had then when
// its last holder lets go, whatever order holders are released in; a window
// that was already disabled before the first holder stays disabled. Plain
// wxWindowDisabler does not nest: an inner one skips windows that are off,
// and an outer one released first turns on windows an inner one still needs
// off.
//
//     {
//         qm::WindowDisabler off = qm::WindowDisabler::AllTopLevel();
//         ...long work, with the windows repainting...
//     } // every window is as it was
//
//     // A modal editor that leaves its owner usable: only these go off.
//     qm::WindowDisabler off({canvas, attributeWindow, palette});
//
// The keyboard focus comes back too: the toolkit drops the focus of a window
// it disables, and a top-level window whose focus was dropped gets no key
// at all (the function keys among them) until the user clicks into it. So
// the widget that had the focus inside a window when the window was first
// held gets it back once nothing holds it off any longer, unless its
// top-level window has found another focus meanwhile.
//
// UI thread only. A window destroyed while held is forgotten.

#include <wx/window.h>
// After the window header, which brings what wx's weak reference needs.
#include <wx/weakref.h>

#include <initializer_list>
#include <vector>

namespace qm {

class WindowDisabler
{
public:
    // Holds nothing.
    WindowDisabler() = default;
    // Holds the window (null: nothing).
    explicit WindowDisabler(wxWindow* window);
    // Holds each of the windows (nulls are skipped).
    WindowDisabler(std::initializer_list<wxWindow*> windows);
    // Every top-level window of the program but except (which may be null),
    // like wxWindowDisabler.
    static WindowDisabler AllTopLevel(const wxWindow* except = nullptr);

    WindowDisabler(WindowDisabler&& other) noexcept;
    WindowDisabler& operator=(WindowDisabler&& other) noexcept;
    WindowDisabler(const WindowDisabler&) = delete;
    WindowDisabler& operator=(const WindowDisabler&) = delete;
    // Release().
    ~WindowDisabler();

    // Holds one more window; a window this holder already holds is not
    // counted twice.
    void Add(wxWindow* window);
    // Lets go of every window held; each window whose count drops to zero
    // gets back the state it had when first held.
    void Release();

    // How many holders hold the window now (0 when none).
    static int HoldCount(const wxWindow* window);

private:
    // Weak: a window destroyed while held drops out of the holder too.
    std::vector<wxWeakRef<wxWindow>> m_windows;
};

} // namespace qm
