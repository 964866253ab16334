/*
 * Edits one m_params record from two sides: the dialog's own controls and the Eye & Light dialog
 * it is given. A control change goes through SendRecord, which reads the controls into the record
 * and requests a filter run with it. While EditLights runs Eye & Light, previews write lights and
 * eye straight into the same record, and a result other than OK puts the kept copies back.
 * m_editingLights marks that span, and m_cancelAfterLights postpones an outside cancel until it is
 * over.
 */
#include "filters/dialogs/color_emboss_dlg_wx.h"

#include "filters/dialogs/filter_dialog_ids.h"
#include "filters/list/paint_filters.h"
#include "platform/window_disabler_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/light_ids.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kSliderWidth = 165;
constexpr int kSliderHeight = 22;
constexpr int kSwatchWidth = 100;
constexpr int kSwatchHeight = 20;
// The specular swatch picks a colour; the background one a whole material
// with the texture effect button.
constexpr long kSpecularSwatchStyle = 0x10;
constexpr long kBackgroundSwatchStyle = 0x4000;


void addLabelled(wxWindow* dialog, wxSizer* sizer, int labelId, const char* label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, labelId, label), wxSizerFlags().CentreVertical().Border(wxRIGHT));
    row->Add(control, wxSizerFlags(1));
    sizer->Add(row, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, 6));
}

} // namespace

CColorEmbossDlg::CColorEmbossDlg(wxWindow* parent, qm::FilterRun& run, const CColorEmbossParams& params,
                                 CEyeLightDlg* eyeLight)
    : qm::FilterDialogBase(parent, run, qm::kColorEmbossTemplate, qm::kColorEmbossCaption), m_params(params),
      m_eyeLight(eyeLight)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_style = new wxChoice(this, qm::kStyleComboId);
    // The list position is what m_profile stores, so reordering kColorEmbossStyles changes what an
    // existing record means.
    for (const char* name : qm::kColorEmbossStyles)
        m_style->Append(name);
    addLabelled(this, top, wxID_ANY, qm::kStyleLabel, m_style);
    for (const auto& [id, text] : {std::pair{qm::kWidthSliderId, qm::kWidthText},
                                   std::pair{qm::kHeightSliderId, qm::kHeightText},
                                   std::pair{qm::kFocusSliderId, qm::kFocusText}}) {
        auto* slider = new CSliderCtrlEdit;
        slider->Create(this, id, DuRect(kSliderWidth, kSliderHeight), 0, text);
        top->Add(slider, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 6));
    }
    auto* specular = new CColorIconCtrl;
    specular->Create(this, qm::kSpecularSwatchId, DuRect(kSwatchWidth, kSwatchHeight), kSpecularSwatchStyle);
    addLabelled(this, top, qm::kSpecularLabelId, qm::kSpecularLabel, specular);
    top->Add(new wxButton(this, qm::kLightButtonId, qm::kLightText), wxSizerFlags().Border(wxLEFT | wxTOP, 6));
    auto* background = new CColorIconCtrl;
    background->Create(this, qm::kBackgroundSwatchId, DuRect(kSwatchWidth, kSwatchHeight), kBackgroundSwatchStyle);
    addLabelled(this, top, wxID_ANY, qm::kBackgroundLabel, background);
    top->Add(MakeButtons(qm::kOkText), wxSizerFlags().Expand().Border(wxALL, 2));
    SetSizerAndFit(top);

    // CCN_CHANGING is not bound here, so a slider sends the record at CCN_END and not while it
    // moves.
    for (int id : {qm::kFocusSliderId, qm::kWidthSliderId, qm::kHeightSliderId})
        Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { SendRecord(); }, id);
    m_style->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SendRecord(); });
    // The swatches report their changes as notifications.
    Bind(qm::NotifyEvent(NTF_MATERIAL), [this](qm::ControlNotifyEvent& e) {
        SendRecord();
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLights(); }, qm::kLightButtonId);
    Bind(qm::EVT_EDITOR_PREVIEW, &CColorEmbossDlg::OnLightPreview, this);
}

CColorEmbossDlg::~CColorEmbossDlg()
{
    // The Eye & Light dialog is not owned and can outlive this one, so a target still pointing
    // here would dangle. If another page is the target, it is left alone.
    if (m_eyeLight && m_eyeLight->GetTargetPage() == this)
        m_eyeLight->SetTargetPage(nullptr);
}

// Field names differ from the labels: width is kept in m_depth, height in m_shininess, focus in
// m_lightAngle and the specular colour in m_ambientColor. Lights and eye have no control here and
// are not touched.
void CColorEmbossDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    CLightSetup& light = m_params.m_light;
    DDX_SliderFloat(dx, qm::kWidthSliderId, light.m_depth);
    DDX_SliderFloat(dx, qm::kHeightSliderId, light.m_shininess);
    if (saving) {
        // An unknown style survives the round trip: a profile of -1 loads as no selection, and
        // saving with no selection leaves m_profile at -1.
        if (m_style->GetSelection() != wxNOT_FOUND)
            light.m_profile = m_style->GetSelection();
    } else {
        const bool known = light.m_profile >= 0 && light.m_profile < static_cast<int>(m_style->GetCount());
        m_style->SetSelection(known ? light.m_profile : wxNOT_FOUND);
    }
    DDX_SliderFloat(dx, qm::kFocusSliderId, light.m_lightAngle);
    DDX_ColorIconColor(dx, qm::kSpecularSwatchId, light.m_ambientColor);
    DDX_ColorIconMaterial(dx, qm::kBackgroundSwatchId, m_params.m_background);
}

void CColorEmbossDlg::OnInit()
{
    const std::pair<int, std::pair<int, int>> ranges[] = {{qm::kFocusSliderId, {qm::kFocusMin, qm::kFocusMax}},
                                                          {qm::kWidthSliderId, {qm::kWidthMin, qm::kWidthMax}},
                                                          {qm::kHeightSliderId, {qm::kHeightMin, qm::kHeightMax}}};
    for (const auto& [id, range] : ranges)
        if (auto* slider = dynamic_cast<CSliderCtrlEdit*>(FindWindow(id)))
            slider->SetRange(range.first, range.second);
    m_style->SetSelection(m_params.m_light.m_profile);
    StartPreview();
    exchange(false);
}

void CColorEmbossDlg::SendRecord()
{
    exchange(true);
    Run().RequestParameters(qm::ColorEmbossRecord{m_params, nullptr});
}

int CColorEmbossDlg::EditLights()
{
    // The flag also stops a second entry while Eye & Light is running, which would replace the
    // lights being edited.
    if (!m_eyeLight || m_editingLights)
        return qm::kEditorEndedByTarget;
    // Copies are needed because OnLightPreview overwrites the record's lights and eye during the
    // run.
    CLight kept[kLightCount];
    for (int i = 0; i < kLightCount; ++i)
        kept[i] = m_params.m_light.m_lights[i];
    const CVector3 keptEye = m_params.m_light.m_eye;
    m_eyeLight->SetTargetPage(this);
    m_eyeLight->SetLights(m_params.m_light.m_lights, m_params.m_light.m_eye);
    int result = qm::kEditorEndedByTarget;
    {
        // Eye & Light is modal to this dialog: OK here waits for it.
        qm::WindowDisabler self(this);
        m_editingLights = true;
        result = m_eyeLight->DoModal();
        m_editingLights = false;
    }
    // Eye & Light hands the focus back to the main window; this dialog
    // stays on top of it.
    Raise();
    // On OK nothing is copied here, as the record already holds what the previews wrote. The
    // target test skips the restore if Eye & Light has been pointed at another page meanwhile.
    if (result != qm::kEditorOk && m_eyeLight->GetTargetPage() == this) {
        for (int i = 0; i < kLightCount; ++i)
            m_params.m_light.m_lights[i] = kept[i];
        m_params.m_light.m_eye = keptEye;
        // Previewed lights may already have reached the filter, so the restored ones are sent as
        // well.
        Run().RequestParameters(qm::ColorEmbossRecord{m_params, nullptr});
    }
    // Comes after the restore and after DoModal has returned, so the inner dialog is finished
    // before this one is cancelled.
    if (m_cancelAfterLights) {
        m_cancelAfterLights = false;
        PressCancel();
    }
    return result;
}

void CColorEmbossDlg::CancelFromOutside()
{
    // EndRun lets DoModal return in EditLights, which restores the lights, then finds the flag and
    // presses Cancel itself. Pressing it here would end this dialog while EditLights is still
    // waiting.
    if (m_editingLights && m_eyeLight && m_eyeLight->IsRunning()) {
        m_cancelAfterLights = true;
        m_eyeLight->EndRun(qm::kEditorCancel);
        return;
    }
    PressCancel();
}

void CColorEmbossDlg::OnLightPreview(wxCommandEvent&)
{
    // A preview queued before Eye & Light ended must not bring back values
    // its Cancel put back.
    if (!m_editingLights || !m_eyeLight || !m_eyeLight->IsRunning())
        return;
    // Skips exchange, since no control of this dialog holds lights or eye; the other fields go out
    // as they stand in the record.
    m_eyeLight->GetLights(m_params.m_light.m_lights, m_params.m_light.m_eye);
    Run().RequestParameters(qm::ColorEmbossRecord{m_params, nullptr});
}
