#pragma once
// "Color Fill": the fill material of the Fill filter in one swatch. The
// dialog opens the "Color And Texture" window on the swatch at once, so the
// user edits the material there; every change the swatch reports is sent
// to the filter. OK and Cancel give that window back as it was (hidden, or
// shown where it stood); Cancel also gives it back the material it had when
// the dialog opened. Runs semi-modally (filter_dialog_base_wx.h).

#include "filters/dialogs/filter_dialog_base_wx.h"
#include "render/material/material.h"

class CColorIconCtrl;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorFillDlg : public qm::FilterDialogBase
{
public:
    // material: the filter's working material.
    CColorFillDlg(wxWindow* parent, qm::FilterRun& run, const CMaterial& material);

    const CMaterial& GetMaterial() const { return m_material; }
    CColorIconCtrl* GetSwatch() const { return m_swatch; }

private:
    void OnInit() override;
    void OnOk() override;
    void exchange(bool saving);
    void OnNotify(qm::ControlNotifyEvent& event);

    CMaterial m_material;
    CColorIconCtrl* m_swatch = nullptr;
};
