/*
 * Creates the object list window as a dock pane and hands its toggling and removal to the shared
 * pane helpers. Binding the View command is a separate call, to be made once the window exists.
 * Each toggle path passes a callback that lets the window note its new visibility, which creation
 * reads back to decide whether the pane starts shown.
 */
#include "app/object_list_pane_wx.h"

#include "app/core/app_ids.h"
#include "app/docked_pane_wx.h"
#include "app/core/main_menu.h"
#include "app/main_frame_wx.h"
#include "platform/error_report.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "ui/object_list/object_list_dlg_wx.h"
#include "ui/object_list/object_list_ids.h"

#include <wx/aui/framemanager.h>

namespace qm {

CObjectListDlg* CreateObjectListPane(CMainFrame& frame, CScene& scene)
{
    auto* window = new CObjectListDlg;
    window->AttachScene(&scene);
    window->SetToolTipSource([](int command) { return std::string(commandHint(command)); });
    if (!window->Create(&frame)) {
        window->Destroy();
        ReportError("The \"Object List\" window could not be made.");
        return nullptr;
    }
    // The dock manager finds panes by name when it loads a stored layout, so changing this name
    // would lose the pane's saved place.
    frame.GetDockManager().AddPane(window, wxAuiPaneInfo()
                                               .Name(kObjectListCaption)
                                               .Caption(kObjectListCaption)
                                               .Right()
                                               .BestSize(window->GetTemplateSize())
                                               .MinSize(wxSize(120, 120))
                                               .Show(window->WasVisible()));
    frame.GetDockManager().Update();
    return window;
}

void BindObjectListToggle(CMainFrame& frame, CObjectListDlg& window)
{
    // The callback refers to the window itself, so the window must live as long as the binding.
    BindPaneToggle(frame, kCmdViewObjectList, window, [&window](bool visible) { window.NoteVisible(visible); });
}

void DestroyObjectListPane(CMainFrame& frame, CObjectListDlg*& window)
{
    if (!window)
        return;
    DestroyPane(frame, kCmdViewObjectList, *window);
    window = nullptr;
}

void ToggleObjectListPane(CMainFrame& frame, CObjectListDlg& window)
{
    TogglePane(frame, window, [&window](bool visible) { window.NoteVisible(visible); });
}

} // namespace qm
