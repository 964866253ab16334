#pragma once
// "ColorIconCtrl": the swatch that shows one fill style over a checkerboard
// in every dialog and page, and edits it: a click attaches the "Color And
// Texture" window to it (the window then sends its changes here and the
// swatch passes them to its dialog), the corner box of style 0x1000 makes
// the material transparent, and a file swatch's corner box switches its
// file off and on. Dialogs read and write it through WM_SWATCH_MATERIAL
// (DDX_ColorIconMaterial, DDX_ColorIconColor); it tells its owner (else its
// parent) of every change with NTF_MATERIAL.

#include "render/material/material.h"
#include "ui/controls/custom_control_wx.h"

#include <string>
#include <vector>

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

    bool IsRemovable() const;
    bool HasFile() const;
    bool IsCleared() const { return m_cleared != 0; }
    bool HitCorner(const wxPoint& p) const;
    std::string GetTipText() const;
    // The corner box's tip for a pointer at p (the ordinary tip away from it).
    std::string GetTipTextAt(const wxPoint& p) const;

    // The click action: a colour swatch (0x8) does nothing, the others
    // attach the "Color And Texture" window and show it at the swatch's
    // top right corner.
    void ShowEditor();

    const std::vector<uint32_t>& Preview();

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMaterialMessage(qm::ControlMessageEvent& event);
    void OnDropMessage(qm::ControlMessageEvent& event);
    void OnColorRecord(qm::ControlNotifyEvent& event);
    void OnMaterialRecord(qm::ControlNotifyEvent& event);
    void OnEffectRecord(qm::ControlNotifyEvent& event);
    void changed();
    void notifyMaterial();
    void updateTip();

    CMaterial m_material;
    int m_cleared = 0;
    float m_textureScale = 1.0f;
    float m_textureDegree = 1.0f;
    int m_invertOff = 0;
    bool m_cornerPressed = false;
    std::vector<uint32_t> m_preview;
    wxSize m_previewSize;
};
