#pragma once
// The parameter pages of the texture effects, shown by the "Texture Effect
// Setup" dialog: one labelled slider ("CSliderCtrlEdit") per parameter, a
// numeric edit for a direction (0 to 360 degrees) and, on the "Cellular"
// page, the cell shape. Whenever a value is committed (a slider released,
// an edit finished, a shape chosen) the page reads its controls back into
// its working effect and tells its owner (else its parent) with NTF_EFFECT
// (code 135), the record carrying a holder of the working effect.

#include "render/effects/texture_effect.h"
#include "render/effects/texture_effects.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <vector>

class CEditCtrl;
class CSliderCtrlEdit;
class wxChoice;

namespace qm {

struct DataExchange;

// What every page offers its dialog.
class EffectPageBase : public wxPanel
{
public:
    EffectPageBase(wxWindow* parent, int id);

    // Copies the stored parameters into the page's working effect and shows them.
    virtual void SetParams(const CTextureEffect& effect) = 0;
    // Copies the working parameters out.
    virtual void GetParams(CTextureEffect& effect) const = 0;
    // The change handler: reads the controls back into the working effect
    // and notifies the owner.
    void OnParamChanged();
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    // The holder the last notification carried.
    const CTextureEffectHolder& NotifiedHolder() const { return m_notified; }

protected:
    // Members to controls (false) or back (true).
    virtual void exchange(DataExchange& dx) = 0;
    virtual const CTextureEffect& working() const = 0;
    void showValues();

private:
    wxWeakRef<wxWindow> m_owner;
    CTextureEffectHolder m_notified;
};

// One float parameter: its label and range; a direction is a numeric edit
// in degrees, the others labelled sliders.
template <class Effect> struct EffectField
{
    const char* label;
    float Effect::*member;
    int min;
    int max;
    bool direction = false;
};

template <class Effect> class EffectPage : public EffectPageBase
{
public:
    EffectPage(wxWindow* parent, int id, std::vector<EffectField<Effect>> fields);

    void SetParams(const CTextureEffect& effect) override
    {
        m_working.CopyFrom(effect);
        showValues();
    }
    void GetParams(CTextureEffect& effect) const override { effect.CopyFrom(m_working); }

protected:
    // Lays out a control per field, then the extra controls of a page
    // (addControls at the y given, returning the y below them).
    void build();
    virtual int addControls(int y) { return y; }
    void exchange(DataExchange& dx) override;
    virtual void exchangeExtra(DataExchange&) {}
    const CTextureEffect& working() const override { return m_working; }
    // Dialog units to pixels in the page's font.
    wxRect du(int x, int y, int w, int h) const;

    Effect m_working;

private:
    std::vector<EffectField<Effect>> m_fields;
};

// The page of an effect's kind with its values, as a child of parent.
wxWindow* CreateTextureEffectPage(const CTextureEffect& effect, wxWindow* parent);

// Control ids on the pages: fields in order from kEffectFirstFieldId; the
// Cellular page's shape list.
constexpr int kEffectFirstFieldId = 1400;
constexpr int kEffectShapeListId = 1390;

} // namespace qm

class CNoEffectPage : public qm::EffectPage<CNoEffect>
{
public:
    explicit CNoEffectPage(wxWindow* parent);
};

class CCellularEffectPage : public qm::EffectPage<CCellularEffect>
{
public:
    explicit CCellularEffectPage(wxWindow* parent);

private:
    int addControls(int y) override;
    void exchangeExtra(qm::DataExchange& dx) override;

    wxChoice* m_shape = nullptr;
};

class CMarbleEffectPage : public qm::EffectPage<CMarbleEffect>
{
public:
    explicit CMarbleEffectPage(wxWindow* parent);
};

class CMetalEffectPage : public qm::EffectPage<CMetalEffect>
{
public:
    explicit CMetalEffectPage(wxWindow* parent);
};

class CScaratchEffectPage : public qm::EffectPage<CScaratchEffect>
{
public:
    explicit CScaratchEffectPage(wxWindow* parent);
};

class CStoneEffectPage : public qm::EffectPage<CStoneEffect>
{
public:
    explicit CStoneEffectPage(wxWindow* parent);
};

class CWoodEffectPage : public qm::EffectPage<CWoodEffect>
{
public:
    explicit CWoodEffectPage(wxWindow* parent);
};
