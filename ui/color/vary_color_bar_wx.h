#pragma once
// "VaryColorBar": a gradient as a strip over a checkerboard, its colour
// stops as diamonds below it and the midpoint handles between them above
// it. A press in the strip adds a stop, stops and midpoints drag, Delete
// removes the selected stop. The owner (else the parent) hears NTF_MATERIAL
// gradient records with the phase of each edit; NTF_STOP_COLOR (41) sets
// the selected stop's colour.

#include "ui/color/gradient_bar_model.h"
#include "ui/controls/custom_control_wx.h"

class CVaryColorBar : public qm::CustomControl
{
public:
    CVaryColorBar() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style = 0);

    void SetVaryColor(const CVaryColor& gradient);
    void GetVaryColor(CVaryColor& out);
    const qm::GradientBarModel& Model() const { return m_model; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void notify(const qm::GradientBarChange& change);

    qm::GradientBarModel m_model;
};

namespace qm {
struct DataExchange;
} // namespace qm

// "VaryColorBar" in a dialog's data exchange: saving reads the bar's
// gradient, loading sets it and redraws.
void DDX_VaryColorBar(qm::DataExchange& dx, int id, CVaryColor& gradient);
