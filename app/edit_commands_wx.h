#pragma once
// The edit command table bound to the main window: every command of the
// table that the program can carry out goes into the window's command
// router over the process's picture (GetScene), with its menu rule. The
// host the commands reach the canvas window, the file dialogs and the
// clipboard through lives as long as the returned object.

#include "app/commands/edit_commands.h"

#include <memory>

class CMainFrame;

namespace qm {

// Binds the commands; they are unbound when the returned host goes (while
// the frame still exists).
std::unique_ptr<EditCommandHost> BindEditCommands(CMainFrame& frame);

} // namespace qm
