/*
 * Builds and runs a dockable panel in which an object tree, a vertical scroll bar and a strip of
 * command buttons work as one. Create needs the scene attached and the tooltip source set
 * beforehand, since it reads both. Scrolling has one shared state, m_scroll: a new content height
 * or window size goes through UpdateScroll, user input through ScrollTo, and both end by setting
 * the offset of the tree's scene view. Button presses travel from the strip to this panel and on
 * to the command owner, which also answers whether a command is enabled.
 */
#include "ui/object_list/object_list_dlg_wx.h"

#include "platform/command_ids_wx.h"
#include "scene/scene.h"
#include "scene/scene_view_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/object_list/object_list_icons_wx.h"
#include "ui/object_list/object_list_ids.h"
#include "ui/object_list/object_list_tool_strip_wx.h"
#include "ui/object_list/object_tree_wnd_wx.h"

#include <wx/scrolbar.h>

#include <algorithm>

namespace qm {

// Create pairs entry i with picture i of CreateObjectListToolBitmaps, so a command moved here must
// have its drawing moved there too.
const int kObjectListToolCommands[8] = {
    kCmdDelete,
    kCmdNewEmptyPaintObject,
    kCmdConvertToPaintObject,
    kCmdConvertTextToFigureText,
    kCmdBringToFront,
    kCmdSendToBack,
    kCmdGroup,
    kCmdUngroup,
};

} // namespace qm

CObjectListDlg::CObjectListDlg() = default;

CObjectListDlg::~CObjectListDlg()
{
    // The tree's view leaves the scene before the window's own.
    qm::WxPlacementWindow window(*this);
    m_view.StoreWindowRect(window);
}

wxSize CObjectListDlg::GetTemplateSize() const
{
    // The conversion depends on the window's font, so the panel must be created before this is
    // called.
    return ConvertDialogToPixels(wxSize(qm::kObjectListWidthDu, qm::kObjectListHeightDu));
}

bool CObjectListDlg::Create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, qm::kObjectListCaption))
        return false;
    SetLabel(qm::kObjectListCaption);
    m_commandOwner = parent;

    // 2. The toolbar of the application's object commands, at the bottom;
    //    the commands go to the owner itself: a floating pane is a top-level
    //    window of its own, which events do not leave.
    std::vector<qm::ObjectListToolStrip::Button> buttons;
    const auto bitmaps = qm::CreateObjectListToolBitmaps();
    for (size_t i = 0; i < bitmaps.size(); ++i)
        buttons.push_back({qm::kObjectListToolCommands[i], bitmaps[i],
                           m_toolTipOf ? m_toolTipOf(qm::kObjectListToolCommands[i]) : std::string()});
    m_toolBar = new qm::ObjectListToolStrip;
    if (!m_toolBar->Create(this, std::move(buttons)))
        return false;
    m_toolBar->SetEnabledQuery([this](int command) { return IsOwnerCommandEnabled(command); });
    for (int id : qm::kObjectListToolCommands)
        Bind(wxEVT_MENU, &CObjectListDlg::OnOwnerCommand, this, qm::toolkitMenuId(id));
    SetSize(GetTemplateSize());

    // 3. The scroll bar at the right edge; 4. the tree over the rest.
    m_scrollBar = new wxScrollBar(this, qm::kObjectListScrollBarId, wxDefaultPosition,
                                  wxSize(qm::kObjectListScrollBarWidth, -1), wxSB_VERTICAL);
    m_tree = new CObjectTreeWnd;
    // The tree has a scene view of its own, attached to the same scene as m_view; this is why
    // AttachScene has to come before Create.
    m_tree->GetSceneView().Attach(m_view.GetScene());
    m_tree->SetIndent({qm::kTreeIndentX, qm::kTreeIndentY});
    // Bound before the tree is created, so a height reported during its creation already reaches
    // UpdateScroll.
    Bind(qm::NotifyEvent(qm::kTreeHeightChangedCode), &CObjectListDlg::OnTreeHeight, this);
    if (!m_tree->Create(qm::kObjectListCaption, wxRect(0, 0, 10, 10), this, qm::kObjectTreeWndId))
        return false;
    // Layout comes first because UpdateScroll takes the page size from the tree's client height.
    layoutChildren();
    UpdateScroll(m_tree->GetContentHeight(), true);

    // 5. The root row counts the objects.
    if (CScene* scene = m_view.GetScene())
        scene->SetTreeLabelCallback(&UpdateObjectCountLabel, scene);

    // 6. The stored visibility (the dock places the window).
    m_view.m_placement.m_name = qm::kObjectListCaption;
    // When nothing can be loaded, m_storedVisible keeps its default of true.
    if (m_view.m_placement.Load())
        m_storedVisible = m_view.m_placement.m_visible != 0;
    m_view.SetPlacementVisible(m_storedVisible);

    m_scrollBar->Bind(wxEVT_SCROLL_LINEUP, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_TOP, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CObjectListDlg::OnScroll, this);
    m_scrollBar->Bind(wxEVT_SCROLL_CHANGED, &CObjectListDlg::OnScroll, this);
    // OnMouseWheel does not skip the event, so a turn over the tree scrolls once although the
    // panel listens as well.
    m_tree->Bind(wxEVT_MOUSEWHEEL, &CObjectListDlg::OnMouseWheel, this);
    Bind(wxEVT_MOUSEWHEEL, &CObjectListDlg::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &CObjectListDlg::OnSize, this);
    return true;
}

// Raises a new menu event with the same id on the owner. Without an owner the event is skipped and
// takes the normal route. The owner must not be this panel, or the command would come straight
// back here.
void CObjectListDlg::OnOwnerCommand(wxCommandEvent& event)
{
    if (!m_commandOwner) {
        event.Skip();
        return;
    }
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(this);
    m_commandOwner->GetEventHandler()->ProcessEvent(command);
}

// Asks by sending the owner an update event and reading what its handlers set. A command that no
// handler enables or disables leaves GetSetEnabled false and so counts as disabled.
bool CObjectListDlg::IsOwnerCommandEnabled(int command) const
{
    if (!m_commandOwner)
        return false;
    wxUpdateUIEvent state(qm::toolkitMenuId(command));
    state.SetEventObject(const_cast<CObjectListDlg*>(this));
    m_commandOwner->GetEventHandler()->ProcessEvent(state);
    return state.GetSetEnabled() && state.GetEnabled();
}

// m_storedVisible is left alone, so WasVisible goes on answering for the previous run.
void CObjectListDlg::NoteVisible(bool visible)
{
    m_view.SetPlacementVisible(visible);
    qm::WxPlacementWindow window(*this);
    m_view.StoreWindowRect(window);
}

// With a 24 pixel strip, a 200 x 300 client area gives a tree height of 276, the strip at y 276
// and the scroll bar at x 186; the tree is 186 wide, or 200 while the bar is hidden. A window
// shorter than the strip gets a tree height of 0.
void CObjectListDlg::layoutChildren()
{
    const wxSize client = GetClientSize();
    const int barHeight = m_toolBar->GetStripHeight();
    const int treeHeight = std::max(client.y - barHeight, 0);
    m_toolBar->SetSize(0, treeHeight, client.x, barHeight);
    const int scrollLeft = client.x - qm::kObjectListScrollBarWidth;
    m_scrollBar->SetSize(scrollLeft, 0, qm::kObjectListScrollBarWidth, treeHeight);
    m_tree->SetSize(0, 0, m_scrollBar->IsShown() ? scrollLeft : client.x, treeHeight);
}

void CObjectListDlg::UpdateScroll(int contentHeight, bool repaint)
{
    if (!m_tree || !m_scrollBar)
        return;
    const bool wasShown = m_scroll.shown;
    qm::UpdateTreeScroll(m_scroll, contentHeight, m_tree->GetClientSize().y);
    // Page and range are raised to at least 1 for the control only; m_scroll keeps the true
    // values, which may be 0.
    m_scrollBar->SetScrollbar(m_scroll.pos, std::max(m_scroll.page, 1), std::max(m_scroll.max, 1),
                              std::max(m_scroll.page, 1));
    m_scrollBar->Show(m_scroll.shown);
    // Showing or hiding the bar changes the tree's width but not its height, so the page size just
    // used stays valid.
    if (wasShown != m_scroll.shown)
        layoutChildren();
    m_tree->GetSceneView().SetOffsetAndRefresh({0, m_scroll.pos});
    if (repaint)
        m_tree->Refresh(false);
}

// Takes any position, since it is clamped here first. Setting the thumb from code raises no scroll
// event, so this does not call itself through OnScroll.
void CObjectListDlg::ScrollTo(int pos)
{
    m_scroll.pos = qm::ClampTreeScroll(m_scroll, pos);
    m_scrollBar->SetThumbPosition(m_scroll.pos);
    m_tree->GetSceneView().SetOffsetAndRefresh({0, m_scroll.pos});
}

void CObjectListDlg::ScrollByWheel(int delta)
{
    ScrollTo(qm::WheelTreeScroll(m_scroll, delta));
}

void CObjectListDlg::OnTreeHeight(qm::ControlNotifyEvent& event)
{
    // The tree repaints once as the offset is set: no second repaint here.
    UpdateScroll(static_cast<int>(event.RecordU32(0)), false);
}

void CObjectListDlg::OnScroll(wxScrollEvent& event)
{
    // Steps start from m_scroll.pos, not from the control's own position. The results may be out
    // of range: with a height of 500 and a page of 276, the bottom case asks for 500 and ScrollTo
    // makes it 224.
    const wxEventType type = event.GetEventType();
    int pos = m_scroll.pos;
    if (type == wxEVT_SCROLL_LINEUP)
        pos -= 1;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        pos += 1;
    else if (type == wxEVT_SCROLL_PAGEUP)
        pos -= m_scroll.page;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        pos += m_scroll.page;
    else if (type == wxEVT_SCROLL_TOP)
        pos = 0;
    else if (type == wxEVT_SCROLL_BOTTOM)
        pos = m_scroll.max;
    else
        pos = event.GetPosition();
    ScrollTo(pos);
}

void CObjectListDlg::OnMouseWheel(wxMouseEvent& event)
{
    ScrollByWheel(event.GetWheelRotation());
}

void CObjectListDlg::OnSize(wxSizeEvent& event)
{
    // Skipped so that the default size handling still runs. The children are then placed before
    // the tree is measured, and the scroll state comes last because it needs both results.
    event.Skip();
    if (!m_tree)
        return;
    layoutChildren();
    m_tree->LayoutAndMeasure();
    UpdateScroll(m_tree->GetContentHeight(), true);
}
