#pragma once
// The "Gradient" tab of the colour window: the stop bar, the colour of the
// selected stop (a swatch that opens the "Color Pic" popup), the gradient's
// type, frequency and direction, and the gradient favourites
// ("VaryColor.dat", four columns, material_list_page_wx.h). Finished edits
// go to the owner (else the parent) as NTF_MATERIAL gradient records with
// id 504.

#include "render/shading/vary_color.h"
#include "ui/color/material_list_page_wx.h"

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorIconCtrl;
class CEditCtrl;
class CVaryColorBar;
class wxChoice;

class CVaryColorPage : public CMaterialListPage
{
public:
    CVaryColorPage() = default;
    bool Create(wxWindow* parent, int id);

    // The page gradient := the gradient, shown in the controls.
    void SetVaryColor(const CVaryColor& gradient);
    const CVaryColor& GetVaryColor() const { return m_gradient; }

    CVaryColorBar* Bar() const { return m_bar; }
    CColorIconCtrl* StopSwatch() const { return m_stopSwatch; }

    // Page material := a gradient material of the page gradient.
    void UpdatePageMaterial() override;

    // A code 35 gradient record with the page gradient and the phase.
    void SendGradient(int phase);

private:
    void takeSettings();
    void pushSettings();
    void OnMaterial(qm::ControlNotifyEvent& event);
    void OnColorChanging(qm::ControlNotifyEvent& event);

    CVaryColor m_gradient;
    CVaryColorBar* m_bar = nullptr;
    CColorIconCtrl* m_stopSwatch = nullptr;
    wxChoice* m_type = nullptr;
    CEditCtrl* m_frequency = nullptr;
    CEditCtrl* m_direction = nullptr;
};
