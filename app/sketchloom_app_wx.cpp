#include "app/sketchloom_app_wx.h"

#include "app/app_hooks_wx.h"
#include "app/core/app_ids.h"
#include "app/brush_style_pane_wx.h"
#include "app/canvas_wnd_wx.h"
#include "app/color_window_pane_wx.h"
#include "app/decoration_pane_wx.h"
#include "app/document_commands_wx.h"
#include "app/edit_commands_wx.h"
#include "app/focus_to_canvas_wx.h"
#include "app/image_file_commands_wx.h"
#include "app/key_filter_wx.h"
#include "app/main_status_bar_wx.h"
#include "app/object_list_pane_wx.h"
#include "app/paint_filter_commands_wx.h"
#include "filters/dialogs/filter_dialogs_wx.h"
#include "app/picture_output.h"
#include "app/setup_commands_wx.h"
#include "app/setup_dlg_wx.h"
#include "app/shell_commands_wx.h"
#include "app/sketchloom_doc_wx.h"
#include "app/splash_dlg_wx.h"
#include "app/style_editors_pane_wx.h"
#include "app/tool_palette_pane_wx.h"
#include "app/work_progress_dialog_wx.h"
#include "geometry/scene_form.h"
#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/error_report_wx.h"
#include "platform/file_watch_event_wx.h"
#include "platform/file_watcher.h"
#include "platform/heap_policy.h"
#include "platform/profile_wx.h"
#include "platform/screen_color_wx.h"
#include "platform/tablet_device_wx.h"
#include "platform/tablet_input.h"
#include "platform/terminate_signal_wx.h"
#include "render/decorations/decoration_set.h"
#include "scene/clipboard_wx.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/scene_view_wx.h"
#include "scene/undo/command_manager.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/tool_context.h"
#include "tools/tool_dlg_wx.h"
#include "ui/brush/brush_style_dlg_wx.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_bar_ctrl_wx.h"
#include "ui/color/palette_material.h"
#include "ui/controls/control_classes_wx.h"
#include "ui/controls/typed_field_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"

#include <cstdlib>
#include <gtk/gtk.h>
#include <wx/aui/floatpane.h>
#include <wx/cmdline.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace qm {

void PreferX11Backend()
{
    setenv("GDK_BACKEND", "x11", /*overwrite=*/0);
}

} // namespace qm

namespace {

// The profile section of the recent-file list.
constexpr const char* kRecentFileSection = "/Recent File List";
// The canvas size of the default project settings, until the scene's
// project settings give it.
constexpr int kDefaultCanvasSide = 256;

} // namespace

CSketchloomApp::CSketchloomApp()
{
    // The title of the program's message boxes.
    SetAppDisplayName(wxString::FromUTF8(qm::kAppTitle));
}
CSketchloomApp::~CSketchloomApp()
{
    // A main window destroyed without closing left the tools behind.
    deleteTools();
}

void CSketchloomApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

bool CSketchloomApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (!wxApp::OnCmdLineParsed(parser))
        return false;
    // The first file opens; the program edits one picture at a time.
    if (parser.GetParamCount() > 0) {
        wxFileName name(parser.GetParam(0));
        name.MakeAbsolute();
        m_commandLineFile = name.GetFullPath().utf8_string();
    }
    return true;
}

int CSketchloomApp::FilterEvent(wxEvent& event)
{
    if (SplashPreTranslateMessage(event))
        return Event_Processed;
    return Event_Skip;
}

void CSketchloomApp::installKeyFilter()
{
    // The key filter sees every key first; a key's command runs once the
    // key's own event is done (a capture hides the window the key went to).
    m_keyFilter = std::make_unique<qm::KeyFilter>(
        [this](int command) { CallAfter([this, command] { runFunctionKeyCommand(command); }); },
        // A filter's run and a tool's drag count as sessions of the gate.
        [this] { return m_toolContext && m_toolContext->SessionGate().IsSessionRunning(); });
    m_keyFilter->SetMenuKeys({[this](int command) { runMenuKeyCommand(command); },
                              [this](const wxWindow* topLevel) { return menuKeysActIn(topLevel); }});
    m_keyFilter->Install();
}

bool CSketchloomApp::menuKeysActIn(const wxWindow* topLevel) const
{
    if (!topLevel || !m_mainFrame || m_mainFrame->IsTornDown() || !m_mainFrame->IsEnabled() || !topLevel->IsEnabled())
        return false;
    // The main window, a pane of it floating on its own, and the tool
    // windows beside it; not a dialog, which has its own keys.
    const wxWindow* toolWindows[] = {m_mainFrame, m_decoration, m_colorWindow, m_brushStyle};
    for (const wxWindow* window : toolWindows)
        if (window == topLevel)
            return true;
    return dynamic_cast<const wxAuiFloatingFrame*>(topLevel) && topLevel->GetParent() == m_mainFrame;
}

void CSketchloomApp::runMenuKeyCommand(int command)
{
    // As its menu item would: the frame's handlers, the drag's guard first.
    wxCommandEvent menu(wxEVT_MENU, qm::toolkitMenuId(command));
    menu.SetEventObject(m_mainFrame);
    m_mainFrame->GetEventHandler()->ProcessEvent(menu);
}

void CSketchloomApp::runFunctionKeyCommand(int command)
{
    if (m_mainFrame && !m_mainFrame->IsTornDown())
        m_mainFrame->Commands().runIgnoringRule(command);
    // A capture's pick took the key's release.
    if (m_keyFilter)
        m_keyFilter->ForgetReleasedKeys();
}

void CSketchloomApp::tellUser(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(qm::kAppTitle), wxOK | wxICON_INFORMATION);
}

bool CSketchloomApp::takeInstanceLock()
{
    m_instance = std::make_unique<qm::SingleInstanceLock>(qm::instanceLockFolder(), qm::kInstanceMutexName);
    switch (m_instance->state()) {
    case qm::SingleInstanceLock::State::Acquired:
        return true;
    case qm::SingleInstanceLock::State::HeldByOther:
        tellUser(qm::kAlreadyRunText);
        return false;
    case qm::SingleInstanceLock::State::Unavailable:
        // Without a lock file the program cannot tell; refusing to start
        // would be worse than a second instance.
        std::fprintf(stderr, "quillmarrow: no instance lock at %s\n", m_instance->path().c_str());
        return true;
    }
    return true;
}

void CSketchloomApp::checkDisplay()
{
    const wxDisplay display(0u);
    const wxRect geometry = display.GetGeometry();
    m_display = qm::CheckDisplayMode(qm::DisplayMode{display.GetDepth(), geometry.width, geometry.height});
    // The display mode is the user's: warn once and go on with it.
    if (m_display.warn)
        tellUser(qm::kDisplayWarningText);
}

void CSketchloomApp::openProfile()
{
    const wxString path = wxString::FromUTF8(qm::settingsFilePath(qm::kProfileFileName));
    wxConfigBase::Set(new wxFileConfig(wxString::FromUTF8(qm::kAppTitle), wxEmptyString, path, wxEmptyString,
                                       wxCONFIG_USE_LOCAL_FILE));
}

void CSketchloomApp::createDocManager()
{
    m_docManager = std::make_unique<qm::SketchloomDocManager>();
    m_docManager->Initialize();
    wxConfigBase* config = wxConfigBase::Get();
    config->SetPath(kRecentFileSection);
    m_docManager->FileHistoryLoad(*config);
    config->SetPath("/");
}

void CSketchloomApp::createDocument()
{
    CScene* scene = GetScene();
    qm::DocumentContext context;
    context.scene = scene;
    context.clearUndo = [scene] { scene->ClearHistory(); };
    context.openFile = [scene](const std::string& path) { return scene->OpenFile(path); };
    context.saveProject = [scene](const std::string& path) { return scene->SaveProject(path); };
    context.exportImage = [this, scene](const std::string& path, std::string& error) {
        const bool written = qm::WritePictureImage(*scene, path, qm::kSaveJpegQuality, qm::kSaveColorCount,
                                                   qm::kSaveDitherPercent, error);
        // The picture was rendered through the canvas window's context.
        m_canvasWnd->Redraw();
        return written;
    };
    context.reportError = [](const std::string& text) { qm::ReportError(text); };
    context.setUpNewPicture = [this] { setUpNewPicture(); };
    context.commitTyping = [] { qm::CommitFocusedTyping(); };
    context.canvas = m_canvasWnd;
    context.frame = m_mainFrame;
    // The template belongs to the manager from here on.
    new qm::SketchloomDocTemplate(m_docManager.get(), context);
    m_docManager->FileNew();
}

void CSketchloomApp::bindCommands()
{
    // The menus' order (app/core/main_menu.cpp). The main window binds its own
    // when it is made: File > Exit, View > Status Bar and Toggle Title/Menu
    // Bar. Nothing else binds a menu command.
    CMainFrame& frame = *m_mainFrame;
    // File: New, Open, Save, Save As and the print commands; the image files.
    qm::BindDocumentCommands(frame, *m_docManager);
    bindImageFileCommands();
    // Edit, and the Tool menu's arrangement, size and conversion commands.
    m_editCommands = qm::BindEditCommands(frame);
    // Paint Filter: the filter registry fills the popup and binds 30000 to
    // 30030; the canvas window takes the previews.
    m_filterDialogs = qm::MakeProgramFilterDialogs(frame);
    m_filterCommands = std::make_unique<qm::PaintFilterCommands>(frame, *GetScene(), GetFilterRegistry(), *m_canvasWnd,
                                                                 &m_toolContext->SessionGate(), m_filterDialogs.get());
    // Tool: Project Setup, System Setup.
    m_sizePresets = std::make_unique<qm::SizePresets>();
    qm::BindSetupCommands(frame.Commands(), &frame, *GetScene(), *m_sizePresets, m_display.screenHeight);
    // View: the tool windows.
    if (m_toolDlg)
        qm::BindToolPaletteToggle(frame, *m_toolDlg);
    if (m_objectList)
        qm::BindObjectListToggle(frame, *m_objectList);
    if (m_colorWindow)
        qm::BindColorWindowToggle(frame, *m_colorWindow);
    if (m_brushStyle)
        qm::BindBrushStyleToggle(frame, *m_brushStyle);
    if (m_decoration)
        qm::BindDecorationToggle(frame, *m_decoration);
    // Capture; View > "Scene" and the default layout (no menu item); Help.
    bindShellCommands();
}

void CSketchloomApp::bindImageFileCommands()
{
    qm::ImageFileContext context;
    context.scene = GetScene();
    context.frame = m_mainFrame;
    context.docs = m_docManager.get();
    context.redraw = [this] {
        if (m_canvasWnd)
            m_canvasWnd->Redraw();
    };
    context.profile = std::make_shared<qm::WxProfile>();
    // The host lives until the program ends, past the main window that
    // routes its commands.
    m_imageCommands = std::make_unique<qm::WxImageFileCommandHost>(std::move(context));
    qm::BindImageFileCommands(m_mainFrame->Commands(), *GetScene(), *m_imageCommands);
}

void CSketchloomApp::setUpNewPicture()
{
    // Not at start-up: the first picture takes the stored settings.
    if (!m_mainFrame || !m_mainFrame->IsShown() || !m_sizePresets)
        return;
    CScene* scene = GetScene();
    qm::ClipboardSize copied;
    if (qm::Clipboard* clipboard = m_editCommands ? m_editCommands->clipboard() : nullptr)
        copied = scene->GetClipboardContentSize(*clipboard);
    CProjectSetupDlg dialog(m_mainFrame, *m_sizePresets, m_display.screenHeight);
    dialog.SetSettings(qm::newPictureProposal(scene->GetProjectSet(), copied.width, copied.height));
    if (dialog.ShowModal() != wxID_OK)
        return;
    // No undo step: the new picture starts without any.
    dialog.GetSettings(scene->GetProjectSet());
    scene->NotifyViews(nullptr, qm::kNotifySettings);
    scene->NotifyViews(nullptr, qm::kNotifyLayout);
}

void CSketchloomApp::restoreViewTransform()
{
    // The canvas centred in the canvas window, unless the last run's zoom
    // and pan are stored.
    const wxSize client = m_canvasWnd->GetClientSize();
    const float canvasWidth = static_cast<float>(kDefaultCanvasSide);
    const float canvasHeight = static_cast<float>(kDefaultCanvasSide);
    const CPointF centre(static_cast<float>(client.x / 2), static_cast<float>(client.y / 2));
    m_viewRestored = GetSceneForm()->Load(centre - CPointF(canvasWidth * 0.5f, canvasHeight * 0.5f));
}

void CSketchloomApp::createTools()
{
    // The palette window builds the tools, giving them its buttons and its
    // "Tool Option" page; they drag on the canvas window.
    m_toolContext = std::make_unique<qm::ToolContext>(*GetScene(), *GetSceneForm());
    m_toolContext->SetCanvas(&m_canvasWnd->GetDragWindow());
    // The paint tools paint in the "Color And Texture" window's material.
    m_toolContext->SetMaterialAccess(ReadPaletteMaterial, SetPaletteMaterial);
    m_toolContext->SetViewport(m_canvasWnd);
    m_toolContext->SetProfile(std::make_shared<qm::WxProfile>());
    m_toolContext->SetStatusTextSink([](const std::string& text) { GetStatusProgress()->SetStatusText(text); });
    m_toolContext->SetWorkProgressMaker(
        [frame = m_mainFrame](const std::string& hint) -> std::unique_ptr<qm::WorkProgress> {
            return std::make_unique<qm::WorkProgressDialog>(frame, hint);
        });
    // The colour picker reads whatever the screen shows under the pointer.
    m_toolContext->SetScreenColorReader(
        [canvas = m_canvasWnd](qm::Point client) { return qm::readScreenColor(canvas, client); });
    // The colour picker shows the colour window and adds to its favourites.
    m_toolContext->SetColorWindowAccess(qm::ShowColorWindow, qm::AddColorToLibrary);
    m_toolDlg = qm::CreateToolPalettePane(*m_mainFrame, *GetScene(), *m_toolContext);
    // Without the window the tools still work, though none can be picked.
    if (!m_toolDlg)
        GetScene()->GetToolManager().CreateTools(*m_toolContext);
    m_mainFrame->SetToolSessionGate(&m_toolContext->SessionGate());
}

void CSketchloomApp::deleteTools()
{
    // The tools go (with the palette window) before the context they were
    // given and before the canvas they drag on; the scene's tool list
    // writes the current tool when the scene goes.
    if (CToolDlg* palette = m_toolDlg.get(); palette && m_mainFrame) {
        qm::DestroyToolPalettePane(*m_mainFrame, palette);
        m_toolDlg = nullptr;
    }
    if (CScene* scene = GetExistingScene())
        scene->GetToolManager().DeleteTools();
    m_toolContext.reset();
}

void CSketchloomApp::restoreCanvasPlacement()
{
    // The record "Scene" is never read back (the canvas always starts
    // shown); it is named after the window's caption.
    qm::WxPlacementWindow placement(*m_canvasWnd);
    CSceneView& view = m_canvasWnd->GetSceneView();
    view.AttachWindow(placement, nullptr, qm::kCanvasWindowName);
    m_canvasWnd->SetLabel(wxString::FromUTF8(qm::kCanvasWindowName));
    view.AttachWindow(placement, nullptr, "");
    view.SetPlacementVisible(1);
}

void CSketchloomApp::bindShellCommands()
{
    qm::ShellCommandsContext context;
    context.frame = m_mainFrame;
    context.scene = GetScene();
    context.canvas = m_canvasWnd;
    context.programFolder = GetAppDir();
    m_shellCommands = std::make_unique<qm::ShellCommands>(std::move(context));
}

void CSketchloomApp::registerFileType()
{
    // The desktop entry and the ".qmw" MIME type, per user, at every start
    // (the script writes only what changed). Not waited for.
    const std::string script = GetAppDir() + "/" + qm::kRegisterFileTypeScript;
    if (::access(script.c_str(), X_OK) != 0)
        return;
    const std::string exe = GetAppDir() + "/quillmarrow";
    const char* argv[] = {script.c_str(), exe.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
}

bool CSketchloomApp::OnInit()
{
    // The command line is read here (OnCmdLineParsed).
    if (!wxApp::OnInit())
        return false;
    // 1. One program per user.
    if (!takeInstanceLock())
        return false;
    qm::keepLargeBlocksInHeap();
    // A session ending (or `kill`) closes the program as the user would, so
    // settings are written and the exit is clean.
    qm::WatchTerminateSignal([this] {
        if (wxWindow* top = GetTopWindow())
            top->Close();
        else
            ExitMainLoop();
    });
    qm::installAppHooks(qm::programHooks());
    // F10 converts the selection to a paint object here; GTK would take it
    // to open the menu bar first.
    g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", "", nullptr);

    // 2. The display test: a warning at most, the display mode stays.
    checkDisplay();
    // 3 and 7 (the framework's 3D controls and COM) have nothing to set up
    // under wx and GTK.
    // 4. The settings file "RZV.ini" beside the executable.
    openProfile();
    // 5. The custom control library registers its window classes, before any
    //    window that holds custom controls is made.
    RegisterControlClasses();
    qm::RegisterColorControlClasses();
    // The picture's own clipboard format, before anything can copy.
    RegisterGraphClipboardFormat();
    // 6. The splash, while the rest is built.
    ShowSplash(nullptr, qm::kSplashTimeoutMs);
    // Before any document is read: it also sets the version record readers use.
    LoadCurrentDecoration();

    // 8. The document manager with its recent-file list. The document
    //    template (document and view classes) is added here.
    createDocManager();
    // 9. The main window, hidden until start-up ends. File New through the
    //    document template runs here once the template exists.
    m_mainFrame = new CMainFrame(m_docManager.get(), this);
    SetTopWindow(m_mainFrame);
    m_docManager->FileHistoryUseMenu(m_mainFrame->GetRecentFileMenu());
    m_docManager->FileHistoryAddFilesToMenu();

    // 10. The object tree's pattern brushes, and the scene (GetScene) with
    //     its undo history; shut-down deletes them.
    qm::SceneServices services;
    services.isShiftDown = [] { return wxGetKeyState(WXK_SHIFT); };
    // The pen's axes come with the X input events; without a pen the
    // tablet stays closed and presses are mouse presses.
    GetTabletInput()->SetDevice(qm::MakeGdkTabletDevice());
    services.getTablet = [] { return qm::SceneTabletInput(); };
    services.showStatusText = [](const std::string& text) { GetStatusProgress()->SetGeometryText(text); };
    services.setDocumentModified = [this](int flag) {
        if (auto* doc = m_docManager ? dynamic_cast<CSketchloomDoc*>(m_docManager->GetCurrentDocument()) : nullptr)
            doc->NoteSceneModified(flag);
    };
    // An image opened as a new picture joins the recent files like a project.
    services.addRecentFile = [this](const std::string& path) {
        if (m_docManager)
            m_docManager->AddFileToHistory(wxString::FromUTF8(path));
    };
    // A new picture is shown whole (the scene asks once it is loaded).
    services.layoutCanvas = [this] {
        if (m_canvasWnd)
            m_canvasWnd->ShowWholeCanvas();
    };
    services.askOkCancel = [](const std::string& question) {
        return wxMessageBox(wxString::FromUTF8(question), qm::MessageBoxCaption(), wxOK | wxCANCEL) == wxOK;
    };
    GetScene()->SetServices(std::move(services));
    m_mainFrame->GetMainStatusBar()->FollowScene(*GetScene());
    GetCommandManager()->SetFocusKeeper(&m_focusKeeper);
    // 11. The "Tool" palette window is made with the tools (13).
    // 12. The canvas window, attached to the scene (which makes the
    //     renderer on it and opens the tablet).
    SetSplashStatus(qm::kSplashInitEditor);
    m_canvasWnd = new CCanvasWnd(m_mainFrame);
    m_mainFrame->AttachCanvas(m_canvasWnd);
    // 13. The "Tool" palette window, docked at the left, builds the tools
    //     with the canvas as their drag window.
    createTools();
    SetSplashStatus(qm::kSplashInitColor);
    // 14. The "Object List" window.
    m_objectList = qm::CreateObjectListPane(*m_mainFrame, *GetScene());
    // The document and its view, made by the first File New.
    createDocument();
    // 15. The canvas window's placement ("Scene"): the window is the main
    //     window's centre pane, so the record names it and keeps whether it
    //     shows, and the canvas starts shown.
    SetSplashStatus(qm::kSplashInitFavorite);
    restoreCanvasPlacement();
    // The docked windows, docked or floating, as the last run left them.
    m_mainFrame->RestoreDockLayout();
    // 16. The "Color And Texture" window, hidden.
    m_colorWindow = qm::CreateColorWindow(*m_mainFrame, [this] {
        if (m_canvasWnd)
            m_canvasWnd->Redraw();
    });
    // 17. The canvas view: the stored zoom and pan, or the canvas centred.
    restoreViewTransform();
    // 18. The "Brush Style" window, hidden.
    m_brushStyle = qm::CreateBrushStyleWindow(*m_mainFrame);
    // The "Decoration" window, hidden; its edits go to the palette's
    // attribute window.
    m_decoration =
        qm::CreateDecorationWindow(*m_mainFrame, *GetScene(), m_toolDlg ? m_toolDlg->GetAttributeDlg() : nullptr);
    // The Eye & Light and shadow-cast dialogs, one each for the program.
    qm::CreateStyleEditors(*m_mainFrame, m_toolDlg.get(), m_toolDlg ? m_toolDlg->GetAttributeDlg() : nullptr,
                           m_canvasWnd);
    // The menu commands, now that every window they work on exists.
    bindCommands();

    // 19. A file named on the command line.
    if (!m_commandLineFile.empty())
        OpenDocumentFile(m_commandLineFile);
    // 20. Every scene observer hears code 4.
    GetScene()->NotifyViews(nullptr, qm::kNotifyObjects);
    // 21. The project file type, registered with the desktop.
    registerFileType();
    // 22. The splash says start-up is done.
    SetSplashStatus(qm::kSplashInitOk);

    // 23. The main window is shown; the splash stays above it.
    m_mainFrame->Show();
    m_mainFrame->Update();
    // The main window gives the focus to its view, the canvas, and not to
    // the first field of a tool window: the keys act on the picture.
    m_canvasWnd->SetFocus();
    // The canvas window has its size only now: without a stored view (a
    // first start) or with a picture opened from the command line, the
    // picture is shown whole, centred, once the layout has settled.
    if (!m_viewRestored || !m_commandLineFile.empty()) {
        CallAfter([this] {
            if (m_canvasWnd)
                m_canvasWnd->ShowWholeCanvas();
        });
    }
    if (CSplashDlg* splash = GetSplash())
        splash->Raise();
    // 24. The favourite-style thumbnails, and
    // 25. the placements of the object list, palette and Decoration windows:
    //     the dock places the panes, each shown as the last run left it; the
    //     Decoration window takes its record "Decoration".
    if (m_decoration)
        qm::RestoreDecorationWindow(*m_decoration);
    // 26. The keyboard and mouse rules: one event filter for the program.
    installKeyFilter();
    // The focus of a window or pane that goes comes to the canvas.
    m_focusToCanvas = std::make_unique<qm::FocusToCanvas>(qm::FocusToCanvas::Windows{
        [this]() -> wxWindow* { return m_mainFrame && !m_mainFrame->IsTornDown() ? m_mainFrame : nullptr; },
        [this]() -> wxWindow* { return m_mainFrame && !m_mainFrame->IsTornDown() ? m_canvasWnd : nullptr; }});
    // 27. The zoom in the status bar; the file watcher reports edited
    //     textures to the main window from now on. The program's own random
    //     sources are seeded where they are made (no process-wide seed).
    //     The canvas window's scroll bars follow the view once its renderer
    //     exists, at its first paint.
    GetStatusProgress()->ShowZoom();
    qm::InstallFileWatchEvents(m_mainFrame);
    EnableFileWatch();
    return true;
}

void CSketchloomApp::MainFrameGoes()
{
    // The focus filter asks the main window for its canvas; the windows the
    // frame destroys after its own part has gone must not reach it.
    m_focusToCanvas.reset();
}

void CSketchloomApp::DeleteToolWindows()
{
    // Called by the main window's tear-down while it stands (and again at
    // exit, when nothing is left).
    m_shellCommands.reset();
    m_filterCommands.reset();
    m_filterDialogs.reset();
    qm::DestroyStyleEditors();
    if (m_mainFrame)
        qm::DestroyDecorationWindow(*m_mainFrame, m_decoration);
    if (m_toolContext) {
        if (m_mainFrame)
            m_mainFrame->SetToolSessionGate(nullptr);
        deleteTools();
    }
    if (m_mainFrame)
        qm::DestroyObjectListPane(*m_mainFrame, m_objectList);
    if (m_mainFrame)
        qm::DestroyBrushStyleWindow(*m_mainFrame, m_brushStyle);
    if (m_mainFrame)
        qm::DestroyColorWindow(*m_mainFrame, m_colorWindow);
    m_editCommands.reset();
    if (m_canvasWnd) {
        if (m_mainFrame)
            m_mainFrame->DetachCanvas();
        m_canvasWnd->Destroy();
        m_canvasWnd = nullptr;
    }
}

void CSketchloomApp::OpenDocumentFile(const std::string& path)
{
    if (m_docManager)
        m_docManager->OpenPath(wxString::FromUTF8(path));
}

void CSketchloomApp::ImportImageFiles(const std::vector<std::string>& paths)
{
    // Each picture becomes a paint object of the open picture, one undo
    // step each; a file that cannot be read says so and the rest still come.
    CScene* scene = GetScene();
    int added = 0;
    for (const std::string& path : paths)
        added += scene->ImportImageFile(path, 1, qm::Rect{});
    if (added > 0 && m_canvasWnd)
        m_canvasWnd->Refresh();
}

int CSketchloomApp::OnExit()
{
    // What the user copied stays pasteable once the program has gone.
    qm::FlushClipboard();
    // 26. The key filter leaves the program's event filters.
    m_keyFilter.reset();
    m_focusToCanvas.reset();
    DeleteToolWindows();
    // The scene writes its settings blobs as it goes; nothing draws it now.
    DestroyScene();
    SaveCurrentDecoration();
    GetSceneForm()->Save();
    if (m_docManager) {
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            config->SetPath(kRecentFileSection);
            m_docManager->FileHistorySave(*config);
            config->SetPath("/");
        }
        m_docManager.reset();
    }
    // Writes and closes "RZV.ini".
    const int code = wxApp::OnExit();
    qm::UnwatchTerminateSignal();
    // Last: a new instance may start once everything is written.
    m_instance.reset();
    return code;
}
