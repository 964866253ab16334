/*
 * Holds the process-wide receiver of picked brushes and the brush library, both tied to weak
 * window references.
 */
#include "ui/controls/brush_target_wx.h"

#include "render/brushes/paint_brush.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace {

// Process-wide, as the picking is (UI thread only).
wxWeakRef<wxWindow>& targetRef()
{
    static wxWeakRef<wxWindow> target;
    return target;
}

struct LibraryRef
{
    wxWeakRef<wxWindow> window;
    // A plain pointer, usable only while the weak reference beside it still finds the window.
    qm::BrushLibraryWindow* library = nullptr;
};

LibraryRef& libraryRef()
{
    static LibraryRef ref;
    return ref;
}

} // namespace

void SetBrushTargetWnd(wxWindow* window)
{
    targetRef() = window;
}

wxWindow* GetBrushTargetWnd()
{
    return targetRef().get();
}

namespace qm {

void SetBrushLibrary(BrushLibraryWindow* library)
{
    libraryRef().library = library;
    // The window is asked for once, at registration; if it is null then, GetBrushLibrary returns
    // null.
    libraryRef().window = library ? library->LibraryWindow() : nullptr;
}

BrushLibraryWindow* GetBrushLibrary()
{
    const LibraryRef& ref = libraryRef();
    return ref.window ? ref.library : nullptr;
}

void SendPickedBrush(wxWindow* target, wxWindow* from, int fromId, const CPaintBrush& brush)
{
    if (!target)
        return;
    // The target gets a pointer to this local copy, so it cannot alter the caller's brush.
    CPaintBrush copy(brush);
    SendNotify(target, from, fromId, NTF_BRUSH_PICKED, {}, &copy);
}

} // namespace qm
