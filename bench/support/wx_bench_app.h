#pragma once
// wx with a GUI application object, made once for a benchmark program that
// draws windows (it needs a display: xvfb-run). False without a display.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

namespace qm::bench {

inline bool initBenchWx(const char* programName)
{
    static bool ok = [programName] {
        setenv("GDK_BACKEND", "x11", 0);
        setenv("NO_AT_BRIDGE", "1", 1);
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(programName), nullptr};
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

} // namespace qm::bench
