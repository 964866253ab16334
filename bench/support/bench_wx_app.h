#pragma once
// wx with a GUI application object for a benchmark program that measures
// windows: made on the first call (the X11 back-end, no accessibility
// bus), kept for the program. False without a display.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

namespace qm::bench {

inline bool initBenchWx()
{
    static bool ok = [] {
        setenv("GDK_BACKEND", "x11", 0);
        setenv("NO_AT_BRIDGE", "1", 1);
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "qm_bench";
        static char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

} // namespace qm::bench
