/*
 * Edits an eye and three lights in a window that outlives its runs. The fields m_lights, m_eye and
 * m_z hold the state: SetLights fills them, DoModal copies them to the controls, and control
 * events read them back and may queue a preview, on which the page can call GetLights. X and Y
 * come from the position control, Z from the sliders. DoModal needs Create and a target page
 * first, and blocks in a nested event loop until EndRun gives it a result or the page is gone.
 */
#include "ui/light/eye_light_dlg_wx.h"

#include "platform/window_disabler_wx.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/light_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/light/light_ids.h"
#include "ui/light/light_values.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>

namespace {

// The template's layout in dialog units.
constexpr int kMarginDu = 7;
constexpr int kPositionTopDu = 18;
constexpr int kPositionHeightDu = 150;
constexpr int kRowTopDu = 176;
constexpr int kRowStepDu = 20;
constexpr int kRowHeightDu = 14;
constexpr int kSliderLeftDu = 52;
constexpr int kSliderWidthDu = 132;
constexpr int kSwatchLeftDu = 192;
constexpr int kButtonWidthDu = 50;
constexpr int kButtonTopDu = 280;

} // namespace

CEyeLightDlg::CEyeLightDlg() : m_preview(*this)
{
    // A run ends at once when its page goes, whoever destroyed it.
    m_preview.Target().SetOnGone([this] {
        if (m_loop)
            EndRun(qm::kEditorEndedByTarget);
    });
}

CEyeLightDlg::~CEyeLightDlg()
{
    // The callback captures this, so it is taken off before the members it reaches are destroyed.
    m_preview.Target().SetOnGone(nullptr);
}

bool CEyeLightDlg::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kEyeLightTemplate, qm::kEyeLightCaption, wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    buildControls();
    SetClientSize(ConvertDialogToPixels(wxSize(qm::kEyeLightWidthDu, qm::kEyeLightHeightDu)));
    // These codes refresh the fields without queuing a preview.
    for (int code : {NTF_SLIDER_CHANGING, NTF_COLOR_CHANGING})
        Bind(qm::NotifyEvent(code), &CEyeLightDlg::OnNotify, this);
    // The slider's end of a drag or click, a swatch's change and a released
    // handle also preview.
    for (int code : {NTF_SLIDER_END, NTF_MATERIAL, NTF_POINT_RELEASED})
        Bind(qm::NotifyEvent(code), &CEyeLightDlg::OnPreviewNotify, this);
    Bind(wxEVT_CHECKBOX, &CEyeLightDlg::OnCheck, this);
    Bind(wxEVT_BUTTON, &CEyeLightDlg::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &CEyeLightDlg::OnClose, this);
    SetEscapeId(wxID_CANCEL);
    return true;
}

void CEyeLightDlg::buildControls()
{
    auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(qm::kEyeLightPositionLabel), du(kMarginDu, kMarginDu));
    m_position = new CLightCtrl;
    m_position->Create(this, qm::kIdLightPosition,
                       wxRect(du(kMarginDu, kPositionTopDu),
                              size(qm::kEyeLightWidthDu - 2 * kMarginDu, kPositionHeightDu)),
                       0);
    // Row 0 is the eye and rows 1 to 3 are the lights, so a light's arrays take row - 1: row 2
    // sits at 176 + 2 x 20 = 216 and uses index 1, "Light 2".
    for (int row = 0; row < 4; ++row) {
        const int top = kRowTopDu + row * kRowStepDu;
        if (row == 0)
            new wxStaticText(this, wxID_ANY, qm::kEyeRowText, du(kMarginDu, top + 3));
        else
            new wxCheckBox(this, qm::kIdLightOn[row - 1], qm::kLightRowTexts[row - 1], du(kMarginDu, top + 2));
        auto* slider = new CSliderCtrlBar;
        slider->Create(this, row == 0 ? qm::kIdEyeZ : qm::kIdLightZ[row - 1],
                       wxRect(du(kSliderLeftDu, top), size(kSliderWidthDu, kRowHeightDu)), 0);
        if (row == 0)
            continue;
        auto* swatch = new CColorIconCtrl;
        swatch->Create(this, qm::kIdLightColor[row - 1], wxRect(du(kSwatchLeftDu, top), size(kRowHeightDu, kRowHeightDu)),
                       qm::kSwatchStyleColor | qm::kSwatchStylePopupPicker);
    }
    const int right = qm::kEyeLightWidthDu - kMarginDu;
    auto* ok = new wxButton(this, wxID_OK, qm::kEditorOkText, du(right - 2 * kButtonWidthDu - 4, kButtonTopDu),
                            size(kButtonWidthDu, kRowHeightDu));
    new wxButton(this, wxID_CANCEL, qm::kEditorCancelText, du(right - kButtonWidthDu, kButtonTopDu),
                 size(kButtonWidthDu, kRowHeightDu));
    ok->SetDefault();
}

// Fills the fields only; the controls take them over when DoModal runs loadControls. m_z[0]
// belongs to the eye, so light i uses m_z[i + 1].
void CEyeLightDlg::SetLights(const CLight lights[kLightCount], const CVector3& eye)
{
    for (int i = 0; i < kLightCount; ++i) {
        m_lights[i] = lights[i];
        m_z[i + 1] = qm::SliderZ(lights[i].m_vector.z);
    }
    m_eye = eye;
    m_z[0] = qm::SliderZ(eye.z);
}

void CEyeLightDlg::GetLights(CLight lights[kLightCount], CVector3& eye)
{
    if (m_position)
        m_position->GetLights(m_lights, m_eye.x, m_eye.y);
    // Z comes from m_z and not from the stored vector, so a z of 12.7 set and read straight back
    // comes out as 12.0.
    for (int i = 0; i < kLightCount; ++i) {
        lights[i] = m_lights[i];
        lights[i].m_vector.z = static_cast<float>(m_z[i + 1]);
    }
    eye = m_eye;
    eye.z = static_cast<float>(m_z[0]);
}

void CEyeLightDlg::SetBlockedWindow(qm::BlockedWindow which, wxWindow* window)
{
    m_blocked[static_cast<int>(which)] = window;
}

wxWindow* CEyeLightDlg::GetBlockedWindow(qm::BlockedWindow which) const
{
    return m_blocked[static_cast<int>(which)].get();
}

void CEyeLightDlg::exchange(bool saving)
{
    qm::DataExchange dx{this, saving};
    // A hidden eye keeps the m_z[0] that SetLights gave it.
    if (!m_hideEye)
        DDX_CSliderCtrlBarInt(dx, qm::kIdEyeZ, m_z[0]);
    for (int i = 0; i < kLightCount; ++i) {
        DDX_CSliderCtrlBarInt(dx, qm::kIdLightZ[i], m_z[i + 1]);
        DDX_CheckBox(dx, qm::kIdLightOn[i], m_lights[i].m_enabled);
        // Worked out from the light in both directions: loading hands it to the swatch, saving
        // lets the swatch overwrite it. The intensities are written only when saving, because the
        // trip through bytes loses precision: 0.5 becomes 127, which converts back to about 0.498.
        uint32_t argb = qm::LightSwatchColor(m_lights[i]);
        DDX_ColorIconColor(dx, qm::kIdLightColor[i], argb);
        if (saving)
            qm::SetLightFromSwatch(m_lights[i], argb);
    }
}

void CEyeLightDlg::loadControls()
{
    auto* eyeZ = dynamic_cast<CSliderCtrlBar*>(FindWindow(qm::kIdEyeZ));
    if (eyeZ && !m_hideEye)
        eyeZ->SetRange(qm::kLightZMinimum, qm::kLightZMaximum);
    if (eyeZ)
        eyeZ->Enable(!m_hideEye);
    for (int id : qm::kIdLightZ)
        if (auto* slider = dynamic_cast<CSliderCtrlBar*>(FindWindow(id)))
            slider->SetRange(qm::kLightZMinimum, qm::kLightZMaximum);
    m_position->SetLights(m_lights, m_eye);
    exchange(false);
}

void CEyeLightDlg::readControls()
{
    exchange(true);
}

void CEyeLightDlg::preview()
{
    readControls();
    m_preview.Post();
}

void CEyeLightDlg::OnNotify(qm::ControlNotifyEvent& event)
{
    readControls();
    event.Skip();
}

void CEyeLightDlg::OnPreviewNotify(qm::ControlNotifyEvent& event)
{
    preview();
    event.Skip();
}

void CEyeLightDlg::OnCheck(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id != qm::kIdLightOn[0] && id != qm::kIdLightOn[1] && id != qm::kIdLightOn[2]) {
        event.Skip();
        return;
    }
    readControls();
    // The handles as they are now go back with the new on flags: the
    // positions kept in the records are those of the last SetLights, and
    // handing those back would undo every drag since.
    m_position->GetLights(m_lights, m_eye.x, m_eye.y);
    m_position->SetLights(m_lights, m_eye);
    m_preview.Post();
}

// Ok and Cancel are not skipped, since wxDialog's own handling would hide the window without going
// through EndRun. Ok reads the controls a last time; Cancel leaves the fields as last read, so
// putting old values back falls to the page.
void CEyeLightDlg::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == wxID_OK) {
        readControls();
        EndRun(qm::kEditorOk);
    } else if (event.GetId() == wxID_CANCEL) {
        EndRun(qm::kEditorCancel);
    } else {
        event.Skip();
    }
}

void CEyeLightDlg::OnClose(wxCloseEvent& event)
{
    // The window stays for the next run; closing it is Cancel.
    if (event.CanVeto())
        event.Veto();
    EndRun(qm::kEditorCancel);
}

// Ignored unless the loop is running, so closing the window outside a run does not touch a loop.
// It only schedules the exit; hiding the window and turning the others back on happen in DoModal
// once Run returns.
void CEyeLightDlg::EndRun(int result)
{
    if (!m_loop || !m_loop->IsRunning())
        return;
    // From here on the run is over for the page, even though the loop
    // still empties its queue: a preview waiting there is dropped.
    m_preview.Close();
    m_loop->ScheduleExit(result);
}

int CEyeLightDlg::DoModal()
{
    if (m_loop || !m_position || !m_preview.GetTarget())
        return qm::kEditorEndedByTarget;
    loadControls();

    // The owner stays usable (the Decoration window, the menus); only the
    // registered windows go off, each back to its own state afterwards.
    qm::WindowDisabler off;
    wxWindow* owner = GetParent();
    if (owner && owner->IsEnabled())
        for (const wxWeakRef<wxWindow>& window : m_blocked)
            off.Add(window.get());

    // Starts a new run number, so a preview queued before this point cannot be delivered into this
    // run.
    m_preview.Open();
    CentreOnParent();
    Show();
    // Stays -1 when the page is gone before Run starts, a moment at which EndRun has no running
    // loop to stop.
    int result = qm::kEditorEndedByTarget;
    {
        wxGUIEventLoop loop;
        m_loop = &loop;
        // The page may have gone while the window came up.
        if (m_preview.GetTarget())
            result = loop.Run();
        // Cleared while the loop still exists, so IsRunning and EndRun do not see a pointer to a
        // destroyed one.
        m_loop = nullptr;
    }
    m_preview.Close();
    // Asked before Hide, which would take the activation away. The owner is raised only if this
    // window was active, so a user who has moved to another window is not pulled back.
    const bool wasActive = IsActive();
    Hide();
    off.Release();
    if (wasActive && owner)
        owner->Raise();
    return result;
}
