#pragma once
// The shell's own menu commands, bound to the main window's router in one
// place: the canvas window's toggle ("Scene", no menu item), the default
// layout (32958, no menu item), Help > "&Help File", "&Visit homepage->",
// "&Support" and "&About Quillmarrow...", and the "&Capture" menu. What
// they reach beyond the main window (the help viewer, the screen grabber,
// the pick overlay, the About dialog) can be replaced, so that tests run
// them without a display's help window or screen.

#include "app/help_book_wx.h"
#include "app/commands/screen_capture.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCanvasWnd;
class CMainFrame;
class CScene;
class wxWindow;

namespace qm {

struct ShellCommandsContext
{
    CMainFrame* frame = nullptr;
    CScene* scene = nullptr;
    CCanvasWnd* canvas = nullptr;
    // The program folder: "Help/" and "RZVDefault.ini" lie there.
    std::string programFolder;
    // Each left empty takes the program's own.
    HelpBook::MakeViewer makeHelpViewer;
    std::unique_ptr<ScreenGrabber> grabber;
    std::unique_ptr<ScreenPicker> picker;
    std::unique_ptr<CaptureWindows> captureWindows;
    std::function<void()> showAbout;
};

class ShellCommands
{
public:
    // Binds the commands to the frame's router.
    explicit ShellCommands(ShellCommandsContext context);
    // Unbinds them while the frame stands.
    ~ShellCommands();
    ShellCommands(const ShellCommands&) = delete;
    ShellCommands& operator=(const ShellCommands&) = delete;

    HelpBook& Help() { return m_help; }
    // The layout of "RZVDefault.ini" read through a second settings file
    // (the user's "RZV.ini" is neither read nor written); false, reported,
    // when the file or its layout is missing or unreadable.
    bool RestoreDefaultLayout();
    // One capture of the kind; the paint object added, or null.
    CPainterObject* Capture(CaptureKind kind);

private:
    void bind();

    ShellCommandsContext m_context;
    wxWeakRef<CMainFrame> m_frame;
    HelpBook m_help;
};

// The modal About dialog over parent.
void ShowAboutDialog(wxWindow* parent);
// The default layout file of a program folder.
std::string DefaultLayoutPath(const std::string& programFolder);

} // namespace qm
