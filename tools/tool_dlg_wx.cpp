/*
 * Builds the tool palette window and keeps its buttons, the option page and the scene's tool
 * manager in step. Button events carry a window id, which is turned back into a palette entry
 * index; the manager holds the current index, and the buttons are pressed again from it after each
 * change. Other views then hear of the change through a scene notification. The context borrows
 * the buttons and the options host from this window, so they are lent before the tools are created
 * and withdrawn when the window is destroyed.
 */
#include "tools/tool_dlg_wx.h"

#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/scene_view_wx.h"
#include "scene/tool.h"
#include "scene/tool_manager.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/attribute_ids.h"
#include "tools/palette_table.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_panel_catalog_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/intl.h>

#include <algorithm>

namespace qm {

// Button ids in reading order, left to right and then down. Create reads kPaletteEntryCount of
// them, so the two sizes must agree, and an id without a palette row gets a button whose clicks
// are ignored.
const int kToolPaletteGrid[18] = {
    kToolArrow,
    kTextToolGroupId,
    kRectToolGroupId,
    kCurveToolGroupId,
    kToolPaintObject,
    kToolBrush,
    kToolSelectionModify,
    kClipToolGroupId,
    kToolMagicWood,
    kToolErease,
    kToolFill,
    kToolGun,
    kToolBlur,
    kLightToolGroupId,
    kToolAbsorb,
    kMaskToolGroupId,
    kZoomToolGroupId,
    kToolPan,
};

int ToolButtonSide()
{
    const wxString language = wxLocale::GetLanguageCanonicalName(wxLocale::GetSystemLanguage());
    return language.StartsWith("zh") ? kToolButtonSideChinese : kToolButtonSide;
}

} // namespace qm

CToolDlg::CToolDlg() = default;

CToolDlg::~CToolDlg()
{
    // A palette that was never created has nothing to undo. The tools are deleted while the
    // buttons and the options host still exist; the manager's callbacks capture this window and
    // the context points into it, so both are cleared before the members go.
    if (m_context && m_view.GetScene()) {
        CToolManager& manager = tools();
        manager.DeleteTools();
        manager.SetPaletteSelect({});
        manager.SetToolChangeAnnouncer({});
        m_context->SetButtons(nullptr);
        m_context->SetOptionsHost(nullptr);
    }
    qm::WxPlacementWindow window(*this);
    m_view.StoreWindowRect(window);
}

wxSize CToolDlg::GetTemplateSize() const
{
    return ConvertDialogToPixels(wxSize(qm::kToolPaletteWidthDu, qm::kToolPaletteHeightDu));
}

bool CToolDlg::Create(wxWindow* parent, CScene& scene, qm::ToolContext& context)
{
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, qm::kToolPaletteCaption))
        return false;
    SetLabel(qm::kToolPaletteCaption);
    SetBackgroundColour(qm::ControlFaceColour());
    SetSize(GetTemplateSize());
    m_view.Attach(&scene);
    m_context = &context;

    // The buttons, released: the tool manager presses the current one.
    const int side = qm::ToolButtonSide();
    for (int place = 0; place < qm::kPaletteEntryCount; ++place) {
        const int id = qm::kToolPaletteGrid[place];
        const qm::PaletteRow* row = nullptr;
        for (const qm::PaletteRow& r : qm::PaletteRows())
            if (r.id == id)
                row = &r;
        auto* button = new CBmpBtnClass;
        // With 3 columns, for example, place 7 falls in column 1 (7 % 3) of row 2 (7 / 3), both
        // counted from 0.
        const wxRect rect((place % qm::kToolPaletteColumns) * side, (place / qm::kToolPaletteColumns) * side, side,
                          side);
        if (!button->Create(wxString::FromUTF8(row ? row->tooltip : ""),
                            row && row->isGroup() ? qm::kBmpBtnStyleLongPress : 0, rect, this,
                            qm::PaletteButtonWindowId(id)))
            return false;
        button->SetCheck(0);
    }
    // The attribute window under the buttons: its "Tool Option" page is
    // where option panels show.
    m_attributeDlg = new CAttributeDlg;
    if (!m_attributeDlg->Create(this, scene))
        return false;
    // Laid out before the page is measured, so that the options host starts with the page's real
    // size. The host does not exist yet at this call, which is why the layout tests for it.
    layoutAttributeDlg();
    const wxSize page = GetOptionPage()->GetClientSize();
    m_optionsHost = std::make_unique<qm::WxToolOptionsHost>(GetOptionPage(), wxRect(0, 0, page.x, page.y));
    qm::RegisterBuiltToolPanels(*m_optionsHost, tools(), scene);

    m_buttons = qm::WxToolButtons(this);
    context.SetButtons(&m_buttons);
    context.SetOptionsHost(m_optionsHost.get());

    // Every scene notification reaches the tools; tool changes go out from here.
    m_view.SetRefreshCallback([this] { tools().NotifyTools(); });
    CToolManager& manager = tools();
    // The callback answers the index that was current before the call, so it is read before the
    // selection changes it.
    manager.SetPaletteSelect([this](int index) {
        const int previous = tools().GetCurrentIndex();
        SelectToolButton(index);
        return previous;
    });
    manager.SetToolChangeAnnouncer([this] { announceToolChange(); });
    // Comes after the buttons, the host and the callbacks are in place, since tools may use them
    // from the moment they are built.
    manager.CreateTools(context);
    pressOnly(manager.GetCurrentIndex());

    m_view.m_placement.m_name = qm::kToolPaletteCaption;
    m_view.m_placement.m_keepSize = 1;
    // Without a stored placement m_storedVisible keeps the value it had.
    if (m_view.m_placement.Load())
        m_storedVisible = m_view.m_placement.m_visible != 0;
    m_view.SetPlacementVisible(m_storedVisible);

    Bind(qm::NotifyEvent(NTF_BUTTON_CLICK), &CToolDlg::OnNotifyClick, this);
    Bind(qm::NotifyEvent(NTF_BUTTON_HOLD), &CToolDlg::OnNotifyHold, this);
    Bind(wxEVT_MENU, &CToolDlg::OnMenuCommand, this, qm::kSubToolMenuFirst,
         qm::kSubToolMenuFirst + qm::kMaxSubTools - 1);
    Bind(wxEVT_SIZE, &CToolDlg::OnSize, this);
    return true;
}

CToolManager& CToolDlg::tools() const
{
    return m_view.GetScene()->GetToolManager();
}

// Both ids go through the same mapping, so a palette id and a window id find the same entry: 61213
// becomes 28445, and 28445 stays as it is. Answers -1 when no row matches.
int CToolDlg::entryOfButton(int buttonId) const
{
    for (const qm::PaletteRow& row : qm::PaletteRows())
        if (qm::PaletteButtonWindowId(row.id) == qm::PaletteButtonWindowId(buttonId))
            return row.index;
    return -1;
}

wxWindow* CToolDlg::GetOptionPage() const
{
    return m_attributeDlg ? m_attributeDlg->GetHostPage() : nullptr;
}

// Releases every button but the one at index; an index that matches no row releases them all. The
// test for a negative index keeps "no entry" from being taken for the arrow tool.
void CToolDlg::pressOnly(int index)
{
    for (const qm::PaletteRow& row : qm::PaletteRows())
        if (CBmpBtnClass* button = m_buttons.FindButton(row.id))
            button->SetCheck(row.index == index ? 1 : 0);
    // The arrow tool edits the selected object's transform; every other
    // entry shows its option panel.
    if (m_attributeDlg && m_view.GetScene())
        m_attributeDlg->ShowPage(index >= 0 && index == tools().FindTool(qm::kToolArrow) ? qm::kTransformPage
                                                                                           : qm::kToolOptionPage);
}

int CToolDlg::announceToolChange()
{
    return m_view.NotifyOthers(qm::kNotifyTool);
}

// Answers 0 when nothing was selected, otherwise the result of the notification. A refused entry
// still has the buttons pressed anew, because the click may have changed the look of the wrong
// one.
int CToolDlg::SelectToolButton(int index)
{
    if (!m_context || !m_view.GetScene())
        return 0;
    CToolManager& manager = tools();
    const CTool* entry = manager.GetTool(index);
    if (!entry || !entry->IsBuilt()) {
        // The entry stays as it was: only the current button shows pressed.
        pressOnly(manager.GetCurrentIndex());
        return 0;
    }
    manager.SetCurrentIndex(index);
    pressOnly(manager.GetCurrentIndex());
    return announceToolChange();
}

void CToolDlg::OnToolButton(int buttonId)
{
    const int index = entryOfButton(buttonId);
    if (index < 0)
        return;
    if (index != tools().GetCurrentIndex()) {
        SelectToolButton(index);
        return;
    }
    // The current entry's button was clicked and released itself.
    pressOnly(index);
    announceToolChange();
}

// The menu runs inside this call, and a chosen command reaches OnSubToolCommand before it returns.
// The current index is therefore read again for the last pressOnly, which also releases a button
// that was pressed only to show its menu.
void CToolDlg::OnToolButtonHold(int buttonId)
{
    const int index = entryOfButton(buttonId);
    CTool* entry = tools().GetTool(index);
    if (!entry)
        return;
    // A group whose current sub-tool is not built cannot become current, but
    // its menu still offers the sub-tools that are.
    if (index != tools().GetCurrentIndex() && entry->IsBuilt())
        tools().SetCurrentIndex(index);
    pressOnly(tools().GetCurrentIndex());
    entry->ShowSubToolMenu();
    pressOnly(tools().GetCurrentIndex());
}

void CToolDlg::OnSubToolCommand(int buttonId, int command)
{
    const int index = entryOfButton(buttonId);
    CTool* group = tools().GetTool(index);
    if (!group)
        return;
    // Chosen before IsBuilt is asked, because a group counts as built by its current sub-tool. The
    // command is an offset from the first menu id: with 40000 as the first, 40002 picks sub-tool
    // 2.
    group->SelectSubTool(command - qm::kSubToolMenuFirst);
    if (index != tools().GetCurrentIndex() && group->IsBuilt()) {
        // SelectToolButton presses and announces by itself, hence the return; a group that is
        // already current needs both done below.
        SelectToolButton(index);
        return;
    }
    pressOnly(tools().GetCurrentIndex());
    announceToolChange();
}

void CToolDlg::OnNotifyClick(qm::ControlNotifyEvent& event)
{
    OnToolButton(event.GetId());
}

void CToolDlg::OnNotifyHold(qm::ControlNotifyEvent& event)
{
    OnToolButtonHold(event.GetId());
}

void CToolDlg::OnMenuCommand(wxCommandEvent& event)
{
    // The menu's owner is the palette; the item comes from the group's button.
    auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    // A command that did not come from a window is passed on to other handlers.
    if (!button) {
        event.Skip();
        return;
    }
    OnSubToolCommand(button->GetId(), event.GetId());
}

void CToolDlg::NoteVisible(bool visible)
{
    m_view.SetPlacementVisible(visible);
    qm::WxPlacementWindow window(*this);
    m_view.StoreWindowRect(window);
}

void CToolDlg::layoutAttributeDlg()
{
    if (!m_attributeDlg)
        return;
    // From one pixel below the last button row to the bottom of the window.
    const int side = qm::ToolButtonSide();
    // Rounds up so that a partly filled last row counts: 18 entries in 4 columns would give (18 +
    // 3) / 4 = 5 rows.
    const int rows = (qm::kPaletteEntryCount + qm::kToolPaletteColumns - 1) / qm::kToolPaletteColumns;
    const int top = rows * side + 1;
    const wxSize client = GetClientSize();
    // A window shorter than the button rows gives height 0 instead of a negative one.
    m_attributeDlg->SetSize(0, top, client.x, std::max(0, client.y - top));
    m_attributeDlg->LayoutPages();
    // The panel shown now follows the page.
    const wxRect place(wxPoint(0, 0), GetOptionPage()->GetClientSize());
    // The host's place serves panels made later; the loop below resizes those already on the page.
    if (m_optionsHost)
        m_optionsHost->SetPlace(place);
    for (wxWindow* panel : GetOptionPage()->GetChildren())
        panel->SetSize(place);
}

void CToolDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    layoutAttributeDlg();
}
