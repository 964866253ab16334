/*
 * Connects the controls of six decoration pages to the decoration itself, with no private copy in
 * between. SetDecoration fills the controls; a finished edit goes through Apply, which checks that
 * the page is still the one shown, may open an undo step, writes the controls into the decoration
 * and tells the owner. Derived pages extend DoDataExchange with their own fields after calling the
 * base. The cast point and the brush are changed the other way round, in the decoration first, by
 * modal editors during which the page may disappear.
 */
#include "ui/decoration/decor_pages_wx.h"

#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/graph_object.h"
#include "ui/brush/brush_edit_dlg_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/brush_target_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/decoration/decoration_dlg_wx.h"
#include "ui/decoration/decoration_ids.h"
#include "ui/light/editor_preview_wx.h"
#include "ui/light/shadow_cast_dlg_wx.h"
#include "ui/light/style_editors_wx.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

using qm::PageControl;
using K = qm::PageControlKind;

// Shared by all six tables, so softness has the same limits on every page. kLength serves the
// edge, shadow and pipe pages in the same way.
constexpr qm::NumericField kSoftness{qm::kIdPageSoftness, 0, 30, 3, 0, 1};
constexpr qm::NumericField kLength{qm::kIdPageLength, 0, 256, 4, 1, 1};
constexpr qm::NumericField kIdOnly(int id)
{
    return {id, 0, 0, 0, 0, 0};
}

// Each table in this group carries the show box, the softness field and the colour swatch under
// the same ids, because CDecorPage relies on them. Ids may repeat between tables since each page
// is a window of its own.
const PageControl kFaceControls[] = {
    {K::Check, qm::kShowText, 0, 0, kIdOnly(qm::kIdPageShow)},
    {K::Number, qm::kSoftnessText, 1, 0, kSoftness},
    {K::Swatch, qm::kColorText, 0, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
};

const PageControl kEdgeControls[] = {
    {K::Choice, qm::kTypeText, 0, 0, kIdOnly(qm::kIdPageType), qm::kEdgeTypeTexts},
    {K::Number, qm::kLengthText, 1, 0, kLength},
    {K::Number, qm::kSoftnessText, 2, 0, kSoftness},
    {K::Check, qm::kShowText, 1, 1, kIdOnly(qm::kIdPageShow)},
    {K::Swatch, qm::kColorText, 2, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
};

const PageControl kShadowControls[] = {
    {K::Choice, qm::kTypeText, 0, 0, kIdOnly(qm::kIdPageType), qm::kShadowTypeTexts},
    {K::Number, qm::kLengthText, 1, 0, kLength},
    {K::Number, qm::kDirectionText, 2, 0, {qm::kIdPageDirection, 0, 360, 4, 1, 1}},
    {K::Number, qm::kSoftnessText, 3, 0, kSoftness},
    {K::Check, qm::kShowText, 1, 1, kIdOnly(qm::kIdPageShow)},
    {K::Swatch, qm::kColorText, 2, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
    {K::Button, qm::kCastPointText, 3, 1, kIdOnly(qm::kIdCastPointButton)},
};

// Thickness uses kIdPageLength with a range of its own, up to 512, instead of kLength. The
// exchange in CFrameDecorPage therefore looks for it under the length id.
const PageControl kFrameControls[] = {
    {K::Number, qm::kBoundExtendText, 0, 0, {qm::kIdFrameExtent, 0, 256, 3, 0, 1}},
    {K::Number, qm::kExtentXText, 1, 0, {qm::kIdFrameExtentX, 0, 256, 3, 0, 1}},
    {K::Number, qm::kArcRadiusText, 2, 0, {qm::kIdFrameArcRadius, 0, 256, 3, 0, 1}},
    {K::Number, qm::kThickText, 3, 0, {qm::kIdPageLength, 0, 512, 3, 0, 1}},
    {K::Check, qm::kCutText, 0, 1, kIdOnly(qm::kIdFrameCut)},
    {K::Number, qm::kSoftnessText, 1, 1, kSoftness},
    {K::Check, qm::kShowText, 2, 1, kIdOnly(qm::kIdPageShow)},
    {K::Swatch, qm::kColorText, 3, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
};

const PageControl kBrushControls[] = {
    {K::Choice, qm::kTypeText, 0, 0, kIdOnly(qm::kIdPageType), qm::kBrushTypeTexts},
    {K::Number, qm::kWidthText, 1, 0, {qm::kIdBrushWidth, 1, 255, 4, 1, 1}},
    {K::Number, qm::kSpacingText, 2, 0, {qm::kIdBrushSpacing, 1, 1000, 4, 0, 1}},
    {K::Number, qm::kAspectText, 3, 0, {qm::kIdBrushAspect, 0, 1, 3, 2, 0.01}},
    {K::Preview, "", 1, 1, kIdOnly(qm::kIdBrushPreviewCtrl)},
    {K::Swatch, qm::kColorText, 3, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
    {K::Number, qm::kSoftnessText, 4, 1, kSoftness, {}, 0, true},
    {K::Check, qm::kShowText, 4, 0, kIdOnly(qm::kIdPageShow)},
};

const PageControl kPipeControls[] = {
    {K::Number, qm::kLengthText, 0, 0, kLength},
    {K::Number, qm::kSoftnessText, 1, 0, kSoftness},
    {K::Check, qm::kShowText, 0, 1, kIdOnly(qm::kIdPageShow)},
    {K::Swatch, qm::kColorText, 1, 1, kIdOnly(qm::kIdPageColor), {}, qm::kPageSwatchStyle},
};

} // namespace

// ---------------------------------------------------------------------------

CDecorPage::~CDecorPage() = default;

bool CDecorPage::Create(CDecorationDlg* owner)
{
    m_owner = owner;
    if (!wxPanel::Create(owner, m_templateId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    Hide();
    if (!qm::BuildPageControls(this, m_controls))
        return false;
    // Bound without ids, so these handlers serve whatever controls the table has. The controls are
    // not filled yet: there is no decoration until SetDecoration is called.
    Bind(qm::CommandNotifyEvent(CCN_END), &CDecorPage::OnEditEnd, this);
    Bind(wxEVT_CHOICE, &CDecorPage::OnChoice, this);
    Bind(wxEVT_CHECKBOX, &CDecorPage::OnCheck, this);
    Bind(qm::NotifyEvent(NTF_MATERIAL), &CDecorPage::OnMaterial, this);
    return true;
}

// Null detaches the page and leaves the controls showing their last values.
void CDecorPage::SetDecoration(CDecoration* decoration)
{
    m_decoration = decoration;
    if (m_decoration)
        UpdateData(false);
}

void CDecorPage::Retire()
{
    // The pointers are cleared before hiding, so that an event arriving during Hide, such as the
    // end of an edit, finds nothing to write to in Apply.
    m_decoration = nullptr;
    m_set = nullptr;
    Hide();
}

void CDecorPage::UpdateData(bool save)
{
    // This test is what allows the DoDataExchange overrides to dereference m_decoration without
    // checking it themselves.
    if (!m_decoration)
        return;
    qm::DataExchange dx{this, save};
    DoDataExchange(dx);
}

void CDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    DDX_CheckBox(dx, qm::kIdPageShow, m_decoration->m_enabled);
    qm::DDX_EditInt(dx, qm::kIdPageSoftness, m_decoration->m_softness);
    // The brush page links its swatch to the material inside the brush. Exchanging it here as well
    // would, on saving, write that colour into the decoration's own material too.
    if (m_kind != kDecorationBrush)
        DDX_ColorIconMaterial(dx, qm::kIdPageColor, m_decoration->m_material);
}

void CDecorPage::objectEdited()
{
    if (m_owner)
        m_owner->ObjectEdited();
}

// Writes all the page's controls to the decoration, not just the one that changed. With flag 0 the
// step stays empty, which suits a caller that already holds a step around a longer run, as
// EditCastPoint does.
void CDecorPage::Apply(int flag)
{
    // The set may have been replaced since the page was given its
    // decoration (an undo, a favourite): then the window starts over and
    // this page writes nothing.
    if (!m_decoration || !m_set || !m_owner || !m_owner->StillShows(this))
        return;
    qm::UndoStep step = flag ? m_owner->Editor().ObjectStep() : qm::UndoStep();
    UpdateData(true);
    // The owner is told after the write, so it finds the new values in the decoration.
    objectEdited();
}

void CDecorPage::OnEditEnd(wxCommandEvent&)
{
    ApplyWithUndo();
}

void CDecorPage::OnChoice(wxCommandEvent&)
{
    ApplyWithUndo();
}

void CDecorPage::OnCheck(wxCommandEvent& event)
{
    // The show box has its own handler; other boxes, such as the frame's cut box, are ordinary
    // edits.
    if (event.GetId() == qm::kIdPageShow)
        OnShowToggled();
    else
        ApplyWithUndo();
}

void CDecorPage::OnMaterial(qm::ControlNotifyEvent&)
{
    // The swatch's material is one edit of its own.
    ApplyWithUndo();
}

// ---------------------------------------------------------------------------

CFaceDecorPage::CFaceDecorPage() : CDecorPage(kDecorationFace, qm::kFacePageTemplate, kFaceControls) {}

CEdgeDecorPage::CEdgeDecorPage() : CDecorPage(kDecorationEdge, qm::kEdgePageTemplate, kEdgeControls) {}

// The base goes first with the common fields. If the decoration turns out to be of another class,
// the cast gives null and the type and width are left out.
void CEdgeDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    CDecorPage::DoDataExchange(dx);
    if (auto* edge = qm::decorationAs<CEdgeDecoration>(*m_decoration)) {
        qm::DDX_Choice(dx, qm::kIdPageType, edge->m_edgeType);
        DDX_EditFloat(dx, qm::kIdPageLength, edge->m_width);
    }
}

// ---------------------------------------------------------------------------

CShadowDecorPage::CShadowDecorPage() : CDecorPage(kDecorationShadow, qm::kShadowPageTemplate, kShadowControls) {}

// The dialog would otherwise keep a pointer to a destroyed page. The comparison leaves the target
// alone when it already belongs to another page.
CShadowDecorPage::~CShadowDecorPage()
{
    if (CShadowCastDlg* dlg = GetShadowCastDlg(); dlg && dlg->GetTargetPage() == this)
        dlg->SetTargetPage(nullptr);
}

bool CShadowDecorPage::Create(CDecorationDlg* owner)
{
    if (!CDecorPage::Create(owner))
        return false;
    // The base has bound OnChoice to the same event. Handlers bound later run first, and this one
    // does not skip the event, so the choice is applied once and the button then follows the new
    // type.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        ApplyWithUndo();
        enableCastPoint();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditCastPoint(); }, qm::kIdCastPointButton);
    Bind(qm::EVT_EDITOR_PREVIEW, &CShadowDecorPage::OnPreview, this);
    return true;
}

void CShadowDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    CDecorPage::DoDataExchange(dx);
    if (auto* shadow = qm::decorationAs<CShadowDecoration>(*m_decoration)) {
        qm::DDX_Choice(dx, qm::kIdPageType, shadow->m_shadowType);
        DDX_EditFloat(dx, qm::kIdPageLength, shadow->m_distance);
        DDX_EditFloat(dx, qm::kIdPageDirection, shadow->m_angle);
    }
    // Filling the controls may change the type without a choice event, so the button is brought up
    // to date here. When saving after a choice, the handler in Create does it.
    if (!dx.saving)
        enableCastPoint();
}

// Reads the selection in the control, not the type in the decoration, so the button matches what
// the user sees even when Apply wrote nothing. Without a type control it is disabled.
void CShadowDecorPage::enableCastPoint()
{
    auto* type = dynamic_cast<wxChoice*>(FindWindow(qm::kIdPageType));
    if (wxWindow* button = FindWindow(qm::kIdCastPointButton))
        button->Enable(type && type->GetSelection() == kShadowCast);
}

void CShadowDecorPage::OnPreview(wxCommandEvent&)
{
    auto* shadow = m_decoration ? qm::decorationAs<CShadowDecoration>(*m_decoration) : nullptr;
    if (!shadow || !GetShadowCastDlg())
        return;
    // The cast point has no control on the page, so it goes straight into the decoration. Apply(0)
    // then reports the edit without a step of its own; the one opened by EditCastPoint covers all
    // previews of the run.
    GetShadowCastDlg()->GetCastPoint(shadow->m_castPoint);
    Apply(0);
}

void CShadowDecorPage::EditCastPoint()
{
    CShadowCastDlg* dlg = GetShadowCastDlg();
    auto* shadow = m_decoration ? qm::decorationAs<CShadowDecoration>(*m_decoration) : nullptr;
    if (!dlg || !shadow || !owner() || !owner()->StillShows(this))
        return;
    // The step around the run is a local: it ends with the selected object
    // even when this page is gone by then.
    qm::UndoStep pair = owner()->Editor().ObjectStep();
    const CVector3 old = shadow->m_castPoint;
    // The target is set before the point and before the run, so that previews already have a page
    // to go to.
    dlg->SetTargetPage(this);
    dlg->SetCastPoint(old);
    wxWeakRef<wxWindow> self(this);
    const int result = dlg->RunModal();
    // Nothing of the page may be used once it is gone, and its destructor has already released the
    // dialog's target.
    if (!self)
        return;
    // The old point is put back only if the dialog still works for this page and the page still
    // holds the same decoration. After Retire m_decoration is null, so the comparison fails and
    // shadow is not dereferenced.
    if (result != wxID_OK && dlg->GetTargetPage() == this && m_decoration == shadow) {
        shadow->m_castPoint = old;
        Apply(0);
    }
    // Cleared after OK as well as after a cancel, so the dialog does not hold on to the page
    // between runs.
    dlg->SetTargetPage(nullptr);
}

// ---------------------------------------------------------------------------

CFrameDecorPage::CFrameDecorPage() : CDecorPage(kDecorationFrame, qm::kFramePageTemplate, kFrameControls) {}

// Two fields stand for four margins: right follows left and bottom follows top. Filling the
// controls therefore also writes to the frame: with left 10 and right 4, merely showing it sets
// right to 10.
void CFrameDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    CDecorPage::DoDataExchange(dx);
    auto* frame = qm::decorationAs<CFrameDecoration>(*m_decoration);
    if (!frame)
        return;
    frame->m_marginRight = frame->m_marginLeft;
    frame->m_marginBottom = frame->m_marginTop;
    qm::DDX_EditInt(dx, qm::kIdFrameExtent, frame->m_marginLeft);
    qm::DDX_EditInt(dx, qm::kIdFrameExtentX, frame->m_marginTop);
    qm::DDX_EditInt(dx, qm::kIdFrameArcRadius, frame->m_cornerRadius);
    qm::DDX_EditInt(dx, qm::kIdPageLength, frame->m_width);
    DDX_CheckBox(dx, qm::kIdFrameCut, frame->m_clipToFrame);
    // Repeated because saving has just changed the left and top margins. If left was 5 and the
    // user typed 12, right is still 5 at this point and becomes 12.
    frame->m_marginRight = frame->m_marginLeft;
    frame->m_marginBottom = frame->m_marginTop;
}

// ---------------------------------------------------------------------------

CBrushDecorPage::CBrushDecorPage() : CDecorPage(kDecorationBrush, qm::kBrushPageTemplate, kBrushControls) {}

// Gives up the brush target only while it is this page; one created later may have taken it over.
CBrushDecorPage::~CBrushDecorPage()
{
    if (GetBrushTargetWnd() == this)
        SetBrushTargetWnd(nullptr);
}

bool CBrushDecorPage::Create(CDecorationDlg* owner)
{
    if (!CDecorPage::Create(owner))
        return false;
    // From here on this page is the brush target, replacing whichever window was before.
    SetBrushTargetWnd(this);
    // The payload arrives untyped, so a sender of NTF_BRUSH_PICKED must pass a CPaintBrush or
    // null. Null is ignored.
    Bind(qm::NotifyEvent(NTF_BRUSH_PICKED), [this](qm::ControlNotifyEvent& event) {
        if (const auto* picked = static_cast<const CPaintBrush*>(event.GetPayload()))
            TakePickedBrush(*picked);
    });
    Bind(qm::CommandNotifyEvent(qm::kBrushEditRequest), [this](wxCommandEvent&) { EditBrush(); },
         qm::kIdBrushPreviewCtrl);
    return true;
}

void CBrushDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    CDecorPage::DoDataExchange(dx);
    auto* brush = qm::decorationAs<CBrushDecoration>(*m_decoration);
    if (!brush)
        return;
    qm::DDX_Choice(dx, qm::kIdPageType, brush->m_brushMode);
    DDX_EditFloat(dx, qm::kIdBrushWidth, brush->m_brush.m_size);
    DDX_EditFloat(dx, qm::kIdBrushSpacing, brush->m_brush.m_spacing);
    DDX_EditFloat(dx, qm::kIdBrushAspect, brush->m_brush.m_aspect);
    // Replaces the swatch exchange that the base leaves out for this kind.
    DDX_ColorIconMaterial(dx, qm::kIdPageColor, brush->m_brush.m_material);
    // The preview is no exchange field and has to be given the brush separately whenever the
    // controls are filled.
    if (!dx.saving)
        showBrush();
}

void CBrushDecorPage::showBrush()
{
    auto* brush = m_decoration ? qm::decorationAs<CBrushDecoration>(*m_decoration) : nullptr;
    if (auto* preview = dynamic_cast<CBrushDrawCtrl*>(FindWindow(qm::kIdBrushPreviewCtrl)); preview && brush)
        preview->SetBrush(brush->m_brush);
}

// Works in the opposite order to Apply: the decoration changes first and the controls are filled
// from it. Calling Apply here would read the old width, spacing and aspect from the controls and
// write them over the picked ones.
void CBrushDecorPage::TakePickedBrush(const CPaintBrush& picked)
{
    auto* brush = m_decoration ? qm::decorationAs<CBrushDecoration>(*m_decoration) : nullptr;
    if (!brush || !m_set || !owner() || !owner()->StillShows(this))
        return;
    qm::UndoStep step = owner()->Editor().ObjectStep();
    brush->m_brush.CopyShapeSettings(picked);
    UpdateData(false);
    objectEdited();
}

// The editor works on a copy, so a cancel leaves the decoration as it was. Unlike TakePickedBrush,
// an accepted edit replaces the whole brush, not just what CopyShapeSettings takes over.
void CBrushDecorPage::EditBrush()
{
    auto* brush = m_decoration ? qm::decorationAs<CBrushDecoration>(*m_decoration) : nullptr;
    if (!brush || !owner())
        return;
    CPaintBrush edited(brush->m_brush);
    wxWeakRef<wxWindow> self(this);
    // An editor set in m_editor takes the place of the standard modal one; both change the copy
    // and return whether to keep it.
    const bool ok = m_editor ? m_editor(this, edited) : qm::EditBrushModal(this, edited);
    // The editor is modal, yet the page may have gone meanwhile.
    if (!ok || !self || m_decoration != brush || !owner()->StillShows(this))
        return;
    // Opened after the editor has closed, so a cancelled edit opens no undo step.
    qm::UndoStep step = owner()->Editor().ObjectStep();
    brush->m_brush = edited;
    UpdateData(false);
    objectEdited();
}

// ---------------------------------------------------------------------------

CPipeDecorPage::CPipeDecorPage() : CDecorPage(kDecorationPipe, qm::kPipePageTemplate, kPipeControls) {}

// The length field holds the pipe's m_width, as on the edge page; on the shadow page the same id
// holds m_distance.
void CPipeDecorPage::DoDataExchange(qm::DataExchange& dx)
{
    CDecorPage::DoDataExchange(dx);
    if (auto* pipe = qm::decorationAs<CPipeDecoration>(*m_decoration))
        DDX_EditFloat(dx, qm::kIdPageLength, pipe->m_width);
}

namespace qm {

// As with the border pages, the result has no window until Create is called, and it shows no
// values until SetDecoration.
CDecorPage* CreateDecorPage(int kind)
{
    switch (kind) {
    case kDecorationFace:
        return new CFaceDecorPage;
    case kDecorationEdge:
        return new CEdgeDecorPage;
    case kDecorationShadow:
        return new CShadowDecorPage;
    case kDecorationFrame:
        return new CFrameDecorPage;
    case kDecorationBrush:
        return new CBrushDecorPage;
    case kDecorationPipe:
        return new CPipeDecorPage;
    default:
        return nullptr;
    }
}

int DecorPagesWidth(const wxWindow& window)
{
    int width = 0;
    using Table = std::span<const PageControl>;
    // The tables are arrays of different lengths, so each is turned into a span to give the list
    // one element type. A new page's table must be added here, or the width may come out too small
    // for it.
    for (Table controls : {Table(kFaceControls), Table(kEdgeControls), Table(kShadowControls), Table(kFrameControls),
                           Table(kBrushControls), Table(kPipeControls)})
        width = std::max(width, PageControlsWidth(window, controls));
    return width;
}

} // namespace qm
