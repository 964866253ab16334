#pragma once
// The "Gradient" tab of the colour window: the stop bar, the colour of the
// selected stop (a swatch that opens the "Color Pic" popup), the gradient's
// type, frequency and direction, and the gradient favourites
// ("VaryColor.dat", four columns). Finished edits go to the owner (else the
// parent) as NTF_MATERIAL gradient records with id 504.

#include "render/shading/vary_color.h"

#include "ui/color/color_favourites_wx.h"

#include <wx/panel.h>
#include <wx/weakref.h>

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorFavouritesCtrl;
class CMaterial;
class CColorIconCtrl;
class CEditCtrl;
class CVaryColorBar;
class wxChoice;

class CVaryColorPage : public wxPanel, public qm::FavouritesPage
{
public:
    CVaryColorPage() = default;
    bool Create(wxWindow* parent, int id);

    // The page gradient := the gradient, shown in the controls.
    void SetVaryColor(const CVaryColor& gradient);
    const CVaryColor& GetVaryColor() const { return m_gradient; }
    void SetOwner(wxWindow* owner) { m_owner = owner; }

    CVaryColorBar* Bar() const { return m_bar; }
    CColorIconCtrl* StopSwatch() const { return m_stopSwatch; }
    CColorFavouritesCtrl* Favourites() const { return m_favourites; }

    void LoadFavourites();
    void SaveFavourites();
    // The favourites' edit commands (the window hands the current material
    // over first).
    void AddCurrent() override;
    void ReplaceSelected() override;
    void RemoveSelected() override;

    // A code 35 gradient record with the page gradient and the phase.
    void SendGradient(int phase);

private:
    wxWindow* notifyTarget() const;
    void takeSettings();
    void pushSettings();
    CMaterial pageMaterial() const;
    void OnMaterial(qm::ControlNotifyEvent& event);
    void OnColorChanging(qm::ControlNotifyEvent& event);
    void OnFavouriteApply(qm::ControlNotifyEvent& event);
    void OnFavouriteEdit(qm::ControlNotifyEvent& event);

    CVaryColor m_gradient;
    wxWeakRef<wxWindow> m_owner;
    CVaryColorBar* m_bar = nullptr;
    CColorIconCtrl* m_stopSwatch = nullptr;
    wxChoice* m_type = nullptr;
    CEditCtrl* m_frequency = nullptr;
    CEditCtrl* m_direction = nullptr;
    CColorFavouritesCtrl* m_favourites = nullptr;
};
