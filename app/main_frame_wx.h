#pragma once
// The program's main window: the frame of the document manager, with the
// menu bar built from the menu table, the status bar, the canvas window as
// its centre pane (tool windows dock around it), files dropped onto it, the
// file watcher's notifications, and the fixed order in which it takes the
// program down when it closes.

#include "app/core/command_router.h"
#include "app/core/window_rect.h"

#include <wx/aui/framemanager.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCanvasWnd;
class CMainStatusBar;
namespace qm {
class ToolSessionGate;
class ToolSessionGuard;
} // namespace qm
class wxThreadEvent;

namespace qm {
// Sent to the main window after a docking layout was applied: the docked
// windows note whether they show.
wxDECLARE_EVENT(EVT_DOCK_LAYOUT_APPLIED, wxCommandEvent);
} // namespace qm

namespace qm {

// What the main window asks of the application that owns the tool windows
// and the document.
class MainFrameOwner
{
public:
    virtual ~MainFrameOwner() = default;
    // Deletes the tool windows (the canvas window among them); called once
    // the scene's GL resources are released and before the scene goes.
    virtual void DeleteToolWindows() = 0;
    // The main window is being destroyed: nothing may reach it as a main
    // window from here on (its children still go, sending their events).
    virtual void MainFrameGoes() {}
    // Opens a file through the document (a ".qmw" project, or another file
    // the document imports).
    virtual void OpenDocumentFile(const std::string& path) = 0;
    // Adds pictures to the current picture as paint objects.
    virtual void ImportImageFiles(const std::vector<std::string>& paths) = 0;
};

} // namespace qm

class CMainFrame : public wxDocParentFrame
{
public:
    // Built hidden, at the rectangle of the last run when there is one.
    CMainFrame(wxDocManager* manager, qm::MainFrameOwner* owner);
    ~CMainFrame() override;

    // Every command of the menus and keys; unbound ones show disabled.
    qm::CommandRouter& Commands() { return m_commands; }
    // The "&Paint Filter" popup (its first item is the "Color" popup).
    wxMenu* GetPaintFilterMenu() const { return m_paintFilterMenu; }
    wxMenu* GetRecentFileMenu() const { return m_recentFileMenu; }
    CMainStatusBar* GetMainStatusBar() const { return m_statusBar; }
    wxAuiManager& GetDockManager() { return m_dock; }

    // While a tool drags (the gate says so), the commands of this window are
    // refused and greyed; null stops guarding. The gate must outlive the
    // guarding.
    void SetToolSessionGate(const qm::ToolSessionGate* gate);

    // The canvas window becomes the centre pane.
    void AttachCanvas(CCanvasWnd* canvas);
    CCanvasWnd* GetCanvas() const { return m_canvas; }
    // Forgets the canvas window before its owner destroys it.
    void DetachCanvas();

    // F2 and its menu command: hides the caption and the menu bar, or shows them again.
    void OnToggleTitleBar();
    bool IsTitleBarShown() const { return m_titleBarShown; }

    // The default layout: the docked windows as the docking layout places
    // them (as the dock manager writes it), the caption and menu bar shown,
    // the status bar shown or hidden; the docked windows are told whether
    // they show now, and the canvas renders once shortly after. False
    // (nothing changed) for a layout the dock manager cannot read.
    bool ApplyDockLayout(const std::string& perspective, bool showStatusBar);
    bool IsLayoutRedrawPending() const;
    // The docked windows as the last run left them, docked or floating,
    // where and how large (the layout TearDown stores in "RZV.ini"); false
    // without a stored layout or with one the dock manager cannot read.
    // Called once every docked window exists.
    bool RestoreDockLayout();

    // The rectangle the window last had in its normal state (screen pixels,
    // the window manager's frame included).
    qm::Rect GetNormalRect() const;

    // The shut-down of the main window, in this order and once: stops the
    // file watcher, releases the GL resources while the canvas window and
    // its context exist, stores the docking layout, deletes the tool
    // windows, and stores the normal rectangle as "QX Rect". The scene, once
    // the program has one, goes after the tool windows and before the
    // rectangle is stored.
    void TearDown();
    bool IsTornDown() const { return m_tornDown; }

    // Files dropped onto the window.
    void OnDropFileNames(const std::vector<std::string>& names);

protected:
    // The state the rectangle tracking reads: from the window manager.
    virtual qm::WindowState CurrentWindowState() const;

private:
    void bindOwnCommands();
    void restoreWindowRect();
    void fitRestoredFrame();
    // The window's rectangle as the user placed it, for the next start.
    qm::Rect placedRect() const;
    void noteGeometry();
    void OnClose(wxCloseEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnFileWatchNotify(wxThreadEvent& event);
    void OnLayoutRedrawTimer(wxTimerEvent& event);

    qm::MainFrameOwner* m_owner;
    qm::CommandRouter m_commands;
    wxAuiManager m_dock;
    CMainStatusBar* m_statusBar = nullptr;
    wxMenu* m_paintFilterMenu = nullptr;
    wxMenu* m_recentFileMenu = nullptr;
    int m_recentFileItemId = wxID_NONE;
    CCanvasWnd* m_canvas = nullptr;
    qm::NormalRectTracker m_normalRect;
    // The stored frame size, until the window manager has framed the window
    // (waited for kFrameWait from the first look).
    std::optional<wxSize> m_framePending;
    std::optional<std::chrono::steady_clock::time_point> m_frameWaitSince;
    static constexpr std::chrono::seconds kFrameWait{5};
    bool m_titleBarShown = true;
    // Renders the canvas once after the default layout (timer 1100).
    wxTimer m_layoutRedraw;
    bool m_tornDown = false;
    std::unique_ptr<qm::ToolSessionGuard> m_sessionGuard;
};

namespace qm {
// The work areas of the displays connected now.
std::vector<Rect> displayWorkAreas();
} // namespace qm
