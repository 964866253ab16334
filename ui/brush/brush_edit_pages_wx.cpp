/*
 * Builds the four tab pages of the brush editor and moves values between their controls and the
 * brush they point at. Loading runs a page's DoDataExchange through UpdateData(false). An edit
 * runs Commit, which reads the controls back with UpdateData(true) and then tells the owner, so
 * the owner finds the brush already changed. Curves stay outside that exchange: OnCurveChanged
 * reads a dragged curve into the brush, and RunCurveButton handles the buttons below it. Create
 * has to run before Reload, which uses the curve controls made there without a check.
 */
#include "ui/brush/brush_edit_pages_wx.h"

#include "render/brushes/paint_brush.h"
#include "ui/brush/brush_ids.h"
#include "ui/brush/brush_page_rules.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/curver_ctrl_wx.h"
#include "ui/controls/curver_geometry.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr int kSliderHeightDu = 24;
constexpr int kCurveButtonStepDu = 16;
constexpr int kCurveButtonPixels = 18;
constexpr int kPercentMax = 100;
constexpr float kCurveValueMax = 255.0f;

// A fraction in a labelled slider as a whole percent.
void exchangePercent(qm::DataExchange& dx, int id, float& fraction)
{
    // The value passes through a whole number in both directions, so once a page has shown the
    // fraction it is held in steps of one percent.
    int percent = qm::WholePercent(fraction);
    DDX_SliderInt(dx, id, percent);
    fraction = qm::FractionOfPercent(percent);
}

void exchangeChoice(qm::DataExchange& dx, int id, int32_t& value)
{
    auto* choice = dynamic_cast<wxChoice*>(dx.dialog->FindWindow(id));
    if (!choice)
        return;
    if (dx.saving) {
        // With nothing selected the brush keeps the value it had.
        if (choice->GetSelection() != wxNOT_FOUND)
            value = choice->GetSelection();
    } else {
        // A value outside the list shows the nearest entry: 9 in a list of 4 selects entry 3. The
        // brush keeps its 9 until the next save reads the selection back. The list must be filled
        // by now, as the clamp uses its count.
        choice->SetSelection(std::clamp<int>(value, 0, static_cast<int>(choice->GetCount()) - 1));
    }
}

// A texture file in a swatch: an image material holding the path; a
// cleared swatch reads back as no file.
void exchangePath(qm::DataExchange& dx, int id, std::string& path)
{
    auto* swatch = dynamic_cast<CColorIconCtrl*>(dx.dialog->FindWindow(id));
    if (!swatch)
        return;
    if (dx.saving) {
        std::string read;
        // The path is replaced in either case, so clearing the swatch also removes the file from
        // the brush.
        path = swatch->ReportedMaterial().GetImagePath(read) ? read : std::string();
    } else {
        swatch->SetImageFile(path);
    }
}

CColorIconCtrl* addSwatch(wxWindow* page, int id, const wxRect& rect, long style)
{
    // Made with new and never deleted here: a child window belongs to its parent, which destroys
    // it.
    auto* swatch = new CColorIconCtrl;
    swatch->Create(page, id, rect, style);
    return swatch;
}

} // namespace

namespace qm {

void ReadCurveControl(const CCurverCtrl& control, CCurvePoints& out)
{
    control.GetCurve(out);
    // Set after the points are read, so both axes run from 0 to 255 whatever range the control's
    // curve came with.
    out.SetRange(0.0f, kCurveValueMax, 0.0f, kCurveValueMax);
}

} // namespace qm

// --- CBrushPage ---

bool CBrushPage::CreatePage(wxWindow* parent, int id, int widthDu, int heightDu)
{
    if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    // The editor dialog measures this client size on each page to find how large its notebook has
    // to be.
    SetClientSize(ConvertDialogToPixels(wxSize(widthDu, heightDu)));
    return true;
}

// Layout numbers in the pages are dialog units, which follow the dialog font; this turns them into
// the pixels that the controls take.
wxRect CBrushPage::Du(int x, int y, int w, int h) const
{
    return qm::DialogRectToPixels(this, x, y, w, h);
}

// With save true the controls are read into the brush, with false the brush is shown in the
// controls. One DoDataExchange serves both ways, so a field listed there cannot be loaded and then
// forgotten on saving.
void CBrushPage::UpdateData(bool save)
{
    qm::DataExchange dx;
    dx.dialog = this;
    dx.saving = save;
    DoDataExchange(dx);
}

void CBrushPage::Reload()
{
    UpdateData(false);
}

void CBrushPage::NotifyParent()
{
    // The owner given at construction comes first, since inside the editor the window parent is
    // only the notebook. Without an owner the parent gets the notice.
    wxWindow* owner = m_owner ? m_owner.get() : GetParent();
    qm::SendNotify(owner, this, GetId(), qm::kBrushPageChangedCode);
}

void CBrushPage::Commit()
{
    // The save must come before the notice: the editor's handler passes the brush straight to the
    // preview and would otherwise show the state before the edit.
    UpdateData(true);
    NotifyParent();
}

// du is in dialog units and is converted here, so callers pass plain layout numbers.
void CBrushPage::AddSlider(int id, const char* text, const wxRect& du, int minimum, int maximum)
{
    auto* slider = new CSliderCtrlEdit;
    slider->Create(this, id, Du(du.x, du.y, du.width, du.height), 0, text);
    slider->SetRange(minimum, maximum);
}

void CBrushPage::AddCurveButtons(int firstId, int xDu, int yDu)
{
    for (int i = 0; i < qm::kCurveButtonCount; ++i) {
        // Only the position scales with the font; the buttons are a fixed 18 pixels, spaced 16
        // units apart. With xDu 6 the third button starts at unit 38.
        const wxPoint at = ConvertDialogToPixels(wxPoint(xDu + i * kCurveButtonStepDu, yDu));
        auto* button = new CBmpBtnClass;
        // The ids run on from firstId, and both CurveButton and RunCurveButton rely on that to
        // turn an id into an index and back.
        button->Create(qm::kCurveButtonTexts[i], qm::kBmpBtnStylePushOwnerDraw,
                       wxRect(at, wxSize(kCurveButtonPixels, kCurveButtonPixels)), this, firstId + i);
        button->SetImage(qm::kCurveButtonPictures[i], false, wxString());
        // The first button is a switch that stays checked while the curve is linear, so it alone
        // gets an edge when checked. The others act once.
        button->SetEdgeWhenChecked(i == 0 ? 1 : 0);
        button->SetCheck(0);
    }
}

CBmpBtnClass* CBrushPage::CurveButton(int firstId, int index) const
{
    // Null when no such button exists, so callers test the result.
    return dynamic_cast<CBmpBtnClass*>(FindWindow(firstId + index));
}

void CBrushPage::BindCommits()
{
    // Any of these events saves the whole page and not just the control that changed. The handlers
    // do not skip their events; the page sends its own change notice instead. Curve changes and
    // button clicks are bound apart, where a page needs them.
    Bind(qm::CommandNotifyEvent(CCN_CHANGING), [this](wxCommandEvent&) { Commit(); });
    Bind(qm::NotifyEvent(NTF_SLIDER_END), [this](qm::ControlNotifyEvent&) { Commit(); });
    Bind(qm::NotifyEvent(NTF_MATERIAL), [this](qm::ControlNotifyEvent&) { Commit(); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Commit(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Commit(); });
}

// --- "Base" ---

bool CBrushBasePage::Create(wxWindow* parent)
{
    if (!CreatePage(parent, qm::kBrushBasePageId, qm::kBrushPageWidthDu, qm::kBrushPageHeightDu))
        return false;
    new wxStaticText(this, wxID_ANY, qm::kStyleLabel, Du(6, 8, 24, 10).GetPosition());
    auto* style = new wxChoice(this, qm::kIdBrushStyle, Du(32, 6, 90, 12).GetPosition(), Du(32, 6, 90, 12).GetSize());
    // The entries are added in the order of the style numbers, because the selected index is
    // stored as the style itself.
    for (const char* name : qm::kBrushStyleNames)
        style->Append(name);
    new wxCheckBox(this, qm::kIdTrackDirection, qm::kTrackDirectionText, Du(130, 7, 98, 10).GetPosition());
    AddSlider(qm::kIdEditWidth, qm::kEditWidthText, wxRect(6, 24, 108, kSliderHeightDu), 1, 255);
    AddSlider(qm::kIdEditAspect, qm::kEditAspectText, wxRect(120, 24, 108, kSliderHeightDu), 0, kPercentMax);
    AddSlider(qm::kIdEditAngle, qm::kEditAngleText, wxRect(6, 52, 108, kSliderHeightDu), 0, 360);
    AddSlider(qm::kIdEditSpacing, qm::kEditSpacingText, wxRect(120, 52, 108, kSliderHeightDu), 1, 1000);
    AddSlider(qm::kIdEditDensity, qm::kEditDensityText, wxRect(6, 80, 108, kSliderHeightDu), 1, kPercentMax);
    AddSlider(qm::kIdEditDistribute, qm::kEditDistributeText, wxRect(120, 80, 108, kSliderHeightDu), 10, 90);
    // The last two steps come after all controls exist, as the load looks each one up by its id.
    BindCommits();
    UpdateData(false);
    return true;
}

void CBrushBasePage::DoDataExchange(qm::DataExchange& dx)
{
    exchangeChoice(dx, qm::kIdBrushStyle, m_brush->m_style);
    DDX_CheckBox(dx, qm::kIdTrackDirection, m_brush->m_trackDirection);
    DDX_SliderFloat(dx, qm::kIdEditWidth, m_brush->m_size);
    exchangePercent(dx, qm::kIdEditAspect, m_brush->m_aspect);
    DDX_SliderFloat(dx, qm::kIdEditAngle, m_brush->m_angle);
    DDX_SliderFloat(dx, qm::kIdEditSpacing, m_brush->m_spacing);
    exchangePercent(dx, qm::kIdEditDensity, m_brush->m_density);
    exchangePercent(dx, qm::kIdEditDistribute, m_brush->m_distribute);
    // Comes last because it goes by m_style, which the first exchange may just have changed.
    // Picking another style therefore shows or hides its sliders at once.
    showStyleFields();
}

void CBrushBasePage::showStyleFields()
{
    // Only visibility changes. A hidden slider is still part of the exchange, so its value
    // survives a change of style and back.
    const qm::BrushStyleFields fields = qm::FieldsForBrushStyle(m_brush->m_style);
    // The test for a difference avoids calling Show on each exchange, which runs with every edit
    // on the page.
    if (wxWindow* density = FindWindow(qm::kIdEditDensity); density && density->IsShown() != fields.density)
        density->Show(fields.density);
    if (wxWindow* distribute = FindWindow(qm::kIdEditDistribute);
        distribute && distribute->IsShown() != fields.distribute)
        distribute->Show(fields.distribute);
}

// --- "Shape" ---

bool CBrushShapePage::Create(wxWindow* parent)
{
    if (!CreatePage(parent, qm::kBrushShapePageId, qm::kBrushPageWidthDu, qm::kBrushPageHeightDu))
        return false;
    new wxStaticText(this, wxID_ANY, qm::kShapeLabel, Du(6, 8, 24, 10).GetPosition());
    auto* shape = new wxChoice(this, qm::kIdTipShape, Du(32, 6, 80, 12).GetPosition(), Du(32, 6, 80, 12).GetSize());
    for (const char* name : qm::kTipShapeNames)
        shape->Append(name);
    // Kept in a member because ReloadCurve and OnCurveChanged use it directly, without a lookup.
    m_curve = new CCurverCtrl;
    m_curve->Create(this, qm::kIdTransparencyCurve, Du(6, 22, 120, 92), 0, qm::kTransparencyText);
    AddCurveButtons(qm::kIdCurveButtons, 6, 117);

    new wxStaticBox(this, wxID_ANY, qm::kTextureGroupText, Du(132, 4, 96, 128).GetPosition(),
                    Du(132, 4, 96, 128).GetSize());
    addSwatch(this, qm::kIdShapeTexture, Du(138, 16, 84, 24), qm::kShapeTextureSwatchStyle);
    new wxStaticText(this, wxID_ANY, qm::kTransparencyText, Du(138, 44, 84, 10).GetPosition());
    auto* degree = new CSliderCtrlBar;
    degree->Create(this, qm::kIdShapeTextureDegree, Du(138, 54, 84, 14), 0x5);
    degree->SetRange(0, kPercentMax);
    new wxCheckBox(this, qm::kIdShapeTextureScale, qm::kScaleText, Du(138, 74, 84, 10).GetPosition());
    // Its click reaches the page's button handler with the curve's buttons.
    new wxButton(this, qm::kIdSetAsBrushSize, qm::kSetAsBrushSizeText, Du(138, 92, 84, 14).GetPosition(),
                 Du(138, 92, 84, 14).GetSize());

    BindCommits();
    // Bound to its own handler because the curve is not part of DoDataExchange: a plain Commit
    // would announce a change without having read the curve.
    Bind(qm::NotifyEvent(qm::kCurveChangedCode), &CBrushShapePage::OnCurveChanged, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCurveButton(e.GetId()); });
    Reload();
    return true;
}

void CBrushShapePage::DoDataExchange(qm::DataExchange& dx)
{
    exchangeChoice(dx, qm::kIdTipShape, m_brush->m_tipShape);
    exchangePath(dx, qm::kIdShapeTexture, m_brush->m_shapeTexture.m_path);
    // The shape texture holds its contrast as a fraction while the bar counts from 0 to 100, hence
    // the conversion on both sides. The two textures of the material page hold percent values and
    // go to their sliders unchanged.
    int degree = qm::WholePercent(m_brush->m_shapeTexture.m_contrast);
    DDX_CSliderCtrlBarInt(dx, qm::kIdShapeTextureDegree, degree);
    m_brush->m_shapeTexture.m_contrast = qm::FractionOfPercent(degree);
    DDX_CheckBox(dx, qm::kIdShapeTextureScale, m_brush->m_shapeTextureScale);
}

void CBrushShapePage::Reload()
{
    // The curve is loaded apart from the fields, so a Commit from a slider or check box leaves it
    // alone.
    UpdateData(false);
    ReloadCurve();
}

void CBrushShapePage::ReloadCurve()
{
    CCurvePoints curve;
    m_brush->GetTransparencyCurvePoints(curve);
    m_curve->SetCurve(curve);
    // The first button shows the state of m_transparencyLinear, so it has to be set again whenever
    // the curve is reloaded.
    if (CBmpBtnClass* line = CurveButton(qm::kIdCurveButtons, 0))
        line->SetCheck(m_brush->m_transparencyLinear);
}

void CBrushShapePage::OnCurveChanged(qm::ControlNotifyEvent&)
{
    CCurvePoints curve;
    qm::ReadCurveControl(*m_curve, curve);
    // The curve goes into the brush first; Commit then adds the other fields and sends one notice
    // for both.
    m_brush->SetTransparencyCurve(curve);
    Commit();
}

void CBrushShapePage::RunCurveButton(int id)
{
    // The button ids start at kIdCurveButtons, so the difference is the button's index:
    // kIdCurveButtons + 2 runs case 2 and reverses the curve.
    switch (id - qm::kIdCurveButtons) {
    case 0:
        m_brush->m_transparencyLinear = m_brush->m_transparencyLinear ? 0 : 1;
        break;
    case 1:
        m_brush->InvertTransparencyCurve();
        break;
    case 2:
        m_brush->ReverseTransparencyCurve();
        break;
    case 3:
        m_curve->DeleteSelectedPoint();
        break;
    case 4:
        m_brush->ResetTransparencyCurve();
        break;
    default:
        // The page binds clicks without naming an id, so any button of the page arrives here. An
        // unknown one leaves before a notice is sent.
        if (id != qm::kIdSetAsBrushSize)
            return;
        m_brush->SetSizeFromTexture();
        UpdateData(false);
        break;
    }
    // Starts at 1 to leave the linear switch alone; ReloadCurve sets that one from the brush. The
    // other buttons are released, as they do not stand for a state.
    for (int i = 1; i < qm::kCurveButtonCount; ++i)
        if (CBmpBtnClass* button = CurveButton(qm::kIdCurveButtons, i))
            button->SetCheck(0);
    // NotifyParent rather than Commit, since the edit did not come from the fields that
    // DoDataExchange reads.
    NotifyParent();
    ReloadCurve();
}

// --- "Material" ---

bool CBrushMaterialPage::Create(wxWindow* parent)
{
    // This page has a size of its own; the notebook later gives all pages the size of the largest.
    if (!CreatePage(parent, qm::kBrushMaterialPageId, qm::kMaterialPageWidthDu, qm::kMaterialPageHeightDu))
        return false;
    new wxStaticBox(this, wxID_ANY, qm::kTextureGroupText, Du(4, 4, 104, 118).GetPosition(),
                    Du(4, 4, 104, 118).GetSize());
    addSwatch(this, qm::kIdTextureSwatch, Du(10, 16, 92, 24), qm::kTextureSwatchStyle);
    AddSlider(qm::kIdTextureDegree, qm::kDegreeText, wxRect(8, 44, 96, kSliderHeightDu), 0, kPercentMax);
    AddSlider(qm::kIdTextureScale, qm::kScalePercentText, wxRect(8, 72, 96, kSliderHeightDu), qm::kMinTextureScale,
              qm::kMaxTextureScale);
    new wxStaticBox(this, wxID_ANY, qm::kToneGroupText, Du(112, 4, 104, 118).GetPosition(),
                    Du(112, 4, 104, 118).GetSize());
    addSwatch(this, qm::kIdToneSwatch, Du(118, 16, 92, 24), qm::kToneSwatchStyle);
    AddSlider(qm::kIdToneDegree, qm::kDegreeText, wxRect(116, 44, 96, kSliderHeightDu), 0, kPercentMax);
    AddSlider(qm::kIdToneScale, qm::kScalePercentText, wxRect(116, 72, 96, kSliderHeightDu), qm::kMinTextureScale,
              qm::kMaxTextureScale);
    new wxCheckBox(this, qm::kIdToneReverse, qm::kReverseText, Du(118, 100, 90, 10).GetPosition());
    BindCommits();
    // A curve control's code never reaches this page, but the page reacts
    // to it like to the others.
    Bind(qm::NotifyEvent(qm::kCurveChangedCode), [this](qm::ControlNotifyEvent&) { Commit(); });
    UpdateData(false);
    return true;
}

void CBrushMaterialPage::DoDataExchange(qm::DataExchange& dx)
{
    exchangePath(dx, qm::kIdTextureSwatch, m_brush->m_texture.m_path);
    // Degree and scale are stored as the percent numbers that the sliders show, without a
    // conversion to fractions.
    DDX_SliderFloat(dx, qm::kIdTextureDegree, m_brush->m_texture.m_contrast);
    DDX_SliderFloat(dx, qm::kIdTextureScale, m_brush->m_texture.m_scale);
    exchangePath(dx, qm::kIdToneSwatch, m_brush->m_tone.m_path);
    DDX_SliderFloat(dx, qm::kIdToneDegree, m_brush->m_tone.m_contrast);
    DDX_SliderFloat(dx, qm::kIdToneScale, m_brush->m_tone.m_scale);
    // The Reverse box is stored in m_tone.m_enabled, and showSwatchPreviews passes the same field
    // on to the tone swatch.
    DDX_CheckBox(dx, qm::kIdToneReverse, m_brush->m_tone.m_enabled);
    // Runs after all fields are exchanged, on loading and on saving, so the swatches follow both a
    // new brush and a moved slider.
    showSwatchPreviews();
}

void CBrushMaterialPage::showSwatchPreviews()
{
    // The swatches take factors while the brush holds percent: a scale of 150 is passed as 1.5 and
    // a degree of 40 as 0.4.
    constexpr float kPercent = 0.01f;
    if (auto* texture = dynamic_cast<CColorIconCtrl*>(FindWindow(qm::kIdTextureSwatch)))
        texture->SetTextureParams(m_brush->m_texture.m_scale * kPercent, m_brush->m_texture.m_contrast * kPercent, 0);
    if (auto* tone = dynamic_cast<CColorIconCtrl*>(FindWindow(qm::kIdToneSwatch)))
        tone->SetTextureParams(m_brush->m_tone.m_scale * kPercent, m_brush->m_tone.m_contrast * kPercent,
                               m_brush->m_tone.m_enabled);
}

// --- "Pressure" ---

bool CBrushPressurePage::Create(wxWindow* parent)
{
    if (!CreatePage(parent, qm::kBrushPressurePageId, qm::kBrushPageWidthDu, qm::kBrushPageHeightDu))
        return false;
    // The members of this page are the controls; the brush has members of the same names, which
    // hold the curve data.
    m_sizeCurve = new CCurverCtrl;
    m_sizeCurve->Create(this, qm::kIdSizeCurve, Du(6, 4, 108, 80), 0, qm::kSizeSensitivityText);
    AddCurveButtons(qm::kIdCurveButtons, 6, 86);
    m_alphaCurve = new CCurverCtrl;
    m_alphaCurve->Create(this, qm::kIdAlphaCurve, Du(120, 4, 108, 80), 0, qm::kAlphaSensitivityText);
    // The second row of buttons has its own block of ids, which is how RunCurveButton tells the
    // two curves apart.
    AddCurveButtons(qm::kIdAlphaCurveButtons, 120, 86);
    new wxStaticBox(this, wxID_ANY, qm::kSimulatePressureText, Du(4, 101, 226, 35).GetPosition(),
                    Du(4, 101, 226, 35).GetSize());
    AddSlider(qm::kIdStartIncrease, qm::kStartIncreaseText, wxRect(8, 110, 106, kSliderHeightDu), 0, kPercentMax);
    AddSlider(qm::kIdEndDecrease, qm::kEndDecreaseText, wxRect(120, 110, 106, kSliderHeightDu), 0, kPercentMax);
    BindCommits();
    Bind(qm::NotifyEvent(qm::kCurveChangedCode), &CBrushPressurePage::OnCurveChanged, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { RunCurveButton(e.GetId()); });
    Reload();
    return true;
}

void CBrushPressurePage::DoDataExchange(qm::DataExchange& dx)
{
    // Both values are stored as shown, from 0 to 100.
    DDX_SliderFloat(dx, qm::kIdStartIncrease, m_brush->m_startIncrease);
    DDX_SliderFloat(dx, qm::kIdEndDecrease, m_brush->m_endDecrease);
}

void CBrushPressurePage::Reload()
{
    // The sliders come through the exchange and the two curves separately, as on the shape page.
    UpdateData(false);
    ReloadCurves();
}

void CBrushPressurePage::ReloadCurves()
{
    // Pairs each control with the curve it shows, so both are loaded by the same steps. The
    // pointers lead into the brush itself and not to copies.
    const std::pair<CCurverCtrl*, CSensitivityCurve*> curves[] = {{m_sizeCurve, &m_brush->m_sizeCurve},
                                                                  {m_alphaCurve, &m_brush->m_alphaCurve}};
    for (const auto& [control, curve] : curves) {
        CCurvePoints points;
        curve->ToCurvePoints(points);
        control->SetCurve(points);
    }
    if (CBmpBtnClass* line = CurveButton(qm::kIdCurveButtons, 0))
        line->SetCheck(m_brush->m_sizeCurve.m_linear);
    if (CBmpBtnClass* line = CurveButton(qm::kIdAlphaCurveButtons, 0))
        line->SetCheck(m_brush->m_alphaCurve.m_linear);
}

void CBrushPressurePage::OnCurveChanged(qm::ControlNotifyEvent& event)
{
    // The control that changed is read back into its curve.
    CCurverCtrl* control = event.GetId() == qm::kIdAlphaCurve ? m_alphaCurve : m_sizeCurve;
    // Chosen by the control picked above, so control and curve always belong together; any id
    // other than the alpha curve's means the size curve.
    CSensitivityCurve& curve = control == m_alphaCurve ? m_brush->m_alphaCurve : m_brush->m_sizeCurve;
    CCurvePoints points;
    qm::ReadCurveControl(*control, points);
    // Must come before Commit, whose exchange covers only the two sliders but whose notice makes
    // the owner look at the whole brush.
    curve.SetFromCurvePoints(points);
    Commit();
}

void CBrushPressurePage::RunCurveButton(int id)
{
    // This holds only while the alpha buttons' ids lie above those of the size buttons.
    // kIdAlphaCurveButtons + 1 gives index 1 on the alpha curve, and kIdCurveButtons + 1 the same
    // index on the size curve.
    const bool alpha = id >= qm::kIdAlphaCurveButtons;
    const int first = alpha ? qm::kIdAlphaCurveButtons : qm::kIdCurveButtons;
    const int index = id - first;
    // A click from any other button of the page ends here, before a curve is touched or a notice
    // sent.
    if (index < 0 || index >= qm::kCurveButtonCount)
        return;
    CSensitivityCurve& curve = alpha ? m_brush->m_alphaCurve : m_brush->m_sizeCurve;
    switch (index) {
    case 0:
        curve.m_linear = curve.m_linear ? 0 : 1;
        break;
    case 1:
        curve.Invert();
        break;
    case 2:
        curve.Reverse();
        break;
    case 3:
        (alpha ? m_alphaCurve : m_sizeCurve)->DeleteSelectedPoint();
        break;
    case 4:
        curve.Reset();
        break;
    }
    // Done for every button, after the curve has changed and before the owner is told and the
    // controls are reloaded.
    curve.m_table.FreeSegments();
    // Only the row that was clicked is released, again from index 1, because the linear switch
    // gets its check from ReloadCurves.
    for (int i = 1; i < qm::kCurveButtonCount; ++i)
        if (CBmpBtnClass* button = CurveButton(first, i))
            button->SetCheck(0);
    NotifyParent();
    ReloadCurves();
}
