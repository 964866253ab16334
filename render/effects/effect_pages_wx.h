#pragma once
// The parameter pages of the texture effects: child panels that show an
// effect's parameters and, whenever one changes, tell their parent with a
// TextureEffectEvent (notification code 135) carrying a holder with the
// page's current effect. Plain wx controls stand in for the program's own
// slider and numeric edit controls.

#include "render/effects/texture_effect.h"
#include "render/effects/texture_effects.h"

#include <wx/event.h>
#include <wx/panel.h>

#include <vector>

class wxChoice;
class wxFlexGridSizer;
class wxSpinCtrlDouble;

namespace qm {

class TextureEffectEvent : public wxCommandEvent
{
public:
    TextureEffectEvent(wxEventType type, int id, const CTextureEffectHolder& holder);
    wxEvent* Clone() const override { return new TextureEffectEvent(*this); }

    int GetNotifyCode() const { return kTextureEffectChangedCode; }
    const CTextureEffectHolder& GetHolder() const { return m_holder; }

private:
    CTextureEffectHolder m_holder;
};

wxDECLARE_EVENT(EVT_TEXTURE_EFFECT_CHANGED, TextureEffectEvent);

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
    // and notifies the parent.
    void OnParamChanged();

protected:
    virtual void readControls() = 0;
    virtual const CTextureEffect& working() const = 0;
};

// One float parameter shown by a numeric control.
template <class Effect> struct EffectField
{
    const char* label;
    float Effect::*member;
    double min;
    double max;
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
    // Lays out the controls and shows the working values; derived pages with
    // more controls add them first (addControls).
    void build();
    virtual void addControls(wxFlexGridSizer*) {}
    virtual void showExtra() {}
    virtual void readExtra() {}
    void showValues();
    void readControls() override;
    const CTextureEffect& working() const override { return m_working; }

    Effect m_working;

private:
    std::vector<EffectField<Effect>> m_fields;
    std::vector<wxSpinCtrlDouble*> m_controls;
};

// The page of an effect's kind with its values, as a child of parent.
wxWindow* CreateTextureEffectPage(const CTextureEffect& effect, wxWindow* parent);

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
    void addControls(wxFlexGridSizer* sizer) override;
    void showExtra() override;
    void readExtra() override;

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
