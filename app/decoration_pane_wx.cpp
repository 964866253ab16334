/*
 * Makes, binds, restores and takes down the "Decoration" window. The caller holds the pointer that
 * CreateDecorationWindow returns and hands it to the other functions; the View command keeps a
 * plain pointer to the same window, so DestroyDecorationWindow has to run while the frame and its
 * router still exist.
 */
#include "app/decoration_pane_wx.h"

#include "app/main_frame_wx.h"
#include "platform/command_ids.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "scene/scene_view_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"
#include "ui/favourite/favorate_style_dlg_wx.h"
#include "ui/favourite/favourite_ids.h"

namespace qm {

CDecorationDlg* CreateDecorationWindow(CMainFrame& frame, CScene& scene, wxWindow* attribute)
{
    auto* window = new CDecorationDlg(&scene);
    // The window is made in two steps, so a failed Create leaves an object that has to be deleted
    // here.
    if (!window->Create(&frame, attribute, GetDataDir() + kFavouriteStyleFile)) {
        delete window;
        ReportError("The \"Decoration\" window could not be made.");
        return nullptr;
    }
    return window;
}

void BindDecorationToggle(CMainFrame& frame, CDecorationDlg& window)
{
    CDecorationDlg* shown = &window;
    frame.Commands().bind(
        kCmdViewDecoration, [shown] { shown->Toggle(); }, {}, [shown] { return shown->IsShown(); });
}

void RestoreDecorationWindow(CDecorationDlg& window)
{
    // The favourites part may be absent, and the placement is restored all the same.
    if (CFavorateStyleDlg* favourites = window.GetFavourites())
        favourites->RebuildThumbnails();
    WxPlacementWindow placement(window);
    window.GetSceneView().AttachWindow(placement, nullptr, "");
}

void DestroyDecorationWindow(CMainFrame& frame, CDecorationDlg*& window)
{
    if (!window)
        return;
    // The bound command holds the window's address, so it has to go before the window does.
    frame.Commands().unbind(kCmdViewDecoration);
    // Deleted at once rather than at the next idle time: its scene view
    // leaves the scene, which goes soon after.
    delete window;
    // The caller's own pointer is cleared through the reference, which makes a second call do
    // nothing.
    window = nullptr;
}

} // namespace qm
