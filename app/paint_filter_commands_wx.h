#pragma once
// The paint filters in the main window: the registry filled from the filter
// list, the filter items of the "&Paint Filter" popup, the filter commands
// (30000 to 30030) routed to the registry and enabled only while a paint
// object is selected and the filter can run, the worker's previews taken in
// by the canvas window, and the Esc watch of the final pass.

#include "filters/framework/filter_registry.h"
#include "filters/framework/filter_run.h"

#include <wx/weakref.h>

#include <memory>

class CMainFrame;
class CScene;
class wxEvtHandler;

namespace qm {

class FilterDialogFactory;
class FilterPreviewEvents;
class ToolSessionGate;

class PaintFilterCommands
{
public:
    // Registers the filters into an empty registry (an already filled one is
    // used as it is), fills the frame's filter menu and binds the commands.
    // Previews are posted to previewTarget; gate (may be null) counts each
    // run as a session. The scene, registry and gate must outlive this
    // object; the frame and the target may go first.
    PaintFilterCommands(CMainFrame& frame, CScene& scene, CFilterRegistry& registry, wxEvtHandler& previewTarget,
                        ToolSessionGate* gate, FilterDialogFactory* dialogs = nullptr);
    // Unbinds the commands (from a frame that still stands).
    ~PaintFilterCommands();
    PaintFilterCommands(const PaintFilterCommands&) = delete;
    PaintFilterCommands& operator=(const PaintFilterCommands&) = delete;

    FilterRunContext& Context() { return *m_context; }

private:
    wxWeakRef<CMainFrame> m_frame;
    std::unique_ptr<FilterRunContext> m_context;
    std::unique_ptr<FilterPreviewEvents> m_previews;
};

} // namespace qm
