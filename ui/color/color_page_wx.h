#pragma once
// The colour page: edits one ARGB colour with a colour field, a colour bar,
// four channel sliders with numeric edits and a swatch that shows the
// colour. It is the hub of its children: each reports to the page, the
// page updates its colour, tells the other children (NTF_COLOR_BROADCAST)
// and its owner (else its parent): NTF_COLOR_CHANGING while the user drags,
// NTF_MATERIAL (a colour record, id 44) when the user lets go or ends an
// edit. Below the editor the colour favourites (colour_favourites_wx.h).

#include "ui/color/color_favourites_wx.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorBarCtrl;
class CColorFavouritesCtrl;
class CColorIconCtrl;
class CColorPalCtrl;
class CEditCtrl;
class CSliderBarCtrl;

class CColorPage : public wxPanel, public qm::FavouritesPage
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
    // Notifications go to the owner when set, else to the parent.
    void SetOwner(wxWindow* owner) { m_owner = owner; }

    CColorPalCtrl* Field() const { return m_field; }
    CColorBarCtrl* Bar() const { return m_bar; }
    CColorIconCtrl* Swatch() const { return m_swatch; }
    CSliderBarCtrl* ChannelSlider(int channel) const { return m_sliders[channel]; }
    CEditCtrl* ChannelEdit(int channel) const { return m_edits[channel]; }
    CColorFavouritesCtrl* Favourites() const { return m_favourites; }

    // Sends every child but the four edits the colour (code 30).
    void BroadcastColor();
    // NTF_MATERIAL with the colour to the owner (the user chose it).
    void NotifyColorChosen();
    // NTF_COLOR_CHANGING with the colour to the owner (the user is choosing).
    void NotifyColorChanging();
    // The colour from the four edits.
    void TakeValuesFromEdits();

    // The favourites ("Color.dat"; the default palette when the file is
    // missing, damaged or empty).
    void LoadFavourites();
    void SaveFavourites();
    // The edit menu's commands: add the page's colour (or select the
    // favourite that has it), replace the selected favourite by it, remove
    // the selected favourite.
    void AddCurrent() override;
    void ReplaceSelected() override;
    void RemoveSelected() override;

private:
    wxWindow* notifyTarget() const;
    void pushToEdits();
    void sendChildren(int code, uint32_t colour, uint32_t extra, wxWindow* except);
    void OnMode(qm::ControlNotifyEvent& event);
    void OnSliderChanging(qm::ControlNotifyEvent& event);
    void OnColorChanging(qm::ControlNotifyEvent& event);
    void OnEditChanging(wxCommandEvent& event);
    void OnEditEnd(wxCommandEvent& event);
    void OnFavouriteApply(qm::ControlNotifyEvent& event);
    void OnFavouriteEdit(qm::ControlNotifyEvent& event);
    void OnFavouriteSelected(qm::ControlNotifyEvent& event);
    void OnKey(wxKeyEvent& event);

    uint32_t m_color = 0xFF000000;
    bool m_popup = false;
    wxWeakRef<wxWindow> m_owner;
    CColorPalCtrl* m_field = nullptr;
    CColorBarCtrl* m_bar = nullptr;
    CColorIconCtrl* m_swatch = nullptr;
    CSliderBarCtrl* m_sliders[4] = {};
    CEditCtrl* m_edits[4] = {};
    CColorFavouritesCtrl* m_favourites = nullptr;
};
