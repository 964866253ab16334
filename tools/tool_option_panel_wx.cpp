#include "tools/tool_option_panel_wx.h"

#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "tools/option_panel_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"

#include <wx/dcbuffer.h>
#include <wx/window.h>

namespace {

class BrushPreview : public wxWindow
{
public:
    BrushPreview(wxWindow* parent, int id, const wxRect& rect)
        : wxWindow(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &BrushPreview::OnPaint, this);
    }

    void SetBrush(const CPaintBrush& brush)
    {
        m_brush = brush;
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        // The preview draws with black ink and prepares the copy's stamp:
        // the panel's own brush stays as it is.
        CPaintBrush shown(m_brush);
        shown.DrawPreview(dc, qm::Rect{0, 0, size.x, size.y});
    }

    CPaintBrush m_brush;
};

} // namespace

namespace qm {

wxWindow* CreateBrushPreview(wxWindow* parent, int id, const wxRect& rect)
{
    return new BrushPreview(parent, id, rect);
}

void SetPreviewBrush(wxWindow* preview, const CPaintBrush& brush)
{
    if (auto* shown = dynamic_cast<BrushPreview*>(preview))
        shown->SetBrush(brush);
}

} // namespace qm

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
    UpdateData(false);
    ApplyToolOptions();
    Show(m_brush);
}

void CToolOptionPanel::CreatePreview(const wxRect& rectDu)
{
    const wxRect rect(ConvertDialogToPixels(rectDu.GetPosition()), ConvertDialogToPixels(rectDu.GetSize()));
    m_preview = qm::CreateBrushPreview(this, qm::kIdBrushPreview, rect);
    UpdatePreview();
}

void CToolOptionPanel::UpdatePreview()
{
    qm::SetPreviewBrush(m_preview, m_brush);
}

void CToolOptionPanel::CommitChange()
{
    UpdateData(true);
    UpdatePreview();
    ApplyToolOptions();
}

void CToolOptionPanel::ApplyToolOptions()
{
    if (m_tools)
        m_tools->ApplyToolOptions();
}
