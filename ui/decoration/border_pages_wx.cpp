/*
 * Lets the user edit a decoration's border effect through a panel that works on its own record.
 * SetParams clones a record in and fills the controls; an edit ends in SendEffectChanged, which
 * reads the controls back and notifies the owner with the record. The base class does this for all
 * pages, while the derived ones add event bindings and the field list in DoDataExchange. Create
 * must succeed before a page can send, and Retire ends the sending for good.
 */
#include "ui/decoration/border_pages_wx.h"

#include "render/shading/effect_params.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"
#include "ui/decoration/decoration_editor.h"
#include "ui/decoration/decoration_ids.h"
#include "ui/light/editor_preview_wx.h"
#include "ui/light/eye_light_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

#include <wx/weakref.h>

#include <algorithm>

namespace {

using qm::PageControl;
using K = qm::PageControlKind;

// For controls that hold no number: the id is what counts and the numeric settings stay zero.
constexpr qm::NumericField idOnly(int id)
{
    return {id, 0, 0, 0, 0, 0};
}

// The ids tie this table to CConcaveConvexPage::DoDataExchange; a control added here also needs an
// exchange line there before its value reaches the record.
const PageControl kBevelControls[] = {
    {K::Number, qm::kHeightText, 0, 0, {qm::kIdBevelHeight, 1, 256, 3, 0, 1}},
    {K::Number, qm::kSoftnessText, 1, 0, {qm::kIdBevelSoftness, 0, 256, 3, 0, 1}},
    {K::Number, qm::kDirectionText, 2, 0, {qm::kIdBevelDirection, 0, 360, 3, 0, 1}},
    {K::Swatch, qm::kColorText, 0, 1, idOnly(qm::kIdBevelColor), {}, 0x8},
    {K::Check, qm::kBrightText, 1, 1, idOnly(qm::kIdBevelBright)},
};

const PageControl kLightControls[] = {
    {K::Choice, qm::kStyleText, 0, 0, idOnly(qm::kIdLightStyle), qm::kLightStyleTexts},
    {K::Number, qm::kWidthText, 1, 0, {qm::kIdLightWidth, 1, 99, 3, 0, 1}},
    {K::Number, qm::kHeightText, 2, 0, {qm::kIdLightHeight, 1, 200, 3, 0, 1}},
    {K::Number, qm::kFocusText, 3, 0, {qm::kIdLightFocus, 1, 100, 3, 0, 1}},
    {K::Swatch, qm::kSpecularColorText, 1, 1, idOnly(qm::kIdLightSpecular), {}, 0x8},
    {K::Button, qm::kLightText, 2, 1, idOnly(qm::kIdLightButton)},
};

} // namespace

// Template id 0 stands for the page without a template and is replaced by kNoBorderPageTemplate.
// The controls are kept as a span, a view without a copy, so the table must outlive the page; the
// tables above are static.
CBorderPage::CBorderPage(int templateId, std::unique_ptr<CEffectParams> record,
                         std::span<const qm::PageControl> controls)
    : m_record(std::move(record)), m_templateId(templateId ? templateId : qm::kNoBorderPageTemplate),
      m_controls(controls)
{}

CBorderPage::~CBorderPage() = default;

bool CBorderPage::Create(CDecorationDlg* owner)
{
    m_owner = owner;
    if (!wxPanel::Create(owner, m_templateId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    Hide();
    if (!qm::BuildPageControls(this, m_controls))
        return false;
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CBorderPage::OnMaterial, this);
    // Shows the default record. This runs in Create and not in the constructor because the virtual
    // DoDataExchange would not reach the derived class there.
    UpdateData(false);
    return true;
}

void CBorderPage::SetParams(const CEffectParams* record)
{
    if (!m_record || !record)
        return;
    // A record of another class (a kind the page does not edit) leaves the
    // page's defaults: the next send replaces it.
    if (typeid(*record) == typeid(*m_record))
        m_record = record->Clone();
    // The controls are refilled even when the record was not taken over, so they show what the
    // page really holds.
    UpdateData(false);
}

void CBorderPage::UpdateData(bool save)
{
    if (!m_record)
        return;
    qm::DataExchange dx{this, save};
    DoDataExchange(dx);
}

void CBorderPage::Retire()
{
    // Set before hiding, so that an event arriving while the page disappears already finds sending
    // switched off. The record itself stays readable through GetParams.
    m_retired = true;
    Hide();
}

void CBorderPage::SendEffectChanged()
{
    if (m_retired || !m_record || !m_owner)
        return;
    // The step is a local that lasts to the end of the function, so reading the controls and
    // notifying the owner both happen inside it.
    qm::UndoStep step = m_owner->Editor().ObjectStep();
    UpdateData(true);
    qm::SendNotify(m_owner, this, GetId(), qm::kNotifyBorderChanged, {}, m_record.get());
}

void CBorderPage::OnMaterial(qm::ControlNotifyEvent&)
{
    SendEffectChanged();
}

// ---------------------------------------------------------------------------

CConcaveConvexPage::CConcaveConvexPage()
    : CBorderPage(qm::kConcaveConvexPageTemplate, qm::DefaultBorderRecord(kEffectConcaveConvex), kBevelControls)
{}

bool CConcaveConvexPage::Create(CDecorationDlg* owner)
{
    if (!CBorderPage::Create(owner))
        return false;
    // Bound without an id, so one handler serves all the number fields. CCN_CHANGING has no
    // handler here: a drag is sent once, when it ends.
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { SendEffectChanged(); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SendEffectChanged(); }, qm::kIdBevelBright);
    return true;
}

void CConcaveConvexPage::DoDataExchange(qm::DataExchange& dx)
{
    auto* bevel = dynamic_cast<CBevelParams*>(m_record.get());
    if (!bevel)
        return;
    qm::DDX_EditInt(dx, qm::kIdBevelHeight, bevel->m_height);
    qm::DDX_EditInt(dx, qm::kIdBevelSoftness, bevel->m_softness);
    qm::DDX_EditInt(dx, qm::kIdBevelDirection, bevel->m_direction);
    DDX_ColorIconColor(dx, qm::kIdBevelColor, bevel->m_color);
    DDX_CheckBox(dx, qm::kIdBevelBright, bevel->m_bright);
}

// ---------------------------------------------------------------------------

C3DStylePage::C3DStylePage(int kind)
    : CBorderPage(qm::k3DStylePageTemplate, qm::DefaultBorderRecord(kind), kLightControls)
{}

// The Eye & Light dialog holds its target weakly: the reference clears
// itself as the page goes, which also ends a run still going (-1). Clearing
// it here by hand would leave that run waiting for the user.
C3DStylePage::~C3DStylePage() = default;

bool C3DStylePage::Create(CDecorationDlg* owner)
{
    if (!CBorderPage::Create(owner))
        return false;
    Bind(qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { SendEffectChanged(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SendEffectChanged(); }, qm::kIdLightStyle);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLights(); }, qm::kIdLightButton);
    Bind(qm::EVT_EDITOR_PREVIEW, &C3DStylePage::OnPreview, this);
    return true;
}

// Width is kept in m_depth, Height in m_shininess, Focus in m_lightAngle and the specular colour
// in m_ambientColor. The lights and the eye have no controls on the page and are left alone in
// both directions.
void C3DStylePage::DoDataExchange(qm::DataExchange& dx)
{
    auto* setup = dynamic_cast<CLightSetup*>(m_record.get());
    if (!setup)
        return;
    qm::DDX_Choice(dx, qm::kIdLightStyle, setup->m_profile);
    DDX_EditFloat(dx, qm::kIdLightWidth, setup->m_depth);
    DDX_EditFloat(dx, qm::kIdLightHeight, setup->m_shininess);
    DDX_EditFloat(dx, qm::kIdLightFocus, setup->m_lightAngle);
    DDX_ColorIconColor(dx, qm::kIdLightSpecular, setup->m_ambientColor);
}

void C3DStylePage::OnPreview(wxCommandEvent&)
{
    auto* setup = dynamic_cast<CLightSetup*>(m_record.get());
    CEyeLightDlg* dlg = GetEyeLightDlg();
    if (!setup || !dlg)
        return;
    CLight lights[kLightCount];
    CVector3 eye;
    dlg->GetLights(lights, eye);
    // The new lights survive the reading of the controls in SendEffectChanged, because the
    // exchange does not touch them.
    qm::LightsFromEditor(lights, eye, *setup);
    SendEffectChanged();
}

void C3DStylePage::EditLights()
{
    auto* setup = dynamic_cast<CLightSetup*>(m_record.get());
    CEyeLightDlg* dlg = GetEyeLightDlg();
    if (!setup || !dlg || !owner())
        return;
    // The step around the run is a local: it ends with the selected object
    // even when this page is gone by then.
    qm::UndoStep pair = owner()->Editor().ObjectStep();
    const CLightSetup old = *setup;
    CLight lights[kLightCount];
    CVector3 eye;
    qm::LightsToEditor(*setup, lights, eye);
    // The target has to be set before the dialog runs, since its preview events are what bring the
    // changes to OnPreview.
    dlg->SetTargetPage(this);
    dlg->SetLights(lights, eye);
    // The page can be destroyed inside DoModal, so this reference is tested before any member is
    // used again.
    wxWeakRef<wxWindow> self(this);
    const int result = dlg->DoModal();
    // -1: the page went while the dialog ran; nothing of it is left.
    if (!self || result == -1)
        return;
    // Just the lights and the eye are put back, the parts the previews overwrote. A dialog that
    // has meanwhile been given another target is no longer working for this page.
    if (result != 1 && dlg->GetTargetPage() == this) {
        for (int i = 0; i < kLightCount; ++i)
            setup->m_lights[i] = old.m_lights[i];
        setup->m_eye = old.m_eye;
        UpdateData(false);
        SendEffectChanged();
    }
}

namespace qm {

// The page is only constructed here; the caller still has to call Create to give it a window and
// controls.
CBorderPage* CreateBorderPage(int style)
{
    switch (style) {
    case kEffectNone:
        return new CBorderPage;
    case kEffectConcaveConvex:
        return new CConcaveConvexPage;
    case kEffect3DStyle:
    case kEffectDrill:
    case kEffectEmboss:
        return new C3DStylePage(style);
    default:
        return nullptr;
    }
}

int BorderPagesWidth(const wxWindow& window)
{
    return std::max(PageControlsWidth(window, kBevelControls), PageControlsWidth(window, kLightControls));
}

} // namespace qm
