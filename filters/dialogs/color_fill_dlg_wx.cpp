#include "filters/dialogs/color_fill_dlg_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "filters/list/paint_filters.h"
#include "ui/color/color_and_texture_dlg_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kSwatchWidth = 100;
constexpr int kSwatchHeight = 24;

} // namespace

CColorFillDlg::CColorFillDlg(wxWindow* parent, qm::FilterRun& run, const CMaterial& material)
    : qm::FilterDialogBase(parent, run, qm::kColorFillTemplate, qm::kColorFillCaption), m_material(material)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, qm::kFillColorLabel), wxSizerFlags().CentreVertical().Border(wxRIGHT));
    m_swatch = new CColorIconCtrl;
    m_swatch->Create(this, qm::kFillSwatchId,
                     wxRect(wxPoint(0, 0), qm::DialogUnitsToPixels(this, wxSize(kSwatchWidth, kSwatchHeight))),
                     qm::kFillSwatchStyle);
    row->Add(m_swatch, wxSizerFlags(1));
    top->Add(row, wxSizerFlags().Expand().Border(wxALL, 8));
    top->Add(MakeButtons(qm::kOkText), wxSizerFlags().Expand().Border(wxALL, 2));
    SetSizerAndFit(top);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CColorFillDlg::OnNotify, this);
}

void CColorFillDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    DDX_ColorIconMaterial(dx, qm::kFillSwatchId, m_material);
}

void CColorFillDlg::OnInit()
{
    StartPreview();
    // The material first, so the window opens on the fill material rather
    // than the swatch's blank one.
    exchange(false);
    // The window takes the fill material as its own while it edits it
    // (Cancel gives the window back what it held).
    m_swatch->ShowEditor();
}

void CColorFillDlg::OnNotify(qm::ControlNotifyEvent& event)
{
    exchange(true);
    Run().RequestParameters(qm::FillParams{m_material, nullptr});
    event.Skip();
}

void CColorFillDlg::OnOk()
{
    exchange(true);
}
