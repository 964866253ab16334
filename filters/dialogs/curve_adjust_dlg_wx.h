#pragma once
// "Curve Adjust": the four tone curves, one shown at a time in a curve
// control chosen by the "Channel" list. Switching the channel only shows
// another curve; an edit of the curve and "Reset" (the shown curve back to
// the identity) send all four curves to the filter.

#include "filters/dialogs/filter_dialog_base_wx.h"
#include "filters/pixels/filter_params.h"

class CCurverCtrl;
class wxChoice;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CCurveAdjustDlg : public qm::FilterDialogBase
{
public:
    CCurveAdjustDlg(wxWindow* parent, qm::FilterRun& run, const qm::CurveAdjustParams& curves);

    const qm::CurveAdjustParams& GetCurves() const { return m_curves; }
    wxChoice* GetChannelList() const { return m_channel; }
    CCurverCtrl* GetCurveCtrl() const { return m_curve; }

    // What a new selection in the list does: the selected curve shown.
    void ShowSelectedCurve();
    // "Reset".
    void ResetSelectedCurve();

private:
    void OnInit() override;
    int selected() const;
    void send();
    void OnCurveChanged(qm::ControlNotifyEvent& event);

    qm::CurveAdjustParams m_curves;
    wxChoice* m_channel = nullptr;
    CCurverCtrl* m_curve = nullptr;
};
