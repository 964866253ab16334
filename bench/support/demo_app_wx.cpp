/*
 * Gives wx its application object before entering the main loop, so the frame factory runs only
 * after wx is initialised and the options are scanned.
 */
#include "bench/support/demo_app_wx.h"

#include "ui/controls/control_classes_wx.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdlib>

namespace qm::bench {

namespace {

class DemoApp : public wxApp
{
public:
    explicit DemoApp(std::function<wxFrame*(bool)> makeFrame) : m_makeFrame(std::move(makeFrame)) {}

    bool OnInit() override
    {
        // The demo reads its own options (no wx command-line parsing).
        RegisterControlClasses();
        bool openMenu = false;
        // Starts at 1 to skip the program name; one match anywhere is enough.
        for (int i = 1; i < argc; ++i)
            openMenu = openMenu || argv[i] == wxString("--menu");
        m_makeFrame(openMenu)->Show();
        return true;
    }

private:
    std::function<wxFrame*(bool)> m_makeFrame;
};

} // namespace

int RunDemo(int argc, char** argv, std::function<wxFrame*(bool openMenu)> makeFrame)
{
    // The 0 keeps a value already in the environment; wxEntry must come later, since it starts the
    // toolkit.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new DemoApp(std::move(makeFrame)));
    return wxEntry(argc, argv);
}

} // namespace qm::bench
