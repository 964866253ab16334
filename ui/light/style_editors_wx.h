#pragma once
// The program's one Eye & Light dialog and one shadow-cast dialog, made at
// start-up (the application installs them) and destroyed at exit. The
// Decoration window's pages reach them here.

class CEyeLightDlg;
class CShadowCastDlg;

// Null until installed (and after the application took them down).
CEyeLightDlg* GetEyeLightDlg();
CShadowCastDlg* GetShadowCastDlg();

namespace qm {
// Installs the instances (nulls uninstall); the caller keeps ownership.
void InstallStyleEditors(CEyeLightDlg* eyeLight, CShadowCastDlg* shadowCast);
} // namespace qm
