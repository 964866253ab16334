#include "ui/light/style_editors_wx.h"

namespace {

// The instances of the running program; UI thread only.
struct Editors
{
    CEyeLightDlg* eyeLight = nullptr;
    CShadowCastDlg* shadowCast = nullptr;
};

Editors& editors()
{
    static Editors instance;
    return instance;
}

} // namespace

CEyeLightDlg* GetEyeLightDlg()
{
    return editors().eyeLight;
}

CShadowCastDlg* GetShadowCastDlg()
{
    return editors().shadowCast;
}

namespace qm {

void InstallStyleEditors(CEyeLightDlg* eyeLight, CShadowCastDlg* shadowCast)
{
    editors() = Editors{eyeLight, shadowCast};
}

} // namespace qm
