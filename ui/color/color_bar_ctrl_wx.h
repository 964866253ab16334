#pragma once
// "ColorBarCtrl": a vertical strip of one HSV component (value, hue or
// saturation) with the other two fixed; and "ColorPalCtrl": a rectangle of
// two components with the third fixed, whose right-button menu picks the
// pair. Both take colours and modes from the colour page (codes 30 and 10),
// report NTF_COLOR_CHANGING (33: the colour as 0x00RRGGBB, flag 1,
// keep-indicator 1) while the pointer drags and NTF_COLOR_PICKED (34) when
// the button goes up. A press picks the colour under the pointer at once,
// so that the indicator never shows a colour the page does not hold.

#include "ui/color/color_field_model.h"
#include "ui/controls/custom_control_wx.h"

class CColorBarCtrl : public qm::CustomControl
{
public:
    CColorBarCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style = 0);

    const qm::ColorBarModel& Model() const { return m_model; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void pick(int y);
    void rebuild();

    qm::ColorBarModel m_model;
    wxBitmap m_strip;
};

class CColorPalCtrl : public qm::CustomControl
{
public:
    CColorPalCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style = 0);

    const qm::ColorFieldModel& Model() const { return m_model; }
    // The mode menu's choice: sends NTF_COLOR_MODE with the mode; the field
    // itself switches when the page sends the record back.
    void ChooseMode(int mode);

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void pick(int x, int y);
    void rebuild();

    qm::ColorFieldModel m_model;
    wxBitmap m_field;
};

namespace qm {
// Registers "ColorIconCtrl", "ColorPalCtrl", "ColorBarCtrl" and
// "VaryColorBar" with the control library (each takes its place in the
// library's order). Called at start-up with RegisterControlClasses.
bool RegisterColorControlClasses();
} // namespace qm
