#pragma once
// The "Object List" tool window: the object tree with its vertical scroll
// bar and, at the bottom, a toolbar of the application's object commands
// (the commands go up to the main window like menu commands). The main
// window docks it as a pane; its visibility is kept across runs under the
// caption.

#include "scene/scene_view.h"
#include "ui/object_list/object_tree.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class CObjectTreeWnd;
class CScene;
class wxScrollBar;
class wxScrollEvent;

namespace qm {
class ControlNotifyEvent;
class ObjectListToolStrip;
} // namespace qm

class CObjectListDlg : public wxPanel
{
public:
    CObjectListDlg();
    ~CObjectListDlg() override;

    // The scene view is attached to the scene before (AttachScene).
    void AttachScene(CScene* scene) { m_view.Attach(scene); }
    // Where the toolbar's tooltips come from (the program's command table),
    // given before Create; none without it.
    void SetToolTipSource(std::function<std::string(int command)> tipOf) { m_toolTipOf = std::move(tipOf); }
    // Builds the children: toolbar, scroll bar, tree; installs the tree
    // label callback and reads the stored visibility. The parent (the main
    // window) becomes the owner of the toolbar's commands. False when the
    // toolbar cannot be made.
    bool Create(wxWindow* parent);
    // Where the toolbar's commands and their states go, docked or floating.
    void SetCommandOwner(wxWindow* owner) { m_commandOwner = owner; }

    CSceneView& GetSceneView() { return m_view; }
    CObjectTreeWnd* GetTree() const { return m_tree; }
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }
    qm::ObjectListToolStrip* GetToolBar() const { return m_toolBar; }
    const qm::TreeScroll& GetScroll() const { return m_scroll; }
    // The window's size from its template.
    wxSize GetTemplateSize() const;
    // Whether the window was shown when the program last ended (shown when
    // nothing is stored).
    bool WasVisible() const { return m_storedVisible; }
    // The pane was shown or hidden: kept for the next run.
    void NoteVisible(bool visible);

    // Scroll bar: the content height h.
    void UpdateScroll(int contentHeight, bool repaint);
    // What the scroll bar and the wheel do.
    void ScrollTo(int pos);
    void ScrollByWheel(int delta);

private:
    void layoutChildren();
    void OnTreeHeight(qm::ControlNotifyEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnOwnerCommand(wxCommandEvent& event);
    // The owner's answer to an update of the command's state.
    bool IsOwnerCommandEnabled(int command) const;

    CSceneView m_view;
    CObjectTreeWnd* m_tree = nullptr;
    wxScrollBar* m_scrollBar = nullptr;
    qm::ObjectListToolStrip* m_toolBar = nullptr;
    wxWindow* m_commandOwner = nullptr;
    std::function<std::string(int command)> m_toolTipOf;
    qm::TreeScroll m_scroll;
    bool m_storedVisible = true;
};

namespace qm {
// The toolbar's commands in order.
extern const int kObjectListToolCommands[8];
} // namespace qm
