#include "app/sketchloom_app_wx.h"
#include "platform/heap_policy.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(CSketchloomApp);

int main(int argc, char** argv)
{
    // Before anything is allocated or any thread runs.
    qm::restartWithLargePageHeap();
    qm::PreferX11Backend();
    return wxEntry(argc, argv);
}
