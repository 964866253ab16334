/*
 * Keeps a tool's option panel, its working brush, its preview and the tool manager in step. A
 * brush taken from the editor or the library is written to the controls first and then announced
 * with ApplyToolOptions. A change made in a control goes the other way through CommitChange, which
 * reads the controls before it announces.
 */
#include "tools/tool_option_panel_wx.h"

#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "tools/option_panel_ids.h"
#include "ui/brush/brush_edit_dlg_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/window.h>

bool COptionPage::Create(wxWindow* parent)
{
    if (!wxPanel::Create(parent, m_pageId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    m_view.SetRefreshCallback([this] { OnSceneChanged(); });
    return true;
}

void COptionPage::OnSceneChanged()
{
    CScene* scene = m_view.GetScene();
    UpdateFromObject(scene ? scene->GetSelectedObject() : nullptr);
}

void COptionPage::UpdateData(bool save)
{
    qm::DataExchange dx;
    dx.dialog = this;
    dx.saving = save;
    DoDataExchange(dx);
}

void CToolOptionPanel::Show(const CPaintBrush& brush)
{
    m_brush = brush;
    UpdatePreview();
    UpdateData(false);
}

const CPaintBrush& CToolOptionPanel::Refresh()
{
    UpdateData(true);
    return m_brush;
}

void CToolOptionPanel::TakePickedBrush(const CPaintBrush& picked)
{
    m_brush.CopyShapeSettings(picked);
    UpdatePreview();
    // The controls must hold the picked brush before the tool is told: the tool reads the panel
    // through Refresh, which copies the controls into the fields and would bring the old values
    // back.
    UpdateData(false);
    ApplyToolOptions();
    Show(m_brush);
}

CToolOptionPanel::~CToolOptionPanel()
{
    // Only this panel's own registration is withdrawn, so another panel that has since become the
    // target stays registered.
    if (GetBrushTargetWnd() == this)
        SetBrushTargetWnd(nullptr);
}

void CToolOptionPanel::CreatePreview(const wxRect& rectDu)
{
    // The panel's window must exist by now, as both the unit conversion and the child control need
    // it.
    const wxRect rect(ConvertDialogToPixels(rectDu.GetPosition()), ConvertDialogToPixels(rectDu.GetSize()));
    m_preview = new CBrushDrawCtrl;
    m_preview->Create(this, qm::kIdBrushPreview, rect, 0);
    Bind(qm::CommandNotifyEvent(qm::kBrushEditRequest), [this](wxCommandEvent&) { OnBrushChooser(); },
         qm::kIdBrushPreview);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrushChooser(); }, qm::kIdBrushChooser);
    UpdatePreview();
}

void CToolOptionPanel::UpdatePreview()
{
    if (m_preview)
        m_preview->SetBrush(m_brush);
}

void CToolOptionPanel::OnBrushChooser()
{
    // The editor gives back everything but the material: the panel's
    // colour stays.
    CPaintBrush edited(m_brush);
    // A cancelled editor has changed only the local copy, so m_brush, the controls and the tool
    // stay as they were.
    const bool ok = m_editor ? m_editor(this, edited) : qm::EditBrushModal(this, edited);
    if (!ok)
        return;
    m_brush.CopyShapeSettings(edited);
    if (!KeepsEditorStyle())
        m_brush.m_style = kBrushStylePaint;
    UpdatePreview();
    UpdateData(false);
    Show(m_brush);
    ApplyToolOptions();
}

void CToolOptionPanel::CommitChange()
{
    // Reading the controls comes first, or the preview would show the brush from before the
    // change.
    UpdateData(true);
    UpdatePreview();
    ApplyToolOptions();
}

void CToolOptionPanel::ApplyToolOptions()
{
    if (m_tools)
        m_tools->ApplyToolOptions();
}

namespace qm {

CEditCtrl* CreateNumericField(wxWindow* parent, const NumericField& field, const wxRect& rect)
{
    auto* edit = new CEditCtrl;
    if (!edit->Create(kEditStyleArrows | kEditStyleFrame, rect, parent, field.id))
        return nullptr;
    edit->SetRange(field.minimum, field.maximum);
    edit->SetFormat(field.width, field.decimals);
    edit->SetStep(field.step);
    return edit;
}

} // namespace qm
