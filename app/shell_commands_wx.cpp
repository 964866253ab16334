/*
 * Binds a group of menu commands to the main frame's router and carries them out. The constructor
 * first fills every empty service in the context with the program's own, then binds handlers that
 * capture this object. Triggered commands therefore go from the router into the object, which
 * passes them on to the help book, the dock layout, the capture code or the About dialog. The
 * destructor takes the handlers out again if the frame still exists.
 */
#include "app/shell_commands_wx.h"

#include "app/about_dlg_wx.h"
#include "app/core/app_ids.h"
#include "app/canvas_wnd_wx.h"
#include "app/capture_overlay_wx.h"
#include "app/docked_pane_wx.h"
#include "app/main_frame_wx.h"
#include "app/screen_capture_wx.h"
#include "platform/error_report.h"
#include "platform/profile_wx.h"
#include "platform/screen_grabber_wx.h"
#include "scene/scene.h"

namespace qm {
namespace {

// The destructor unbinds exactly these ids. A command added to bind() must be listed here too, or
// the router keeps a handler that points to a destroyed object.
constexpr int kBoundCommands[] = {
    kCmdViewScene, kCmdRestoreDefaultLayout, kCmdHelpFile,      kCmdVisitHomepage, kCmdSupport,
    kCmdAbout,     kCmdCaptureDesktop,       kCmdCaptureWindow, kCmdCaptureRegion};

// The program's own parts for what the context leaves empty.
ShellCommandsContext withDefaults(ShellCommandsContext c)
{
    // The lambdas below copy this pointer; a reference to c would dangle once this function
    // returns.
    CMainFrame* frame = c.frame;
    if (!c.makeHelpViewer)
        c.makeHelpViewer = [frame] { return MakeHtmlHelpViewer(frame); };
    if (!c.grabber)
        c.grabber = MakeX11ScreenGrabber();
    if (!c.picker)
        c.picker = std::make_unique<WxScreenPicker>();
    if (!c.captureWindows)
        c.captureWindows = std::make_unique<WxCaptureWindows>([frame] { return ProgramTopLevelWindows(frame); });
    if (!c.showAbout)
        c.showAbout = [frame] { ShowAboutDialog(frame); };
    return c;
}

} // namespace

std::string DefaultLayoutPath(const std::string& programFolder)
{
    return programFolder + "/" + kDefaultProfileFileName;
}

void ShowAboutDialog(wxWindow* parent)
{
    CAboutDlg dialog(parent);
    dialog.ShowModal();
}

// Members are initialised in declaration order, so m_context must stay declared first: m_frame and
// m_help read from it, the parameter having been moved from.
ShellCommands::ShellCommands(ShellCommandsContext context)
    : m_context(withDefaults(std::move(context))), m_frame(m_context.frame),
      m_help(HelpBookPath(m_context.programFolder), m_context.makeHelpViewer)
{
    bind();
}

ShellCommands::~ShellCommands()
{
    // The weak reference turns null when the frame is destroyed, whereas the raw pointer in
    // m_context would not.
    if (CMainFrame* frame = m_frame.get())
        for (int id : kBoundCommands)
            frame->Commands().unbind(id);
}

void ShellCommands::bind()
{
    CMainFrame& frame = *m_context.frame;
    CommandRouter& commands = frame.Commands();
    // The canvas window: shown or hidden like the docked tool windows.
    if (CCanvasWnd* canvas = m_context.canvas)
        BindPaneToggle(frame, kCmdViewScene, *canvas,
                       [canvas](bool visible) { canvas->GetSceneView().SetPlacementVisible(visible ? 1 : 0); });
    commands.bind(kCmdRestoreDefaultLayout, [this] { RestoreDefaultLayout(); });
    commands.bind(kCmdHelpFile, [this] { m_help.Show(kHelpContentsPage); });
    // The product's pages are pages of the book: the program needs no
    // network to show them.
    commands.bind(kCmdVisitHomepage, [this] { m_help.Show(kHelpHomePage); });
    commands.bind(kCmdSupport, [this] { m_help.Show(kHelpSupportPage); });
    commands.bind(kCmdAbout, [this] { m_context.showAbout(); });
    commands.bind(kCmdCaptureDesktop, [this] { Capture(CaptureKind::Desktop); });
    commands.bind(kCmdCaptureWindow, [this] { Capture(CaptureKind::Window); });
    commands.bind(kCmdCaptureRegion, [this] { Capture(CaptureKind::Region); });
}

bool ShellCommands::RestoreDefaultLayout()
{
    const std::string path = DefaultLayoutPath(m_context.programFolder);
    const std::unique_ptr<Profile> layout = OpenReadOnlyFileProfile(path);
    // A file that does not open and a missing key both end as an empty string, so one report
    // covers both.
    const std::string perspective = layout ? layout->GetString(kLayoutSection, kLayoutPerspectiveKey, "") : "";
    if (perspective.empty()) {
        ReportError("The default layout \"" + path + "\" is missing.");
        return false;
    }
    // A non-empty perspective implies a non-null layout. Without the key the status bar is shown,
    // since the default is 1.
    const bool statusBar = layout->GetInt(kLayoutSection, kLayoutStatusBarKey, 1) != 0;
    if (!m_context.frame->ApplyDockLayout(perspective, statusBar)) {
        ReportError("The default layout \"" + path + "\" cannot be read.");
        return false;
    }
    return true;
}

CPainterObject* ShellCommands::Capture(CaptureKind kind)
{
    // Without a scene nothing is captured. The services dereferenced below were filled in by
    // withDefaults() where the caller left them empty.
    if (!m_context.scene)
        return nullptr;
    return CaptureScreen(kind, *m_context.scene, *m_context.captureWindows, *m_context.grabber, *m_context.picker);
}

} // namespace qm
