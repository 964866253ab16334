#pragma once
// The application: start-up builds the program in a fixed order (one
// instance per user, the display test, the settings file, the splash, the
// document manager, the main window, the canvas window, the command line),
// and shut-down takes it down again writing what the next run reads.

#include "app/core/display_check.h"
#include "app/main_frame_wx.h"
#include "platform/single_instance.h"
#include "scene/undo/focus_keeper_wx.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

class CBrushStyleDlg;
class CDecorationDlg;
class CCanvasWnd;
class CColorAndTextureDlg;
class CObjectListDlg;
class CToolDlg;

namespace qm {
class EditCommandHost;
class FocusToCanvas;
class KeyFilter;
class ShellCommands;
class FilterDialogs;
class PaintFilterCommands;
class SketchloomDocManager;
class SizePresets;
class ToolContext;
class WxImageFileCommandHost;
} // namespace qm

class CSketchloomApp : public wxApp, public qm::MainFrameOwner
{
public:
    CSketchloomApp();
    ~CSketchloomApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // The splash closes at the first click or key press and takes it.
    int FilterEvent(wxEvent& event) override;

    // Deletes the tool windows (the canvas window among them); a second
    // call finds nothing left to delete.
    void DeleteToolWindows() override;
    void MainFrameGoes() override;
    void OpenDocumentFile(const std::string& path) override;
    void ImportImageFiles(const std::vector<std::string>& paths) override;

    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    CCanvasWnd* GetCanvasWnd() const { return m_canvasWnd; }
    // The screen size found at start (the project setup limits the output
    // height by it).
    const qm::DisplayCheck& GetDisplay() const { return m_display; }

private:
    bool takeInstanceLock();
    void checkDisplay();
    void openProfile();
    void createDocManager();
    void createDocument();
    // Every command of the menu bar, binder by binder in menu order.
    void bindCommands();
    void bindImageFileCommands();
    // File New's "Project Setup" for the new picture.
    void setUpNewPicture();
    void restoreViewTransform();
    void createTools();
    void deleteTools();
    void restoreCanvasPlacement();
    void bindShellCommands();
    void registerFileType();
    void tellUser(const std::string& text);
    // The function keys' commands run once the key's own event is done.
    void runFunctionKeyCommand(int command);
    // The menus' keys: whether they act in a top-level window now, and a
    // key's command run as its menu item runs it.
    bool menuKeysActIn(const wxWindow* topLevel) const;
    void runMenuKeyCommand(int command);
    void installKeyFilter();

    std::unique_ptr<qm::SingleInstanceLock> m_instance;
    std::unique_ptr<qm::SketchloomDocManager> m_docManager;
    CMainFrame* m_mainFrame = nullptr;
    CCanvasWnd* m_canvasWnd = nullptr;
    // What the tools work with, the canvas being the window they drag on.
    std::unique_ptr<qm::ToolContext> m_toolContext;
    // The "Tool" palette window: it builds the tools and deletes them. Weak:
    // a main window destroyed without closing takes the palette with it.
    wxWeakRef<CToolDlg> m_toolDlg;
    CObjectListDlg* m_objectList = nullptr;
    // The "Color And Texture" window: the current fill style.
    CColorAndTextureDlg* m_colorWindow = nullptr;
    // The "Brush Style" window: the brush library.
    CBrushStyleDlg* m_brushStyle = nullptr;
    // The "Decoration" window: the selected object's decorations.
    CDecorationDlg* m_decoration = nullptr;
    // The function keys from any window, and the wheel's rules.
    std::unique_ptr<qm::KeyFilter> m_keyFilter;
    // The focus of a window that goes comes to the canvas.
    std::unique_ptr<qm::FocusToCanvas> m_focusToCanvas;
    // View > "Scene" and the default layout, Help, About and Capture.
    std::unique_ptr<qm::ShellCommands> m_shellCommands;
    // The edit commands' link to the canvas window, dialogs and clipboard.
    std::unique_ptr<qm::EditCommandHost> m_editCommands;
    // The filters' dialogs outlive the commands that run them.
    std::unique_ptr<qm::FilterDialogs> m_filterDialogs;
    std::unique_ptr<qm::PaintFilterCommands> m_filterCommands;
    // The image open and export commands' dialogs and document link.
    std::unique_ptr<qm::WxImageFileCommandHost> m_imageCommands;
    // "Project Setup"'s canvas sizes for the run.
    std::unique_ptr<qm::SizePresets> m_sizePresets;
    qm::DisplayCheck m_display;
    std::string m_commandLineFile;
    // The last run's zoom and pan were taken at start-up.
    bool m_viewRestored = false;
    // The window with the keyboard focus, given it back after each undo.
    qm::WxFocusKeeper m_focusKeeper;
};

wxDECLARE_APP(CSketchloomApp);

namespace qm {
// GTK on a Wayland desktop: the program draws through GLX, so it asks for
// the X11 back-end (XWayland) unless the user chose one.
void PreferX11Backend();
} // namespace qm
