/*
 * Builds a panel of labelled numeric controls for each texture effect kind and keeps it in step
 * with a private working copy of the effect. Each page's constructor hands the shared template a
 * table of labels, member pointers and ranges, then calls build() to create and fill the controls.
 * SetParams() carries values from an effect to the controls; a user edit travels back through
 * OnParamChanged(), which re-reads every control and sends the parent a copy of the result. The
 * effect given to SetParams() is only read, so edits get out through that event or GetParams().
 */
#include "render/effects/effect_pages_wx.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace qm {
namespace {

constexpr double kSliderMin = 0.0;
constexpr double kSliderMax = 100.0;
constexpr double kWoodGainMax = 50.0;
constexpr double kDirectionMin = 0.0;
constexpr double kDirectionMax = 360.0;
constexpr int kShownDigits = 2;
constexpr int kGap = 4;

// The names the shape list shows, in shape number order.
const char* const kShapeNames[] = {"Random", "Square", "Hexagonal", "Octagonal", "Trangular"};

} // namespace

wxDEFINE_EVENT(EVT_TEXTURE_EFFECT_CHANGED, TextureEffectEvent);

TextureEffectEvent::TextureEffectEvent(wxEventType type, int id, const CTextureEffectHolder& holder)
    : wxCommandEvent(type, id), m_holder(holder)
{}

// The controls are children of the panel and their command events propagate upwards, so two
// bindings without an id cover every control that build() adds later.
EffectPageBase::EffectPageBase(wxWindow* parent, int id) : wxPanel(parent, id)
{
    // Any control of the page changing runs the one change handler.
    Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { OnParamChanged(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnParamChanged(); });
}

void EffectPageBase::OnParamChanged()
{
    readControls();
    // The holder makes its own copy of the working effect, so a handler may keep or clone the
    // event without being tied to the page.
    TextureEffectEvent event(EVT_TEXTURE_EFFECT_CHANGED, GetId(), CTextureEffectHolder(working()));
    event.SetEventObject(this);
    // The event goes straight to the parent's handler and is processed before this call returns.
    // The working effect is already up to date by then, so a handler may call GetParams().
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

template <class Effect>
EffectPage<Effect>::EffectPage(wxWindow* parent, int id, std::vector<EffectField<Effect>> fields)
    : EffectPageBase(parent, id), m_fields(std::move(fields))
{}

// Must run from the body of the derived constructor, once: only there does addControls() reach the
// derived override, and each run would append another set of controls.
template <class Effect> void EffectPage<Effect>::build()
{
    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->AddGrowableCol(1);
    for (const auto& field : m_fields) {
        grid->Add(new wxStaticText(this, wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
        // The control starts at the field's minimum merely as a placeholder; showValues() below
        // replaces it with the working value.
        auto* control = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                             wxSP_ARROW_KEYS, field.min, field.max, field.min, 1.0, field.label);
        control->SetDigits(kShownDigits);
        grid->Add(control, 1, wxEXPAND);
        // Control k belongs to field k. showValues() and readControls() rely on this pairing, so
        // nothing else may be pushed here.
        m_controls.push_back(control);
    }
    // Extra controls have to exist before showValues(), because showExtra() uses them.
    addControls(grid);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(outer);
    showValues();
}

template <class Effect> void EffectPage<Effect>::showValues()
{
    // Needs build() to have filled m_controls. Setting a value from code raises no change event,
    // so showing an effect does not notify the parent.
    for (size_t k = 0; k < m_fields.size(); ++k)
        m_controls[k]->SetValue(static_cast<double>(m_working.*(m_fields[k].member)));
    showExtra();
}

template <class Effect> void EffectPage<Effect>::readControls()
{
    // One edit rewrites every field, not just the changed one, each narrowed from the control's
    // double to float.
    for (size_t k = 0; k < m_fields.size(); ++k)
        m_working.*(m_fields[k].member) = static_cast<float>(m_controls[k]->GetValue());
    readExtra();
}

// Picks the page by kind name; a name matching no branch gets the empty page. The parent window
// owns the result and destroys it with its other children.
wxWindow* CreateTextureEffectPage(const CTextureEffect& effect, wxWindow* parent)
{
    EffectPageBase* page = nullptr;
    const std::string kind = effect.GetKindName();
    if (kind == kCellularEffectName)
        page = new CCellularEffectPage(parent);
    else if (kind == kMarbleEffectName)
        page = new CMarbleEffectPage(parent);
    else if (kind == kMetalEffectName)
        page = new CMetalEffectPage(parent);
    else if (kind == kScaratchEffectName)
        page = new CScaratchEffectPage(parent);
    else if (kind == kStoneEffectName)
        page = new CStoneEffectPage(parent);
    else if (kind == kWoodEffectName)
        page = new CWoodEffectPage(parent);
    else
        page = new CNoEffectPage(parent);
    // The constructor has only shown a default effect's values; this replaces them with the
    // caller's.
    page->SetParams(effect);
    return page;
}

} // namespace qm

using qm::kDirectionMax;
using qm::kDirectionMin;
using qm::kSliderMax;
using qm::kSliderMin;

// With no fields, the show and read loops run zero times and the page has no control that could
// report a change.
CNoEffectPage::CNoEffectPage(wxWindow* parent) : EffectPage(parent, qm::kNoEffectPageId, {})
{
    build();
}

CCellularEffectPage::CCellularEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kCellularEffectPageId,
                 {{"Scale", &CCellularEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CCellularEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CCellularEffect::m_direction, kDirectionMin, kDirectionMax},
                  {"Turbulence", &CCellularEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Random", &CCellularEffect::m_randomness, kSliderMin, kSliderMax},
                  {"Strength", &CCellularEffect::m_strength, kSliderMin, kSliderMax}})
{
    // By now m_shape has had its null initialiser applied, so the pointer stored by addControls()
    // is kept. A call from the base constructor would miss the override.
    build();
}

void CCellularEffectPage::addControls(wxFlexGridSizer* sizer)
{
    // The list position doubles as the stored shape number: "Hexagonal" is entry 2, equal to
    // kCellShapeHexagonal. Reordering or sorting the names would change what a selection means.
    wxArrayString names;
    for (const char* name : qm::kShapeNames)
        names.Add(name);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Shape"), 0, wxALIGN_CENTER_VERTICAL);
    m_shape = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, 0, wxDefaultValidator, "Shape");
    sizer->Add(m_shape, 1, wxEXPAND);
}

void CCellularEffectPage::showExtra()
{
    // A stored shape outside the list shows no selection.
    const int shape = m_working.m_shape;
    // With five names, a stored 4 selects the last entry, while 5 or -1 gives wxNOT_FOUND.
    m_shape->SetSelection(shape >= 0 && shape < static_cast<int>(m_shape->GetCount()) ? shape : wxNOT_FOUND);
}

void CCellularEffectPage::readExtra()
{
    // Without a selection the stored number stays, so a shape of 7 survives an edit to another
    // control on the page.
    const int selection = m_shape->GetSelection();
    if (selection != wxNOT_FOUND)
        m_working.m_shape = selection;
}

// Rows appear in table order. The member pointer ties each label to its parameter, so moving a row
// changes the layout but not which value it edits.
CMarbleEffectPage::CMarbleEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kMarbleEffectPageId,
                 {{"Scale", &CMarbleEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CMarbleEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CMarbleEffect::m_direction, kDirectionMin, kDirectionMax},
                  {"Turbulence", &CMarbleEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Turbulence Factor", &CMarbleEffect::m_turbulenceFactor, kSliderMin, kSliderMax}})
{
    build();
}

CMetalEffectPage::CMetalEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kMetalEffectPageId,
                 {{"Radius", &CMetalEffect::m_radius, kSliderMin, kSliderMax},
                  {"Amount", &CMetalEffect::m_amount, kSliderMin, kSliderMax},
                  {"Shine", &CMetalEffect::m_shine, kSliderMin, kSliderMax}})
{
    build();
}

CScaratchEffectPage::CScaratchEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kScaratchEffectPageId,
                 {{"Density", &CScaratchEffect::m_density, kSliderMin, kSliderMax},
                  {"Strength", &CScaratchEffect::m_strength, kSliderMin, kSliderMax},
                  {"Direction", &CScaratchEffect::m_direction, kDirectionMin, kDirectionMax},
                  {"AngleVariation", &CScaratchEffect::m_angleVariation, kSliderMin, kSliderMax},
                  {"Length", &CScaratchEffect::m_length, kSliderMin, kSliderMax},
                  {"PenWidth", &CScaratchEffect::m_penWidth, kSliderMin, kSliderMax}})
{
    build();
}

CStoneEffectPage::CStoneEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kStoneEffectPageId,
                 {{"Scale", &CStoneEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CStoneEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CStoneEffect::m_direction, kDirectionMin, kDirectionMax},
                  {"Turbulence", &CStoneEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Bias", &CStoneEffect::m_bias, kSliderMin, kSliderMax},
                  {"Gain", &CStoneEffect::m_gain, kSliderMin, kSliderMax},
                  {"Amount", &CStoneEffect::m_amount, kSliderMin, kSliderMax}})
{
    build();
}

// Gain stops at 50, whereas the other rows run to 100 and Direction to 360.
CWoodEffectPage::CWoodEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kWoodEffectPageId,
                 {{"Scale", &CWoodEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CWoodEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CWoodEffect::m_direction, kDirectionMin, kDirectionMax},
                  {"Rings", &CWoodEffect::m_rings, kSliderMin, kSliderMax},
                  {"Turbulence", &CWoodEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Fibres", &CWoodEffect::m_fibres, kSliderMin, kSliderMax},
                  {"Gain", &CWoodEffect::m_gain, kSliderMin, qm::kWoodGainMax},
                  {"Strength", &CWoodEffect::m_strength, kSliderMin, kSliderMax}})
{
    build();
}

// The page template's members live in this file: instantiate them for every
// page here, so that no optimisation level leaves a member without a copy.
template class qm::EffectPage<CNoEffect>;
template class qm::EffectPage<CCellularEffect>;
template class qm::EffectPage<CMarbleEffect>;
template class qm::EffectPage<CMetalEffect>;
template class qm::EffectPage<CScaratchEffect>;
template class qm::EffectPage<CStoneEffect>;
template class qm::EffectPage<CWoodEffect>;
