#pragma once
// "Filter Setup": the Degree of Blur, Threshold, Gamma, Soften, Sharpen and
// Color Quantize, in an edit box and a slider that always agree. The
// caption is the filter's name; the range shows under the slider, or, in
// the Threshold variant, a histogram of the pixels the filter works on
// stands above it. The control changed last wins: the edit box when its
// value was committed (2186), the slider while it moves (21) and when it
// is let go (22); each sends the Degree to the filter.

#include "filters/dialogs/filter_dialog_base_wx.h"

#include <string>

class CEditCtrl;
class CHistogramCtrl;
class CSliderCtrlBar;
class wxStaticText;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CFilterSetupDlg : public qm::FilterDialogBase
{
public:
    // histogram 1: the taller variant with the histogram.
    CFilterSetupDlg(wxWindow* parent, qm::FilterRun& run, const std::string& title, int histogram, int value,
                    int minimum, int maximum);

    int GetValue() const { return m_value; }
    int GetEditChangedLast() const { return m_editChangedLast; }
    CEditCtrl* GetEdit() const { return m_edit; }
    CSliderCtrlBar* GetSlider() const { return m_slider; }
    CHistogramCtrl* GetHistogram() const { return m_histogramCtrl; }
    wxStaticText* GetRangeText(int which) const { return which == 0 ? m_minText : m_maxText; }

private:
    void OnInit() override;
    void OnOk() override;
    void exchange(bool saving);
    // Controls to the value, back to both controls, and to the filter.
    void takeAndSend();
    void OnDegreeEdit(wxCommandEvent& event);
    void OnNotify(qm::ControlNotifyEvent& event);

    std::string m_title;
    int m_value;
    int m_minimum;
    int m_maximum;
    int m_editChangedLast = 0;
    int m_histogram;
    CEditCtrl* m_edit = nullptr;
    CSliderCtrlBar* m_slider = nullptr;
    CHistogramCtrl* m_histogramCtrl = nullptr;
    wxStaticText* m_minText = nullptr;
    wxStaticText* m_maxText = nullptr;
};
