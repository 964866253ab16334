#pragma once
// The floating "Color And Texture" window: the one place where the current
// fill style is chosen. Its colour page edits the colour; the window keeps
// the current material (the paint tools read it through
// GetPaletteMaterial) and, when a swatch has made itself the window's
// target, sends every finished change to that swatch. Its tabs are the
// colour, the gradient and the image page. It is made hidden at
// start-up and lives until the program ends; the View menu shows and hides
// it, and it remembers its place, whether it was shown, and the material
// ("Palette_Rect", "Palette_Visible", "Material.dat").

#include "ui/color/color_and_texture_model.h"
#include "ui/color/palette_material.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorIconCtrl;
class CColorPage;
class CColorPickerPopup;
class CImageTexturePage;
class CMaterialListPage;
class CVaryColorPage;
class wxBookCtrlEvent;
class wxNotebook;

class CColorAndTextureDlg : public wxDialog, public qm::PaletteMaterialHost
{
public:
    // Reads "Material.dat" (the last run's material, else the defaults).
    CColorAndTextureDlg();
    ~CColorAndTextureDlg() override;
    // Saves the settings (SaveSettings) and leaves the program's current
    // material before the window goes.
    bool Destroy() override;

    // Makes the window (hidden unless "Palette_Visible" says shown) and
    // registers it as the program's current material.
    bool Create(wxWindow* parent);

    // Copies the material, shows its kind's page and pushes it to the
    // controls. Sends nothing to the target.
    void SetMaterial(const CMaterial& material) override;
    // The controls' values first, then the current material.
    void GetMaterial(CMaterial& out) override;

    CColorIconCtrl* GetTarget() const { return m_target.get(); }
    // Null clears the target; otherwise the window takes its material.
    void SetTarget(CColorIconCtrl* target);
    void RefreshFromTarget();
    // Sends the current material to the target (its kind's record).
    void NotifyTarget();

    CColorPage* GetColorPage() const { return m_colorPage; }
    CVaryColorPage* GetGradientPage() const { return m_gradientPage; }
    CImageTexturePage* GetImagePage() const { return m_imagePage; }
    // The page of a material kind (null for another kind).
    CMaterialListPage* PageForKind(int kind) const;
    // The tab of a kind was chosen by the user: the material becomes that
    // kind and the target hears it at once.
    void SelectKind(int kind);
    int GetShownKind() const;

    // The "Color Pic" popup, made on first use; Find gives null before.
    CColorPickerPopup* GetColorPicker();
    CColorPickerPopup* FindColorPicker() const { return m_picker; }
    // Opens the popup for a swatch of the popup style: the popup takes the
    // swatch's colour and the colour page's favourites and shows under this
    // window; the swatch hears its changes.
    void ShowColorPicker(CColorIconCtrl& owner, uint32_t color);
    const qm::ColorAndTextureModel& Model() const { return m_model; }

    // Called after the title bar's close button hid the window (the
    // application redraws the canvas and its View menu check follows).
    void SetClosedHook(std::function<void()> hook) { m_closedHook = std::move(hook); }

    // Writes "Palette_Rect" and "Material.dat" (at the end of the run).
    void SaveSettings();

private:
    void showPageForKind(int kind);
    void forwardToTarget(const qm::ControlNotifyEvent& event);
    void OnMaterialRecord(qm::ControlNotifyEvent& event);
    void OnListApply(qm::ControlNotifyEvent& event);
    void OnFavouriteCommand(wxCommandEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnShow(wxShowEvent& event);

    qm::ColorAndTextureModel m_model;
    wxWeakRef<CColorIconCtrl> m_target;
    wxNotebook* m_tabs = nullptr;
    CColorPage* m_colorPage = nullptr;
    CVaryColorPage* m_gradientPage = nullptr;
    CImageTexturePage* m_imagePage = nullptr;
    CColorPickerPopup* m_picker = nullptr;
    bool m_showingKind = false;
    std::function<void()> m_closedHook;
    bool m_settingsSaved = false;
};

// The program's one window, or null before it is made and after it has gone.
CColorAndTextureDlg* GetColorAndTextureDlg();
