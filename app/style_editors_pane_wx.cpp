/*
 * Makes the Eye & Light and shadow-cast dialogs as a pair, publishes them through
 * InstallStyleEditors and takes them down again.
 */
#include "app/style_editors_pane_wx.h"

#include "app/main_frame_wx.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/light_ids.h"
#include "ui/light/shadow_cast_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

namespace qm {

void CreateStyleEditors(CMainFrame& frame, wxWindow* palette, wxWindow* attribute, wxWindow* canvas)
{
    auto* eyeLight = new CEyeLightDlg;
    auto* shadowCast = new CShadowCastDlg;
    // Both or neither: if one cannot be created, both are destroyed and nothing is installed.
    if (!eyeLight->Create(&frame) || !shadowCast->Create(&frame)) {
        eyeLight->Destroy();
        shadowCast->Destroy();
        return;
    }
    eyeLight->SetBlockedWindow(BlockedWindow::ToolPalette, palette);
    eyeLight->SetBlockedWindow(BlockedWindow::AttributeWindow, attribute);
    eyeLight->SetBlockedWindow(BlockedWindow::Canvas, canvas);
    InstallStyleEditors(eyeLight, shadowCast);
}

void DestroyStyleEditors()
{
    CEyeLightDlg* eyeLight = GetEyeLightDlg();
    CShadowCastDlg* shadowCast = GetShadowCastDlg();
    // The pointers were fetched above because this clears them; from here on the getters no longer
    // hand out dialogs about to be destroyed.
    InstallStyleEditors(nullptr, nullptr);
    // A run still going ends first (its target page is going too).
    if (eyeLight) {
        eyeLight->EndRun(kEditorCancel);
        eyeLight->Destroy();
    }
    if (shadowCast) {
        // A modal dialog has to leave its loop before it goes; its caller sees a cancel.
        if (shadowCast->IsModal())
            shadowCast->EndModal(wxID_CANCEL);
        shadowCast->Destroy();
    }
}

} // namespace qm
