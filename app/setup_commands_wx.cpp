/*
 * Connects the two setup commands to their modal dialogs. Project Setup works on a copy of the
 * settings and applies it after OK, while System Setup is given the scene itself.
 */
#include "app/setup_commands_wx.h"

#include "app/core/command_router.h"
#include "app/commands/setup_dialogs.h"
#include "app/setup_dlg_wx.h"
#include "platform/command_ids.h"
#include "scene/scene.h"

namespace qm {

void BindSetupCommands(CommandRouter& commands, wxWindow* parent, CScene& scene, SizePresets& presets, int screenHeight)
{
    // The handlers run long after this call, so they copy addresses; capturing the references by
    // value would copy the scene and the presets.
    CScene* picture = &scene;
    SizePresets* list = &presets;
    commands.bind(kCmdProjectSetup, [parent, picture, list, screenHeight] {
        CProjectSetupDlg dialog(parent, *list, screenHeight);
        dialog.SetSettings(picture->GetProjectSet());
        if (dialog.ShowModal() != wxID_OK)
            return;
        CProjectSet settings;
        dialog.GetSettings(settings);
        applyProjectSettings(*picture, settings);
    });
    commands.bind(kCmdSystemSetup, [parent, picture] {
        CSystemSetupDlg dialog(parent, *picture);
        if (dialog.ShowModal() == wxID_OK)
            applySystemSettings(*picture);
    });
}

} // namespace qm
