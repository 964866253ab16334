#include "app/main_frame_wx.h"

#include "app/core/app_ids.h"
#include "app/canvas_wnd_wx.h"
#include "platform/command_ids_wx.h"
#include "app/core/dropped_files.h"
#include "app/core/main_menu.h"
#include "app/main_menu_wx.h"
#include "app/main_status_bar_wx.h"
#include "app/splash_dlg_wx.h"
#include "app/window_place_wx.h"
#include "app/commands/texture_file_change.h"
#include "platform/data_folder.h"
#include "platform/file_watch_event_wx.h"
#include "platform/file_watcher.h"
#include "platform/profile_wx.h"
#include "render/images/dib_helpers_wx.h"
#include "scene/scene.h"
#include "tools/tool_session_guard_wx.h"

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/icon.h>
#include <wx/menu.h>

namespace {

// The frame's size before a stored rectangle exists.
const wxSize kDefaultFrameSize(1024, 768);

wxRect toWx(const qm::Rect& r)
{
    return wxRect(r.left, r.top, r.width(), r.height());
}

qm::Rect fromWx(const wxRect& r)
{
    return qm::Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

// Commands the menus and keys send: those of the menu table and the range
// the filter registry fills.
bool isProgramCommand(int id)
{
    return qm::findMenuRow(id) || (id >= qm::kFilterCommandFirst && id <= qm::kFilterCommandLast);
}

class FileNameDropTarget : public wxFileDropTarget
{
public:
    explicit FileNameDropTarget(CMainFrame* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        std::vector<std::string> list;
        for (const wxString& name : names)
            list.push_back(name.utf8_string());
        m_frame->OnDropFileNames(list);
        return true;
    }

private:
    CMainFrame* m_frame;
};

} // namespace

namespace qm {

wxDEFINE_EVENT(EVT_DOCK_LAYOUT_APPLIED, wxCommandEvent);

std::vector<Rect> displayWorkAreas()
{
    std::vector<Rect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(fromWx(wxDisplay(i).GetClientArea()));
    return areas;
}

} // namespace qm

CMainFrame::CMainFrame(wxDocManager* manager, qm::MainFrameOwner* owner)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, wxString::FromUTF8(qm::kAppTitle), wxDefaultPosition,
                       kDefaultFrameSize),
      m_owner(owner)
{
    const wxBitmap icon = LoadImageFileBitmap(GetDataDir() + qm::kAppIconFileName);
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
    }

    const qm::MainMenuBar menus = qm::BuildMainMenuBar();
    m_paintFilterMenu = menus.paintFilter;
    m_recentFileMenu = menus.recentFiles;
    m_recentFileItemId = menus.recentFilesItemId;
    SetMenuBar(menus.bar);

    m_statusBar = new CMainStatusBar(this);
    SetStatusBar(m_statusBar);

    // Tool windows dock on every side of the canvas.
    m_dock.SetManagedWindow(this);

    SetDropTarget(new FileNameDropTarget(this));
    restoreWindowRect();
    bindOwnCommands();
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(qm::EVT_FILE_WATCH_NOTIFY, &CMainFrame::OnFileWatchNotify, this);
    m_layoutRedraw.SetOwner(this, qm::kLayoutRedrawTimerId);
    Bind(wxEVT_TIMER, &CMainFrame::OnLayoutRedrawTimer, this, qm::kLayoutRedrawTimerId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        fitRestoredFrame();
        noteGeometry();
        event.Skip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        noteGeometry();
        event.Skip();
    });
    // On a slow start the window manager's frame may be known only after
    // the last size event: the stored size is then given when it is.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        if (m_framePending)
            fitRestoredFrame();
        event.Skip();
    });
}

CMainFrame::~CMainFrame()
{
    if (m_owner)
        m_owner->MainFrameGoes();
    // The guard leaves the handler chain before the window goes.
    m_sessionGuard.reset();
    m_dock.UnInit();
}

void CMainFrame::bindOwnCommands()
{
    m_commands.bind(qm::kCmdAppExit, [this] { Close(); });
    m_commands.bind(qm::kCmdToggleTitleBar, [this] { OnToggleTitleBar(); });
    m_commands.bind(
        qm::kCmdViewStatusBar,
        [this] {
            m_statusBar->Show(!m_statusBar->IsShown());
            SendSizeEvent();
        },
        {}, [this] { return m_statusBar->IsShown(); });
}

void CMainFrame::restoreWindowRect()
{
    std::vector<uint8_t> blob;
    qm::Rect stored;
    if (ReadDataBlob(qm::kMainWindowRectBlob, blob) && qm::DecodeWindowRect(blob, stored)) {
        // A display may have gone since: the window comes back onto one.
        const qm::Rect placed = qm::ClampRectToDisplays(stored, qm::displayWorkAreas());
        SetSize(toWx(placed));
        m_normalRect.reset(placed);
        m_framePending = toWx(placed).GetSize();
    } else {
        m_normalRect.reset(fromWx(GetRect()));
    }
}

void CMainFrame::fitRestoredFrame()
{
    // The stored size is the frame's, decorations included, but before the
    // window manager has framed the window the size given is taken for the
    // client area: once the frame is known the window is given it again.
    if (!m_framePending || !IsShown())
        return;
    GdkWindow* window = gtk_widget_get_window(GetHandle());
    if (!window)
        return;
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    if (frame.width <= gdk_window_get_width(window) && frame.height <= gdk_window_get_height(window)) {
        // No window manager frames it (a bare display): nothing to fit.
        const auto now = std::chrono::steady_clock::now();
        if (!m_frameWaitSince)
            m_frameWaitSince = now;
        else if (now - *m_frameWaitSince > kFrameWait)
            m_framePending.reset();
        return;
    }
    const wxSize wanted = *m_framePending;
    m_framePending.reset();
    // Not from inside the size event the frame came with: GTK's own resize
    // in progress would undo it.
    if (GetSize() != wanted && CurrentWindowState() == qm::WindowState::Normal)
        CallAfter([this, wanted] { SetSize(wanted); });
}

qm::WindowState CMainFrame::CurrentWindowState() const
{
    if (IsIconized())
        return qm::WindowState::Minimized;
    if (IsFullScreen())
        return qm::WindowState::FullScreen;
    if (IsMaximized())
        return qm::WindowState::Maximized;
    return qm::WindowState::Normal;
}

void CMainFrame::noteGeometry()
{
    m_normalRect.note(placedRect(), CurrentWindowState());
}

qm::Rect CMainFrame::placedRect() const
{
    // The frame the window manager drew is where the user placed the
    // window: wx's own position of it is at times its client area's, which
    // kept and given back moved the window down by its title bar at every
    // start. The size is wx's: it follows a size given at once, where the
    // frame follows only once the window manager has resized it.
    const qm::Rect frame = qm::FrameRectOf(*this);
    const wxSize size = GetSize();
    return qm::Rect{frame.left, frame.top, frame.left + size.x, frame.top + size.y};
}

qm::Rect CMainFrame::GetNormalRect() const
{
    return m_normalRect.isKnown() ? m_normalRect.normalRect() : placedRect();
}

void CMainFrame::SetToolSessionGate(const qm::ToolSessionGate* gate)
{
    m_sessionGuard.reset();
    if (gate)
        m_sessionGuard = std::make_unique<qm::ToolSessionGuard>(this, *gate);
}

void CMainFrame::AttachCanvas(CCanvasWnd* canvas)
{
    m_canvas = canvas;
    m_dock.AddPane(canvas, wxAuiPaneInfo().Name(qm::kCanvasWindowName).CenterPane());
    m_dock.Update();
}

void CMainFrame::DetachCanvas()
{
    if (!m_canvas)
        return;
    m_dock.DetachPane(m_canvas);
    m_canvas = nullptr;
}

void CMainFrame::OnToggleTitleBar()
{
    m_titleBarShown = !m_titleBarShown;
    // wx cannot change a top-level window's caption on GTK after creation.
    gtk_window_set_decorated(GTK_WINDOW(GetHandle()), m_titleBarShown);
    if (wxMenuBar* bar = GetMenuBar())
        bar->Show(m_titleBarShown);
    // The window keeps its place; only the frame around the client changes.
    const wxRect rect = GetRect();
    SendSizeEvent();
    SetSize(rect);
}

bool CMainFrame::ApplyDockLayout(const std::string& perspective, bool showStatusBar)
{
    if (!m_dock.LoadPerspective(wxString::FromUTF8(perspective), false))
        return false;
    if (!m_titleBarShown)
        OnToggleTitleBar();
    m_statusBar->Show(showStatusBar);
    m_dock.Update();
    SendSizeEvent();
    wxCommandEvent applied(qm::EVT_DOCK_LAYOUT_APPLIED);
    applied.SetEventObject(this);
    ProcessWindowEvent(applied);
    m_layoutRedraw.StartOnce(qm::kLayoutRedrawDelayMs);
    return true;
}

bool CMainFrame::RestoreDockLayout()
{
    const qm::WxProfile profile;
    const std::string perspective = profile.GetString(qm::kLayoutSection, qm::kLayoutPerspectiveKey, "");
    if (perspective.empty() || !m_dock.LoadPerspective(wxString::FromUTF8(perspective), true))
        return false;
    // A floating window is made and shown at its place by the dock manager,
    // but a window manager places a window where it likes when the window
    // is given its size before it shows: it is moved there again, shown.
    wxAuiPaneInfoArray& panes = m_dock.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (const wxAuiPaneInfo& pane = panes.Item(i); pane.IsFloating() && pane.IsShown() && pane.frame)
            pane.frame->Move(pane.floating_pos);
    return true;
}

bool CMainFrame::IsLayoutRedrawPending() const
{
    return m_layoutRedraw.IsRunning();
}

void CMainFrame::OnLayoutRedrawTimer(wxTimerEvent& event)
{
    (void)event;
    if (m_canvas)
        m_canvas->Redraw();
}

void CMainFrame::OnDropFileNames(const std::vector<std::string>& names)
{
    const qm::DroppedFiles sorted = qm::SortDroppedFiles(names);
    if (!m_owner)
        return;
    // A project replaces the picture: open it before pictures join it.
    if (!sorted.open.empty())
        m_owner->OpenDocumentFile(sorted.open);
    if (!sorted.images.empty())
        m_owner->ImportImageFiles(sorted.images);
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event)
{
    const int id = qm::programCommandId(event.GetId());
    if (!m_commands.isBound(id)) {
        event.Skip();
        return;
    }
    m_commands.run(id);
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // "Recent File" is greyed while the list is empty.
    if (event.GetId() == m_recentFileItemId) {
        event.Enable(m_recentFileMenu->GetMenuItemCount() > 0);
        return;
    }
    const int id = qm::programCommandId(event.GetId());
    if (!isProgramCommand(id)) {
        event.Skip();
        return;
    }
    event.Enable(m_commands.isEnabled(id));
    if (const std::optional<bool> checked = m_commands.isChecked(id))
        event.Check(*checked);
}

void CMainFrame::OnFileWatchNotify(wxThreadEvent& event)
{
    // A texture file in use changed on disk: the picture cache no longer
    // serves its old pixels; the objects that use it render again, and the
    // canvas draws what is there now.
    if (CScene* scene = GetExistingScene())
        qm::OnTextureFileChanged(*scene, event.GetString().utf8_string());
    if (m_canvas)
        m_canvas->Refresh();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // The document may want saving first; the user may cancel the close.
    if (wxDocManager* manager = GetDocumentManager(); manager && !manager->Clear(!event.CanVeto())) {
        event.Veto();
        return;
    }
    TearDown();
    Destroy();
}

void CMainFrame::TearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // No file watcher reports to a window that is going.
    StopFileWatcher();
    qm::SetFileWatchMainWindow(nullptr);
    qm::SetFileWatchNotifier({});
    if (CSplashDlg* splash = GetSplash())
        splash->CloseSplash();

    // GL resources go while the canvas window and its context still exist.
    if (m_canvas)
        m_canvas->ReleaseGl();
    // The layout while every docked window is still in it.
    qm::WxProfile profile;
    profile.WriteString(qm::kLayoutSection, qm::kLayoutPerspectiveKey, m_dock.SavePerspective().utf8_string());
    if (m_owner)
        m_owner->DeleteToolWindows();
    // The scene is deleted here (it writes "System_Set" and "Project_Set").

    const qm::Rect rect = GetNormalRect();
    const auto blob = qm::EncodeWindowRect(rect);
    WriteDataBlob(qm::kMainWindowRectBlob, blob.data(), static_cast<int>(blob.size()));
    m_dock.UnInit();
}
