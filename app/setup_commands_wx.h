#pragma once
// The Tool menu's "Project Setup" and "System Setup": each opens its dialog
// (app/setup_dlg_wx.h) over the scene and applies what OK gives.

class CScene;
class wxWindow;

namespace qm {

class CommandRouter;
class SizePresets;

// Binds both commands; the presets live as long as the binding.
void BindSetupCommands(CommandRouter& commands, wxWindow* parent, CScene& scene, SizePresets& presets,
                       int screenHeight);

} // namespace qm
