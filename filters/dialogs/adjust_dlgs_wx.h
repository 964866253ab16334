#pragma once
// The two slider dialogs of the "Color" submenu:
//   - "Saturation/Hue Adjust": hue and saturation; the brightness and
//     contrast sliders of the record exist but stay hidden, so those two
//     (and the three ints) stay 0;
//   - "Brightness/Contrast Adjust": brightness and contrast.
// Every slider change is sent to the filter.

#include "filters/dialogs/filter_dialog_base_wx.h"
#include "filters/pixels/filter_params.h"

class CSaturationHueDlg : public qm::FilterDialogBase
{
public:
    CSaturationHueDlg(wxWindow* parent, qm::FilterRun& run, const qm::SaturationHueParams& params);
    const qm::SaturationHueParams& GetParams() const { return m_params; }

private:
    void OnInit() override;
    void OnOk() override { exchange(true); }
    void exchange(bool saving);
    void send();

    qm::SaturationHueParams m_params;
};

class CBrightnessContrastDlg : public qm::FilterDialogBase
{
public:
    CBrightnessContrastDlg(wxWindow* parent, qm::FilterRun& run, const qm::BrightnessContrastParams& params);
    const qm::BrightnessContrastParams& GetParams() const { return m_params; }

private:
    void OnInit() override;
    void OnOk() override { exchange(true); }
    void exchange(bool saving);
    void send();

    qm::BrightnessContrastParams m_params;
};
