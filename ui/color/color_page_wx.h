#pragma once
// The colour page: edits one ARGB colour with a colour field, a colour bar,
// four channel sliders with numeric edits and a swatch that shows the
// colour. It is the hub of its children: each reports to the page, the
// page updates its colour, tells the other children (NTF_COLOR_BROADCAST)
// and its owner (else its parent): NTF_COLOR_CHANGING while the user drags,
// NTF_MATERIAL (a colour record, id 44) when the user lets go or ends an
// edit. Below the editor the colour favourites ("Color.dat", eight
// columns, material_list_page_wx.h); over a favourite the tip shows its
// bytes.

#include "ui/color/material_list_page_wx.h"

#include <cstdint>

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorBarCtrl;
class CColorIconCtrl;
class CColorPalCtrl;
class CEditCtrl;
class CSliderBarCtrl;

class CColorPage : public CMaterialListPage
{
public:
    CColorPage() = default;

    // As the "Color" tab of the colour window (id 44), or as the page of
    // the "Color Pic" popup (a single click on a favourite applies it there,
    // and its favourites have no edit menu).
    bool Create(wxWindow* parent, int id, bool popup = false);
    bool IsPopup() const { return m_popup; }

    uint32_t GetColor() const { return m_color; }
    // Shows the colour in every child; nothing is sent to the owner.
    void SetColor(uint32_t argb);

    CColorPalCtrl* Field() const { return m_field; }
    CColorBarCtrl* Bar() const { return m_bar; }
    CColorIconCtrl* Swatch() const { return m_swatch; }
    CSliderBarCtrl* ChannelSlider(int channel) const { return m_sliders[channel]; }
    CEditCtrl* ChannelEdit(int channel) const { return m_edits[channel]; }

    // Sends every child but the four edits the colour (code 30).
    void BroadcastColor();
    // NTF_MATERIAL with the colour to the owner (the user chose it).
    void NotifyColorChosen();
    // NTF_COLOR_CHANGING with the colour to the owner (the user is choosing).
    void NotifyColorChanging();
    // The colour from the four edits.
    void TakeValuesFromEdits();

    // The favourites ("Color.dat"; the default palette when the file is
    // missing or holds none). The popup only reads the file: the window's
    // page keeps it.
    void LoadFavourites();
    // Page material := the colour.
    void UpdatePageMaterial() override;
    // Selects the favourite that has the colour already, else adds it.
    void AddCurrent() override;

    // Runs a colour page as a modal "Color Pic" window below parent's
    // bottom left corner, parent disabled meanwhile, starting with the
    // colour; afterwards colour holds the page's colour. The result is the
    // window's (Esc and the close box cancel).
    static int DoModal(wxWindow* parent, uint32_t& colour);

protected:
    bool HandlesFavouriteCommands() const override { return !m_popup; }
    void OnFavouriteSelected() override;

private:
    void pushToEdits();
    // A channel holds typing it has not ended yet.
    bool typingPending() const;
    void sendChildren(int code, uint32_t colour, uint32_t extra, wxWindow* except);
    void OnMode(qm::ControlNotifyEvent& event);
    void OnSliderChanging(qm::ControlNotifyEvent& event);
    void OnColorChanging(qm::ControlNotifyEvent& event);
    void OnEditChanging(wxCommandEvent& event);
    void OnEditEnd(wxCommandEvent& event);
    void OnSwatchMaterial(qm::ControlNotifyEvent& event);
    void OnKey(wxKeyEvent& event);

    uint32_t m_color = 0xFF000000;
    bool m_popup = false;
    CColorPalCtrl* m_field = nullptr;
    CColorBarCtrl* m_bar = nullptr;
    CColorIconCtrl* m_swatch = nullptr;
    CSliderBarCtrl* m_sliders[4] = {};
    CEditCtrl* m_edits[4] = {};
};
