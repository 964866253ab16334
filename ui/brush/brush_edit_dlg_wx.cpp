/*
 * Runs the brush editor and the brush name prompt as modal dialogs. The editor holds one brush,
 * m_brush, and its four pages get a pointer to it, so an edit is in the brush before the dialog
 * hears of it and only the preview has to be refreshed. SetBrush comes before Create, which builds
 * the pages from the brush, and GetBrush comes after OK. EditBrushModal and AskBrushName keep to
 * that order and write to the caller's value only when the user accepts.
 */
#include "ui/brush/brush_edit_dlg_wx.h"

#include "ui/brush/brush_edit_pages_wx.h"
#include "ui/brush/brush_ids.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

void CBrushEditDlg::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    // Before Create there is nothing to refresh: the copy is enough, as the pages load themselves
    // from m_brush when they are made.
    if (!m_tabs)
        return;
    m_preview->SetBrush(m_brush);
    for (CBrushPage* page : {static_cast<CBrushPage*>(m_base), static_cast<CBrushPage*>(m_material),
                             static_cast<CBrushPage*>(m_shape), static_cast<CBrushPage*>(m_pressure)})
        page->Reload();
}

void CBrushEditDlg::GetBrush(CPaintBrush& out) const
{
    out.CopyShapeSettings(m_brush);
}

bool CBrushEditDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kBrushEditDlgId, qm::kBrushEditCaption, wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());

    // The tabs at the left, as large as the largest page needs; the
    // preview and the buttons at the right.
    m_tabs = new wxNotebook(this, qm::kBrushEditTabsId, wxPoint(4, 4));
    // The pages keep the address of m_brush, so SetBrush assigns into it and never replaces the
    // object. They get this dialog as owner because their window parent is the notebook, where a
    // change notice would otherwise go.
    m_base = new CBrushBasePage(&m_brush, this);
    m_material = new CBrushMaterialPage(&m_brush, this);
    m_shape = new CBrushShapePage(&m_brush, this);
    m_pressure = new CBrushPressurePage(&m_brush, this);
    m_base->Create(m_tabs);
    m_material->Create(m_tabs);
    m_shape->Create(m_tabs);
    m_pressure->Create(m_tabs);
    CBrushPage* pages[] = {m_base, m_material, m_shape, m_pressure};
    // Each page's own size, before the notebook sizes them all alike.
    wxSize pageSize;
    for (CBrushPage* page : pages)
        pageSize.IncTo(page->GetClientSize());
    // The order of pages must match kBrushEditTabTexts; the first one is shown at the start.
    for (size_t i = 0; i < 4; ++i)
        m_tabs->AddPage(pages[i], qm::kBrushEditTabTexts[i], i == 0);
    const wxRect tabs(wxPoint(4, 4), m_tabs->CalcSizeFromPage(pageSize));
    m_tabs->SetSize(tabs);
    const wxSize least = ConvertDialogToPixels(wxSize(qm::kBrushEditWidthDu, qm::kBrushEditHeightDu));
    const int right = tabs.GetRight() + 12;
    // The preview is a square in the room beside the pages: 500 pixels of least width and a page
    // width of 350 leave 130. Below 64 it does not shrink.
    const int width = std::max(least.x - ConvertDialogToPixels(wxSize(qm::kBrushPageWidthDu, 0)).x - 20, 64);
    wxSize client(right + width + 6, tabs.GetBottom() + 5);
    // Grows each side by itself, so a large notebook can widen the dialog while its height still
    // follows the least size.
    client.IncTo(least);

    m_preview = new CBrushDrawCtrl;
    m_preview->Create(this, qm::kBrushEditPreviewId, wxRect(right, 24, width, width), 0);
    m_preview->SetBrush(m_brush);
    auto* ok = new wxButton(this, wxID_OK, qm::kBrushEditOkText, wxPoint(right, 24 + width + 12), wxSize(width, -1));
    new wxButton(this, wxID_CANCEL, qm::kBrushEditCancelText, wxPoint(right, ok->GetRect().GetBottom() + 6),
                 wxSize(width, -1));
    // Sized once every child exists (a lone child would be stretched over
    // the whole dialog).
    SetClientSize(client);
    ok->SetDefault();

    // Every change a page makes, and a slider bar or swatch of the dialog's
    // own, shows in the preview at once.
    for (int code : {qm::kBrushPageChangedCode, NTF_SLIDER_END, NTF_MATERIAL})
        Bind(qm::NotifyEvent(code), &CBrushEditDlg::OnBrushChanged, this);
    // The preview's own edit request: this is the editor already.
    Bind(qm::CommandNotifyEvent(qm::kBrushEditRequest), [](wxCommandEvent&) {});
    CentreOnParent();
    return true;
}

void CBrushEditDlg::OnBrushChanged(qm::ControlNotifyEvent& event)
{
    // The page has already written its edit into m_brush, so nothing is read from the controls
    // here.
    m_preview->SetBrush(m_brush);
    // Skipped so that other handlers of the same event still get it.
    event.Skip();
}

// --- "Brush Name" ---

std::string CBrushNameDlg::GetBrushName() const
{
    // Before Create there is no such control and the name given by SetBrushName comes back. The
    // field outlives ShowModal, so it can still be read after OK.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(qm::kIdBrushName)))
        return edit->GetValue().utf8_string();
    return m_name;
}

bool CBrushNameDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kBrushNameDlgId, qm::kBrushNameCaption))
        return false;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, qm::kBrushNameLabel), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    auto* edit = new wxTextCtrl(this, qm::kIdBrushName, wxString::FromUTF8(m_name), wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(140, 12)));
    row->Add(edit, 1, wxEXPAND);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(row, 0, wxEXPAND | wxALL, 10);
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(all);
    edit->SetFocus();
    // With the old name selected, typing replaces it at once.
    edit->SelectAll();
    CentreOnParent();
    return true;
}

namespace qm {

bool EditBrushModal(wxWindow* parent, CPaintBrush& brush)
{
    CBrushEditDlg dlg;
    dlg.SetBrush(brush);
    // A window that could not be made counts as a cancel: ShowModal is not reached and the
    // caller's brush stays untouched.
    if (!dlg.Create(parent) || dlg.ShowModal() != wxID_OK)
        return false;
    dlg.GetBrush(brush);
    return true;
}

bool AskBrushName(wxWindow* parent, std::string& name)
{
    CBrushNameDlg dlg;
    dlg.SetBrushName(name);
    if (!dlg.Create(parent) || dlg.ShowModal() != wxID_OK)
        return false;
    // The text is taken as typed, an empty one included, so a caller that needs a name has to
    // check for it.
    name = dlg.GetBrushName();
    return true;
}

} // namespace qm
