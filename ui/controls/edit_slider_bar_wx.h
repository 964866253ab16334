#pragma once
// CEditSliderBar: the round angle dial beside an "EditCtrl" of style
// 0x2000. A press or drag around its centre sets the angle (degrees, 0 to
// the right, counter-clockwise) and reports WM_KNOB_CHANGING to the edit;
// the release reports WM_KNOB_END. The angle shows as a pie wedge.

#include "ui/controls/custom_control_wx.h"

class CEditSliderBar : public qm::CustomControl
{
public:
    CEditSliderBar() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect);
    void SetAngle(float degrees);
    double GetAngle() const { return m_angle; }
    int GetRadius() const { return m_radius; }

    bool AcceptsFocus() const override { return false; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void takeAngle(const qm::Point& p);

    double m_angle = 0.0;
    int m_radius = 0;
};
