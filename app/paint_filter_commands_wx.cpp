/*
 * Connects the paint filters to the main window. The constructor fills one run context, registers
 * the filters with it when the registry is empty, then builds the menu and binds a command for
 * each id in the filter range. The destructor takes those bindings back.
 */
#include "app/paint_filter_commands_wx.h"

#include "app/core/app_ids.h"
#include "app/main_frame_wx.h"
#include "app/main_status_bar_wx.h"
#include "filters/framework/filter_framework_wx.h"
#include "filters/list/filter_list.h"

#include <wx/msgdlg.h>

namespace qm {

PaintFilterCommands::PaintFilterCommands(CMainFrame& frame, CScene& scene, CFilterRegistry& registry,
                                         wxEvtHandler& previewTarget, ToolSessionGate* gate,
                                         FilterDialogFactory* dialogs)
    : m_frame(&frame), m_context(std::make_unique<FilterRunContext>())
{
    m_context->scene = &scene;
    m_context->sessionGate = gate;
    m_context->showMessage = [](const std::string& text) {
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(kAppTitle), wxOK | wxICON_EXCLAMATION);
    };
    m_context->makeUiPass = [] {
        return MakeEscapeWatchHooks([](const char* text) { GetStatusProgress()->SetStatusText(text); });
    };
    // The previews refer to the context, so m_previews is declared after it and is destroyed
    // first.
    m_previews = std::make_unique<FilterPreviewEvents>(previewTarget, *m_context);
    if (registry.GetCount() == 0)
        RegisterPaintFilters(registry, *m_context, dialogs);
    if (wxMenu* menu = frame.GetPaintFilterMenu())
        FillPaintFilterMenu(*menu, registry.BuildMenu());
    for (int id = kFilterCommandFirst; id <= kFilterCommandLast; ++id) {
        // Both callbacks hold references to the registry, and the second one to the scene, so they
        // must be unbound before either goes.
        frame.Commands().bind(
            id, [&registry, id] { registry.RunCommand(id); },
            [&registry, &scene, id] { return registry.IsAvailable(id) && GetSelectedPainter(scene) != nullptr; });
    }
}

PaintFilterCommands::~PaintFilterCommands()
{
    // The weak reference is null once the frame is destroyed, and its command router went with it.
    if (!m_frame)
        return;
    for (int id = kFilterCommandFirst; id <= kFilterCommandLast; ++id)
        m_frame->Commands().unbind(id);
}

} // namespace qm
