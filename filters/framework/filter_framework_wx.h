#pragma once
// The wx side of the filter framework: the event that carries a finished
// preview from the worker to the UI thread, the filter entries of the
// "&Paint Filter" menu, and the Esc watch of a long pass on the UI thread.

#include "filters/framework/filter_registry.h"
#include "filters/framework/filter_run.h"

#include <wx/event.h>
#include <wx/weakref.h>

#include <functional>

class wxMenu;

namespace qm {

// Posted by the worker; its payload is the run serial and the generation.
wxDECLARE_EVENT(EVT_FILTER_PREVIEW, wxThreadEvent);

struct FilterPreviewPost
{
    uint64_t serial = 0;
    uint64_t generation = 0;
};

// While it lives, the worker's posts go to target (the canvas window) as
// EVT_FILTER_PREVIEW, and target hands them to the context's run. The
// context must outlive it; the target may go first (the binding goes with it).
class FilterPreviewEvents
{
public:
    FilterPreviewEvents(wxEvtHandler& target, FilterRunContext& context);
    // Posts still queued are not handed on any more.
    ~FilterPreviewEvents();
    FilterPreviewEvents(const FilterPreviewEvents&) = delete;
    FilterPreviewEvents& operator=(const FilterPreviewEvents&) = delete;

private:
    void onPreview(wxThreadEvent& event);

    wxWeakRef<wxEvtHandler> m_target;
    FilterRunContext& m_context;
};

// The filter items into the "&Paint Filter" popup: the "Color" submenu (its
// first item) loses its placeholder and takes the level-1 items, the popup
// the level-0 items behind "Color".
void FillPaintFilterMenu(wxMenu& paintFilter, const FilterMenuLayout& layout);

// Hooks of a final pass on the UI thread: the hint in the status bar, the
// pending paint events pumped (user input waits, so nothing can change the
// scene under the pass) and Esc, which stops the pass once pressed.
FilterPassHooks MakeEscapeWatchHooks(std::function<void(const char* text)> setStatusText);

} // namespace qm
