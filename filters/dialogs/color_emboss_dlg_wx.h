#pragma once
// "Color Emboss": style, width, height and focus of the relief, its
// specular colour and background material, and "Light", which opens the
// program's Eye & Light dialog on the record's lights and eye. Every change
// is sent to the filter, each change inside Eye & Light too; Cancel there
// sends the lights and eye kept from before it opened. Runs semi-modally
// (filter_dialog_base_wx.h); while Eye & Light runs this dialog is off as
// well.

#include "filters/dialogs/filter_dialog_base_wx.h"
#include "filters/pixels/color_emboss.h"

class CEyeLightDlg;
class wxChoice;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CColorEmbossDlg : public qm::FilterDialogBase
{
public:
    // eyeLight may be null: "Light" then does nothing.
    CColorEmbossDlg(wxWindow* parent, qm::FilterRun& run, const CColorEmbossParams& params, CEyeLightDlg* eyeLight);
    // Clears the Eye & Light dialog's target when it is this dialog.
    ~CColorEmbossDlg() override;

    const CColorEmbossParams& GetParams() const { return m_params; }
    wxChoice* GetStyleList() const { return m_style; }

    // "Light": Eye & Light on the record's lights; the result it ended with.
    int EditLights();
    // Asked to end while Eye & Light runs over it (the main window closes):
    // Eye & Light is cancelled first, then this dialog.
    void CancelFromOutside() override;

    // Controls to the record, and the record to the filter.
    void SendRecord();

private:
    void OnInit() override;
    void OnOk() override { exchange(true); }
    void exchange(bool saving);
    void OnLightPreview(wxCommandEvent& event);

    CColorEmbossParams m_params;
    CEyeLightDlg* m_eyeLight;
    wxChoice* m_style = nullptr;
    bool m_editingLights = false;
    bool m_cancelAfterLights = false;
};
