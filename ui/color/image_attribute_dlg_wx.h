#pragma once
// "Image Attribute Adjust": the seven attributes of a swatch's image fill
// (fill style, flip, mirror, brightness, hue, saturation, contrast). Every
// change shows at once in the swatch and reaches the swatch's parent as the
// swatch's NTF_MATERIAL; Cancel puts the values back (and tells the parent
// again). A material without an image part leaves the dialog inert. Modal.

#include "render/material/material.h"

#include <wx/dialog.h>

class CColorIconCtrl;
class wxCheckBox;
class wxChoice;

class CImageAttributeDlg : public wxDialog
{
public:
    explicit CImageAttributeDlg(wxWindow* parent);

    // The swatch whose material the dialog edits; its values are kept for
    // Cancel and shown.
    void SetSwatch(CColorIconCtrl* swatch);

    // Takes the values from the controls into the swatch (what any change
    // does), or puts the kept ones back (Cancel).
    void TakeValues();
    void RestoreValues();

    wxChoice* FillStyleList() const { return m_fillStyle; }

private:
    void exchange(bool saving);
    void applyToSwatch();
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    CColorIconCtrl* m_swatch = nullptr;
    bool m_hasImage = false;
    qm::ImageAdjustment m_saved;
    qm::ImageAdjustment m_values;
    wxChoice* m_fillStyle = nullptr;
    wxCheckBox* m_flip = nullptr;
    wxCheckBox* m_mirror = nullptr;
};
