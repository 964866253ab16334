#pragma once
// "Texture Effect Setup": chooses the procedural texture effect of a fill
// style from the registered effects and shows the chosen effect's parameter
// page. Every change (another effect chosen, a parameter committed on the
// page) reaches the owner (else the parent) at once as NTF_EFFECT with the
// dialog's effect, id 1340, so the swatch that opened it shows the effect
// live. Modal; the caller reads GetEffect after OK.

#include "render/effects/texture_effect.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

class wxChoice;
class wxSizer;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CTextureEffectDlg : public wxDialog
{
public:
    explicit CTextureEffectDlg(wxWindow* parent);
    ~CTextureEffectDlg() override;

    // A copy of the effect to start with (shown when the dialog is made).
    void SetEffect(const CTextureEffectHolder& effect);
    const CTextureEffectHolder& GetEffect() const { return m_holder; }
    void SetOwner(wxWindow* owner) { m_owner = owner; }

    wxChoice* EffectList() const { return m_list; }
    wxWindow* Page() const { return m_page; }
    // What choosing entry i of the list does.
    void ChooseEffect(int index);

private:
    void showPage();
    void notifyOwner(const qm::ControlNotifyEvent* received);
    void OnPageEffect(qm::ControlNotifyEvent& event);

    CTextureEffectHolder m_holder;
    wxChoice* m_list = nullptr;
    wxWindow* m_page = nullptr;
    wxSizer* m_pageArea = nullptr;
    wxWeakRef<wxWindow> m_owner;
};
