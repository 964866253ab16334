#pragma once
// "ColorIconCtrl": the swatch that shows one fill style over a checkerboard
// in every dialog and page, and edits it: a click attaches the "Color And
// Texture" window to it (the window then sends its changes here and the
// swatch passes them to its dialog), opens the "Color Pic" popup (style
// 0x10) or, on an image swatch (0x4), asks for an image file; the right
// button adjusts an image fill ("Image Attribute Adjust") or switches a
// file swatch's file off and on; the "Texture_Edit" corner button (0x4000)
// opens "Texture Effect Setup"; the corner box of style 0x1000 makes the
// material transparent, a file swatch's corner box switches its file off
// and on; a fill style dragged from a favourites grid drops here when its
// kind suits the style. Dialogs read and write it through
// WM_SWATCH_MATERIAL (DDX_ColorIconMaterial, DDX_ColorIconColor); it tells
// its owner (else its parent) of every change with NTF_MATERIAL.
//
// The preview is rendered when the material, the size or the texture
// parameters change, never while painting; an image that cannot be read
// is reported once, after the event that rendered it.

#include "render/material/material.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/custom_control_wx.h"

#include <string>
#include <vector>

class CBmpBtnClass;

class CColorIconCtrl : public qm::CustomControl
{
public:
    CColorIconCtrl() = default;
    ~CColorIconCtrl() override;

    // The material's kind follows the style (image, colour or gradient).
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    // Copies the material (unless it is the swatch's own), renders the
    // preview again and updates the tip.
    void SetMaterial(const CMaterial& material);
    const CMaterial& GetMaterial() const { return m_material; }
    // The material as dialogs read it: an empty material while cleared.
    CMaterial ReportedMaterial() const;
    // An image material holding the path; its colour is 0 when the file
    // does not exist.
    void SetImageFile(const std::string& path);
    void SetTextureParams(float scale, float degree, int invertOff);
    // The seven attributes of the image fill (nothing without an image part).
    void SetImageAdjustment(const qm::ImageAdjustment& adjustment);

    bool IsRemovable() const;
    bool HasFile() const;
    bool IsCleared() const { return m_cleared != 0; }
    bool HitCorner(const wxPoint& p) const;
    std::string GetTipText() const;
    // The corner box's tip for a pointer at p (the ordinary tip away from it).
    std::string GetTipTextAt(const wxPoint& p) const;

    // The click action: the popup picker (0x10), nothing (0x8), the image
    // chooser (0x4), else the "Color And Texture" window attached and shown
    // at the swatch's top right corner.
    void ShowEditor();
    // "Texture Effect Setup" on the material's effect: live while it runs,
    // kept on OK, the former effect back on Cancel.
    void EditTextureEffect();
    // "Image Attribute Adjust" on the material's image fill.
    void EditImageAttributes();
    // NTF_MATERIAL with the swatch's reported material.
    void NotifyParentOfMaterial();

    // The picture painted: rendered when the material, size or texture
    // parameters changed.
    const std::vector<uint32_t>& Preview() const { return m_preview; }
    CBmpBtnClass* EffectButton() const { return m_effectButton; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnEffectButton(wxCommandEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMaterialMessage(qm::ControlMessageEvent& event);
    void OnDropMessage(qm::ControlMessageEvent& event);
    void OnColorRecord(qm::ControlNotifyEvent& event);
    void OnMaterialRecord(qm::ControlNotifyEvent& event);
    void OnEffectRecord(qm::ControlNotifyEvent& event);
    void changed();
    void renderPreview();
    void updateTip();
    // The file a file-style swatch stands for (found as its style says).
    std::string filePath() const;

    CMaterial m_material;
    int m_cleared = 0;
    qm::SwatchTextureParams m_texture;
    bool m_cornerPressed = false;
    CBmpBtnClass* m_effectButton = nullptr;
    std::vector<uint32_t> m_preview;
    wxSize m_previewSize;
};
