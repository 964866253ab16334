/*
 * Builds one panel per texture effect from a table of fields, where a row names a float member,
 * its range and whether it is a direction. The concrete page's constructor hands its table to the
 * template and then calls build, which makes a control per row and shows the working effect. From
 * then on a single routine, exchange, moves values both ways, finding each control by its row's
 * position in the table. A committed value runs OnParamChanged, which reads the whole page back
 * and notifies the owner or parent. CreateTextureEffectPage picks the page that suits an effect's
 * kind and loads the effect into it.
 */
#include "ui/effects/effect_pages_wx.h"

#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <wx/choice.h>
#include <wx/stattext.h>

namespace qm {
namespace {

constexpr int kSliderMin = 0;
constexpr int kSliderMax = 100;
// Applies to the wood page's Gain alone; the other sliders run to kSliderMax.
constexpr int kWoodGainMax = 50;
constexpr int kDirectionMin = 0;
constexpr int kDirectionMax = 360;

// Layout in dialog units: one row per parameter.
constexpr int kLeft = 4;
// Used twice: above the first row and again below the last one.
constexpr int kTop = 4;
constexpr int kWidth = 130;
// The distance from one row to the next. Controls are made 2 units lower in height than their row,
// which leaves the gap between them.
constexpr int kSliderRow = 24;
constexpr int kEditRow = 16;
constexpr int kLabelWidth = 44;

// The names the shape list shows, in shape number order.
const char* const kShapeNames[] = {"Random", "Square", "Hexagonal", "Octagonal", "Trangular"};

} // namespace

// Binds the handlers on the page and not on each control, so controls added later by build or
// addControls are covered without further wiring.
EffectPageBase::EffectPageBase(wxWindow* parent, int id) : wxPanel(parent, id)
{
    // The sliders paint on the face colour: so does the page around them.
    SetBackgroundColour(ControlFaceColour());
    // A committed value of any control runs the one change handler.
    Bind(CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnParamChanged(); });
    // wxChoice sends this for a user's choice only, not for SetSelection, so filling the shape
    // list in exchangeExtra does not come back here as a change.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnParamChanged(); });
}

void EffectPageBase::showValues()
{
    DataExchange dx{this, false};
    exchange(dx);
}

// Reads every control and not just the one that changed, so the working effect matches the whole
// page before the owner hears of it.
void EffectPageBase::OnParamChanged()
{
    DataExchange dx{this, true};
    exchange(dx);
    // The event carries the address of this member, so the holder must be filled before sending.
    // It stays readable through NotifiedHolder until the next change overwrites it.
    m_notified = CTextureEffectHolder(working());
    // The weak reference turns null when the owner window is destroyed, and the notification then
    // goes to the parent.
    wxWindow* target = m_owner ? m_owner.get() : GetParent();
    if (!target)
        return;
    ControlNotifyEvent event(NotifyEventType(NTF_EFFECT), GetId());
    event.SetCode(NTF_EFFECT);
    event.SetEventObject(this);
    event.SetFrom(this, GetId());
    event.SetPayload(&m_notified);
    // The target alone gets the event; without this it could climb on to the target's own parents.
    event.StopPropagation();
    target->GetEventHandler()->ProcessEvent(event);
}

// Only stores the table. The controls wait for build, called from the concrete page's constructor,
// because a virtual call made here would not yet reach that page's addControls and exchangeExtra.
template <class Effect>
EffectPage<Effect>::EffectPage(wxWindow* parent, int id, std::vector<EffectField<Effect>> fields)
    : EffectPageBase(parent, id), m_fields(std::move(fields))
{}

// Converts position and size separately, so callers may take just the part they need, as the
// labels do with the position and build does with the page size.
template <class Effect> wxRect EffectPage<Effect>::du(int x, int y, int w, int h) const
{
    const wxSize at = DialogUnitsToPixels(this, wxSize(x, y));
    return wxRect(wxPoint(at.x, at.y), DialogUnitsToPixels(this, wxSize(w, h)));
}

// Walks the table from top to bottom with y as the running position in dialog units. Call it once,
// from the body of the concrete page's constructor, when that page's overrides are in effect.
template <class Effect> void EffectPage<Effect>::build()
{
    int y = kTop;
    for (size_t k = 0; k < m_fields.size(); ++k) {
        const EffectField<Effect>& field = m_fields[k];
        // The id is the row's index plus 1400, so the third row is 1402. exchange computes it the
        // same way, and the two must stay in step.
        const int id = kEffectFirstFieldId + static_cast<int>(k);
        if (field.direction) {
            // The label starts 3 units below the top of the edit beside it. No pointer is kept, as
            // a wxWidgets parent deletes its child windows.
            new wxStaticText(this, wxID_ANY, field.label, du(kLeft, y + 3, kLabelWidth, 10).GetPosition());
            auto* edit = new CEditCtrl;
            edit->Create(kEditStyleSpin | kEditStyleArrows | kEditStyleFrame,
                         du(kLeft + kLabelWidth, y, kWidth - kLabelWidth, kEditRow - 2), this, id);
            edit->SetFormat(3, 0);
            edit->SetRange(field.min, field.max);
            y += kEditRow;
        } else {
            auto* slider = new CSliderCtrlEdit;
            slider->Create(this, id, du(kLeft, y, kWidth, kSliderRow - 2), 0, wxString(field.label) + "|");
            slider->SetRange(field.min, field.max);
            y += kSliderRow;
        }
    }
    y = addControls(y);
    // For the Cellular page y starts at 4, five sliders and one edit bring it to 4 + 5 * 24 + 16 =
    // 140, and the shape row to 158. The page is then 138 by 162 units.
    SetSize(du(0, 0, kLeft * 2 + kWidth, y + kTop).GetSize());
    SetMinSize(GetSize());
    // Comes last because exchange looks up the controls made above. It shows the working effect's
    // initial values until SetParams brings others.
    showValues();
}

template <class Effect> void EffectPage<Effect>::exchange(DataExchange& dx)
{
    for (size_t k = 0; k < m_fields.size(); ++k) {
        const int id = kEffectFirstFieldId + static_cast<int>(k);
        // A reference to the member inside the working effect, so the same call can fill the
        // control from it or store the control's value in it.
        float& value = m_working.*(m_fields[k].member);
        if (m_fields[k].direction)
            DDX_EditFloat(dx, id, value);
        else
            DDX_SliderFloat(dx, id, value);
    }
    exchangeExtra(dx);
}

// Compares the kind name with each known effect in turn; a name that matches none gets the page
// without parameters, so the result is never null. The parent owns the page.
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
    // The constructor has already built the controls, so this replaces the initial values they
    // show with those of the given effect.
    page->SetParams(effect);
    return page;
}

} // namespace qm

using qm::kDirectionMax;
using qm::kDirectionMin;
using qm::kSliderMax;
using qm::kSliderMin;

// With an empty table y stays at 4, and the page is a blank panel of 138 by 8 units.
CNoEffectPage::CNoEffectPage(wxWindow* parent) : EffectPage(parent, qm::kNoEffectPageId, {})
{
    build();
}

// Direction, the third row, is flagged true and so becomes an edit with id 1402. The shape is an
// int and not a float, so it stays out of the table and is handled by the two overrides below.
CCellularEffectPage::CCellularEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kCellularEffectPageId,
                 {{"Scale", &CCellularEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CCellularEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CCellularEffect::m_direction, kDirectionMin, kDirectionMax, true},
                  {"Turbulence", &CCellularEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Random", &CCellularEffect::m_randomness, kSliderMin, kSliderMax},
                  {"Strength", &CCellularEffect::m_strength, kSliderMin, kSliderMax}})
{
    build();
}

// Adds the shape list under the fields. The list index is stored as the shape number, so the order
// of kShapeNames must not change.
int CCellularEffectPage::addControls(int y)
{
    wxArrayString names;
    for (const char* name : qm::kShapeNames)
        names.Add(name);
    new wxStaticText(this, wxID_ANY, "Shape", du(qm::kLeft, y + 3, qm::kLabelWidth, 10).GetPosition());
    const wxRect r = du(qm::kLeft + qm::kLabelWidth, y, qm::kWidth - qm::kLabelWidth, qm::kEditRow - 2);
    // Height -1 lets the list take its natural height. Build runs in the constructor's body, after
    // m_shape was initialised to null, so the pointer set here is kept.
    m_shape = new wxChoice(this, qm::kEffectShapeListId, r.GetPosition(), wxSize(r.width, -1), names, 0,
                           wxDefaultValidator, "Shape");
    return y + qm::kEditRow + 2;
}

void CCellularEffectPage::exchangeExtra(qm::DataExchange& dx)
{
    // Covers an exchange that runs before addControls has made the list.
    if (!m_shape)
        return;
    if (dx.saving) {
        const int selection = m_shape->GetSelection();
        // With nothing selected the stored number is kept. A stored shape of 7 shows no selection
        // among the five names and is still 7 after a slider has been moved.
        if (selection != wxNOT_FOUND)
            m_working.m_shape = selection;
        return;
    }
    // A stored shape outside the list shows no selection.
    const int shape = m_working.m_shape;
    m_shape->SetSelection(shape >= 0 && shape < static_cast<int>(m_shape->GetCount()) ? shape : wxNOT_FOUND);
}

// Five rows with ids 1400 to 1404; only Direction is an edit.
CMarbleEffectPage::CMarbleEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kMarbleEffectPageId,
                 {{"Scale", &CMarbleEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CMarbleEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CMarbleEffect::m_direction, kDirectionMin, kDirectionMax, true},
                  {"Turbulence", &CMarbleEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Turbulence Factor", &CMarbleEffect::m_turbulenceFactor, kSliderMin, kSliderMax}})
{
    build();
}

// Three sliders and no direction: y ends at 4 + 3 * 24 = 76, and the page is 80 units high.
CMetalEffectPage::CMetalEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kMetalEffectPageId,
                 {{"Radius", &CMetalEffect::m_radius, kSliderMin, kSliderMax},
                  {"Amount", &CMetalEffect::m_amount, kSliderMin, kSliderMax},
                  {"Shine", &CMetalEffect::m_shine, kSliderMin, kSliderMax}})
{
    build();
}

// Labels are only shown text; the member pointer beside each one decides which value the row
// edits.
CScaratchEffectPage::CScaratchEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kScaratchEffectPageId,
                 {{"Density", &CScaratchEffect::m_density, kSliderMin, kSliderMax},
                  {"Strength", &CScaratchEffect::m_strength, kSliderMin, kSliderMax},
                  {"Direction", &CScaratchEffect::m_direction, kDirectionMin, kDirectionMax, true},
                  {"AngleVariation", &CScaratchEffect::m_angleVariation, kSliderMin, kSliderMax},
                  {"Length", &CScaratchEffect::m_length, kSliderMin, kSliderMax},
                  {"PenWidth", &CScaratchEffect::m_penWidth, kSliderMin, kSliderMax}})
{
    build();
}

// Seven rows, ids 1400 to 1406. Moving a row moves its control and its id together, as layout and
// exchange both go by the table's order.
CStoneEffectPage::CStoneEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kStoneEffectPageId,
                 {{"Scale", &CStoneEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CStoneEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CStoneEffect::m_direction, kDirectionMin, kDirectionMax, true},
                  {"Turbulence", &CStoneEffect::m_turbulence, kSliderMin, kSliderMax},
                  {"Bias", &CStoneEffect::m_bias, kSliderMin, kSliderMax},
                  {"Gain", &CStoneEffect::m_gain, kSliderMin, kSliderMax},
                  {"Amount", &CStoneEffect::m_amount, kSliderMin, kSliderMax}})
{
    build();
}

// The longest table, with ids 1400 to 1407. Gain is the one row with a narrower range, 0 to 50.
CWoodEffectPage::CWoodEffectPage(wxWindow* parent)
    : EffectPage(parent, qm::kWoodEffectPageId,
                 {{"Scale", &CWoodEffect::m_scale, kSliderMin, kSliderMax},
                  {"Stretch", &CWoodEffect::m_stretch, kSliderMin, kSliderMax},
                  {"Direction", &CWoodEffect::m_direction, kDirectionMin, kDirectionMax, true},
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
