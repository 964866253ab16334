#include "app/sketchloom_app_wx.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(CSketchloomApp);

int main(int argc, char** argv)
{
    qm::PreferX11Backend();
    return wxEntry(argc, argv);
}
